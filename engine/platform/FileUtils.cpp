/*
 * Finds, reads and writes files for the engine through one shared object made on first use.
 * Relative names are tried against an ordered list of search paths, and hits are cached, so each
 * change to the list empties the cache. Reads go through that lookup, while directory creation and
 * string writing use the path as given. The resource root and writable path start from environment
 * variables, with fallbacks.
 */
#include "platform/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Log.h"

namespace cocos2d {

namespace {
FileUtils* s_instance = nullptr;

// Lets callers append a file name directly. An empty path stays empty rather than turning into
// "/", the file system root.
std::string withSlash(std::string p)
{
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDir(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableDir()
{
    char buf[PATH_MAX];
    // readlink() adds no terminator, hence the byte held back for it. For /opt/game/bin/app the
    // result is /opt/game/bin/, with the slash kept.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return "";
    buf[n] = 0;
    std::string p(buf);
    auto slash = p.rfind('/');
    return slash == std::string::npos ? "" : p.substr(0, slash + 1);
}

// The first match wins: a non-empty environment variable, a Resources directory beside the
// executable or up to two levels above it, then the built-in default.
std::string defaultResourceRoot()
{
    if (const char* env = std::getenv("QZ_RESOURCE_ROOT"); env && *env) return withSlash(env);
    std::string exe = executableDir();
    for (const char* rel : {"Resources/", "../Resources/", "../../Resources/"}) {
        if (!exe.empty() && isDir(exe + rel)) return exe + rel;
    }
#ifdef QZ_DEFAULT_RESOURCE_DIR
    return withSlash(QZ_DEFAULT_RESOURCE_DIR);
#else
    return "./";
#endif
}

std::string defaultWritablePath()
{
    if (const char* env = std::getenv("QZ_WRITABLE_PATH"); env && *env) return withSlash(env);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return withSlash(xdg) + "qandorix/";
    if (const char* home = std::getenv("HOME"); home && *home) return withSlash(home) + ".local/share/qandorix/";
    return "/tmp/qandorix/";
}
} // namespace

FileUtils* FileUtils::getInstance()
{
    if (!s_instance) s_instance = new FileUtils();
    return s_instance;
}

void FileUtils::destroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// _searchPaths copies _resourceRoot, so the class must declare _resourceRoot first: members are
// initialised in declaration order.
FileUtils::FileUtils()
    : _resourceRoot(defaultResourceRoot())
    , _searchPaths{_resourceRoot}
    , _writablePath(defaultWritablePath())
{
}

void FileUtils::setResourceRoot(const std::string& root)
{
    _resourceRoot = withSlash(root);
    // Paths added earlier are dropped, since relative ones were resolved against the old root.
    _searchPaths = {_resourceRoot};
    _fullPathCache.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string full = isAbsolutePath(path) ? withSlash(path) : withSlash(_resourceRoot + path);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), full);
    } else {
        _searchPaths.push_back(full);
    }
    // A new front path can shadow files already resolved, so cached results may no longer be
    // right.
    _fullPathCache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    _searchPaths.clear();
    for (const auto& p : paths) {
        _searchPaths.push_back(isAbsolutePath(p) ? withSlash(p) : withSlash(_resourceRoot + p));
    }
    // The resource root stays searched, last, as the engine's callers expect.
    if (std::find(_searchPaths.begin(), _searchPaths.end(), _resourceRoot) == _searchPaths.end())
        _searchPaths.push_back(_resourceRoot);
    _fullPathCache.clear();
}

// Returns the first regular file among the search paths. A miss returns the name unchanged and is
// not cached, so a file created later is found; a hit is not checked again until the cache is
// cleared.
std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return filename;
    auto it = _fullPathCache.find(filename);
    if (it != _fullPathCache.end()) return it->second;
    for (const auto& sp : _searchPaths) {
        std::string candidate = sp + filename;
        if (isRegularFile(candidate)) {
            _fullPathCache.emplace(filename, candidate);
            return candidate;
        }
    }
    return filename;
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    return isRegularFile(fullPathForFilename(filename));
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    return isDir(dirPath);
}

bool FileUtils::createDirectory(const std::string& dirPath)
{
    if (dirPath.empty()) return false;
    std::string path;
    std::stringstream ss(dirPath);
    std::string part;
    if (dirPath[0] == '/') path = "/";
    // Creates one level at a time: "a/b//c" makes a, a/b and a/b/c, and empty parts are skipped.
    while (std::getline(ss, part, '/')) {
        if (part.empty()) continue;
        path += part;
        // EEXIST is tolerated because another process may create the directory between the two
        // calls; the final isDir() still rejects a plain file of that name.
        if (!isDir(path) && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            log("createDirectory failed: %s (%s)", path.c_str(), std::strerror(errno));
            return false;
        }
        path += '/';
    }
    return isDir(dirPath);
}

Data FileUtils::getDataFromFile(const std::string& filename) const
{
    Data data;
    std::string full = fullPathForFilename(filename);
    // One open and, for a file that does not change meanwhile, one read; only a regular file
    // is read (a named pipe would block, a device never end).
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return data;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return data;
    }
    // The spare byte lets a single read show that the file fits: 10 bytes go into a buffer of 11,
    // and the loop ends without a second read. If the file has grown, the buffer fills up and
    // doubles to 22.
    std::vector<unsigned char> bytes(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 1);
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += static_cast<size_t>(n);
        if (have < bytes.size() && have == static_cast<size_t>(st.st_size)) break;
    }
    ::close(fd);
    data.copy(bytes.data(), have);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    Data d = getDataFromFile(filename);
    if (d.isNull() || d.getSize() == 0) return "";
    return std::string(reinterpret_cast<const char*>(d.getBytes()), static_cast<size_t>(d.getSize()));
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* mode, ssize_t* size) const
{
    (void)mode;
    // Set first, so the early null returns also report zero.
    if (size) *size = 0;
    Data d = getDataFromFile(filename);
    if (d.isNull()) return nullptr;
    size_t n = static_cast<size_t>(d.getSize());
    // The caller owns the buffer and must release it with free(). At least one byte is requested
    // because malloc(0) may return null, which would look like a failure.
    auto* out = static_cast<unsigned char*>(std::malloc(n ? n : 1));
    if (!out) return nullptr;
    if (n) std::memcpy(out, d.getBytes(), n);
    if (size) *size = static_cast<ssize_t>(n);
    return out;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath)
{
    FILE* f = std::fopen(fullPath.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Buffered data may fail to reach the file only at the close, so its result counts too.
    // fclose() stands first in the expression so that it runs even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

std::string FileUtils::getWritablePath() const
{
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path)
{
    _writablePath = withSlash(path);
}

void FileUtils::purgeCachedEntries()
{
    _fullPathCache.clear();
}

} // namespace cocos2d
