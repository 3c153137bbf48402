#include "tables/CStaticDataLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "common/StringHelpers.h"

namespace {

// Applies the line grammar: a canonical integer id before the first comma, then every piece
// between commas (empty ones too), the piece after the last comma only when not empty.
// A line whose id does not pass (headers, comments, blank lines) is skipped; a kept line goes
// to row(id) with its fields through field(piece).
template <class Row, class Field>
void parseLine(const char* line, size_t length, Row row, Field field)
{
    const char* nul = static_cast<const char*>(std::memchr(line, 0, length));
    if (nul) length = static_cast<size_t>(nul - line);
    const char* comma = static_cast<const char*>(std::memchr(line, ',', length));
    size_t idLength = comma ? static_cast<size_t>(comma - line) : length;
    int id = 0;
    if (!isIntegerString(line, idLength, &id)) return;

    row(id);
    if (!comma) return;
    const char* p = comma + 1;
    const char* end = line + length;
    while (p < end) {
        const char* next = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
        if (!next) {
            field(p, end);
            break;
        }
        // An empty piece with nothing after its comma ends the row.
        if (next == p && next + 1 == end) break;
        field(p, next);
        p = next + 1;
    }
}

void applyLine(StaticDataMap& out, const char* line, size_t length)
{
    std::vector<std::string>* fields = nullptr;
    parseLine(
        line, length,
        [&](int id) {
            fields = &out[id];
            fields->clear();
        },
        [&](const char* b, const char* e) { fields->emplace_back(b, e); });
}

// Length of the longest prefix of at most max bytes that does not end inside a UTF-8
// sequence.
size_t utf8Cut(const char* s, size_t length, size_t max)
{
    if (length <= max) return length;
    size_t cut = max;
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80; ++back) --cut;
    if ((static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) cut = max; // not UTF-8: plain cut
    return cut;
}

// The whole file in one read (more only if the file grew or a read came back short); false
// on a read error, with what was read kept.
bool readWhole(int fd, size_t expected, std::string& bytes)
{
    // One byte more than the size: a read that fills it says the file grew meanwhile.
    bytes.resize(expected + 1);
    size_t have = 0;
    for (;;) {
        if (have == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);
        ssize_t n = ::read(fd, &bytes[have], bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            bytes.resize(have);
            return false;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
        if (have < bytes.size() && have == expected) break; // the whole file: no read for the end
    }
    bytes.resize(have);
    return true;
}

// Every line of the file's bytes: line(start, length), length with its line break and at most
// kMaxFileLine bytes (a longer line is cut, logged once per file, and its rest skipped).
template <class Line>
void forEachFileLine(const std::string& bytes, const std::string& path, Line line)
{
    bool reportedLongLine = false;
    const char* p = bytes.data();
    const char* end = p + bytes.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl + 1 : end;
        size_t length = static_cast<size_t>(stop - p);
        if (length > CStaticDataLoader::kMaxFileLine) {
            length = utf8Cut(p, length, CStaticDataLoader::kMaxFileLine);
            if (!reportedLongLine) {
                cocos2d::log("CStaticDataLoader::LoadStaticData %s: over-long line cut", path.c_str());
                reportedLongLine = true;
            }
        }
        line(p, length);
        p = stop;
    }
}

// Opens and reads the table file; false with the failure line when it cannot be opened or is
// not a regular file. O_NONBLOCK: a named pipe there opens at once (and is refused) instead of
// waiting for a writer; on the regular file it changes nothing.
bool readTable(const std::string& path, std::string& bytes)
{
    int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        cocos2d::log("CStaticDataLoader::LoadStaticData %s failed", path.c_str());
        return false;
    }
    if (!readWhole(fd, st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0, bytes))
        cocos2d::log("CStaticDataLoader::LoadStaticData %s: read error", path.c_str());
    ::close(fd);
    return true;
}

} // namespace

int CStaticDataLoader::LoadStaticData(StaticDataMap& out, const std::string& path)
{
    std::string bytes;
    if (!readTable(path, bytes)) return 0;
    out.clear();
    forEachFileLine(bytes, path, [&](const char* line, size_t length) { applyLine(out, line, length); });
    return 1;
}

int CStaticDataLoader::LoadStaticRows(Rows& out, const std::string& path)
{
    std::string bytes;
    if (!readTable(path, bytes)) return 0;
    out.bytes = std::move(bytes);
    out.fields.clear();
    out.rows.clear();
    // A field per comma at most, a row per line: one allocation each.
    out.fields.reserve(static_cast<size_t>(std::count(out.bytes.begin(), out.bytes.end(), ',')) + 1);
    out.rows.reserve(static_cast<size_t>(std::count(out.bytes.begin(), out.bytes.end(), '\n')) + 1);
    forEachFileLine(out.bytes, path, [&](const char* line, size_t length) {
        parseLine(
            line, length, [&](int id) { out.rows.push_back(Rows::Row{id, out.fields.size(), 0}); },
            [&](const char* b, const char* e) {
                out.fields.emplace_back(b, static_cast<size_t>(e - b));
                ++out.rows.back().count;
            });
    });
    // Ascending by id; of two lines with one id the later one stands.
    std::stable_sort(out.rows.begin(), out.rows.end(),
                     [](const Rows::Row& a, const Rows::Row& b) { return a.id < b.id; });
    size_t kept = 0;
    for (size_t i = 0; i < out.rows.size(); ++i) {
        if (i + 1 < out.rows.size() && out.rows[i + 1].id == out.rows[i].id) continue;
        out.rows[kept++] = out.rows[i];
    }
    out.rows.resize(kept);
    return 1;
}

int CStaticDataLoader::LoadStaticDataFromString(StaticDataMap& out, const std::string& text)
{
    out.clear();
    std::vector<char> converted;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string::npos ? text.size() : nl;
        size_t length = end - pos;
        // GB18030 never grows by more than 2x into UTF-8; the margin keeps a terminator.
        converted.assign(length * 4 + 4, 0);
        utf8FromGB18030(text.data() + pos, length, converted.data(), converted.size());
        size_t convertedLength = std::strlen(converted.data());
        applyLine(out, converted.data(), utf8Cut(converted.data(), convertedLength, kMaxConvertedLine));
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return 1;
}
