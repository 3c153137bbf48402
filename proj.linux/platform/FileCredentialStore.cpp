/*
 * Keeps named secrets in one small text file, a line per entry: the name, a tab, the secret in
 * hex. Nothing is cached: load, save and erase each read the whole file into a map, and the two
 * that change something write the whole map back through AtomicFileWriter. The reader tells a
 * missing file from a refused one, and save and erase act on that difference.
 */
#include "platform/FileCredentialStore.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cocos2d.h"
#include "common/AtomicFileWriter.h"

namespace {
const char* const kFileName = "credentials";
// A credential file is a few lines; anything bigger is not ours.
const off_t kMaxFileSize = 64 * 1024;

// The allowed characters leave out tab and newline, which separate fields and lines in the file.
// So "user.name-1" passes, while an empty name, "a b" or one of 65 characters does not.
bool validName(const std::string& name)
{
    if (name.empty() || name.size() > 64) return false;
    for (unsigned char c : name) {
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '-')) return false;
    }
    return true;
}

// Two lower-case digits a byte, high half first: "K" (0x4b) becomes "4b".
std::string toHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The reverse of toHex: upper-case digits or an odd length fail. After a failure out may hold the
// bytes decoded so far, so use it only on true.
bool fromHex(const std::string& hex, std::string& out)
{
    if (hex.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexValue(hex[i]), lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi << 4 | lo));
    }
    return true;
}
} // namespace

FileCredentialStore::FileCredentialStore(std::string folder) : _folder(std::move(folder))
{
    if (_folder.empty() || _folder.back() != '/') _folder += '/';
    _path = _folder + kFileName;
}

FileCredentialStore::ReadResult FileCredentialStore::readAll(std::map<std::string, std::string>& out)
{
    out.clear();
    // O_NOFOLLOW: a link planted in our folder must not make us read someone else's file.
    int fd = ::open(_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        cocos2d::log("credential file %s cannot be read (%s)", _path.c_str(), std::strerror(errno));
        return ReadResult::Refused;
    }
    struct stat st {};
    // fstat looks at the file already open, so the checks hold for the very file that is read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > kMaxFileSize) {
        cocos2d::log("credential file %s is not a private file of this user; ignored", _path.c_str());
        ::close(fd);
        return ReadResult::Refused;
    }
    // Mode 0644 leaves 044 under this mask and is narrowed; the entries are still read.
    if ((st.st_mode & 077) != 0) {
        cocos2d::log("credential file %s was readable by others; now 0600", _path.c_str());
        ::fchmod(fd, 0600);
    }
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        // The file may have grown since fstat; this keeps the memory used bounded.
        if (text.size() > static_cast<size_t>(kMaxFileSize)) break;
    }
    ::close(fd);

    // A last line without a newline still counts: end becomes text.size() and the loop stops after
    // it. If a name occurs twice, the later line wins.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t tab = line.find('\t');
        std::string secret;
        if (tab == std::string::npos || !validName(line.substr(0, tab)) ||
            !fromHex(line.substr(tab + 1), secret)) {
            continue; // a damaged line costs only its own entry
        }
        out[line.substr(0, tab)] = secret;
    }
    return ReadResult::Read;
}

bool FileCredentialStore::writeAll(const std::map<std::string, std::string>& entries)
{
    if (!cocos2d::FileUtils::getInstance()->createDirectory(_folder)) {
        cocos2d::log("credential folder %s cannot be created", _folder.c_str());
        return false;
    }
    std::string text;
    // A 4-letter name with a 10-byte secret takes 4 + 1 + 20 + 1 = 26 bytes of the limit.
    for (const auto& e : entries) text += e.first + "\t" + toHex(e.second) + "\n";
    // What the reader would refuse is never written: it would hide every entry from then on.
    if (text.size() > static_cast<size_t>(kMaxFileSize)) {
        cocos2d::log("credential file %s would hold %zu bytes, more than the %lld it may; not written",
                     _path.c_str(), text.size(), static_cast<long long>(kMaxFileSize));
        return false;
    }
    std::string error;
    if (!AtomicFileWriter::write(_path, text, 0600, &error)) {
        cocos2d::log("credential file %s cannot be written (%s)", _path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool FileCredentialStore::save(const std::string& name, const std::string& secret)
{
    if (!validName(name)) {
        cocos2d::log("credential name refused");
        return false;
    }
    std::map<std::string, std::string> entries;
    // An unreadable file would block every later save; its entries are lost to us anyway. The
    // new file takes its place (a planted link is replaced, never followed).
    if (readAll(entries) == ReadResult::Refused)
        cocos2d::log("credential file %s cannot be read; it is replaced", _path.c_str());
    // Replaces an older secret of the same name. Lines that readAll skipped as damaged are not in
    // the map, so this write drops them.
    entries[name] = secret;
    return writeAll(entries);
}

bool FileCredentialStore::load(const std::string& name, std::string& secret)
{
    std::map<std::string, std::string> entries;
    // On a false return, here or below, secret is left untouched.
    if (readAll(entries) != ReadResult::Read) return false;
    auto it = entries.find(name);
    if (it == entries.end()) return false;
    secret = it->second;
    return true;
}

bool FileCredentialStore::erase(const std::string& name)
{
    std::map<std::string, std::string> entries;
    // No file means nothing to erase, which counts as success; in a refused file the entry may
    // still be there, so that is a failure.
    switch (readAll(entries)) {
    case ReadResult::Missing: return true;
    case ReadResult::Refused: return false;
    case ReadResult::Read: break;
    }
    // An absent name is a success as well, and the file is not rewritten.
    if (entries.erase(name) == 0) return true;
    return writeAll(entries);
}
