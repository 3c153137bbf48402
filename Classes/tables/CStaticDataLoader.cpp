#include "tables/CStaticDataLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "common/RegularFile.h"
#include "common/StringHelpers.h"

namespace {

// Applies the line grammar: a canonical integer id before the first comma, then every piece
// between commas (empty ones too), the piece after the last comma only when not empty.
// A line whose id does not pass (headers, comments, blank lines) is skipped.
void applyLine(StaticDataMap& out, const char* line, size_t length)
{
    const char* nul = static_cast<const char*>(std::memchr(line, 0, length));
    if (nul) length = static_cast<size_t>(nul - line);
    const char* comma = static_cast<const char*>(std::memchr(line, ',', length));
    size_t idLength = comma ? static_cast<size_t>(comma - line) : length;
    int id = 0;
    if (!isIntegerString(line, idLength, &id)) return;

    std::vector<std::string>& fields = out[id];
    fields.clear();
    if (!comma) return;
    const char* p = comma + 1;
    const char* end = line + length;
    while (p < end) {
        const char* next = static_cast<const char*>(std::memchr(p, ',', static_cast<size_t>(end - p)));
        if (!next) {
            fields.emplace_back(p, end);
            break;
        }
        // An empty piece with nothing after its comma ends the row.
        if (next == p && next + 1 == end) break;
        fields.emplace_back(p, next);
        p = next + 1;
    }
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

} // namespace

int CStaticDataLoader::LoadStaticData(StaticDataMap& out, const std::string& path)
{
    FILE* f = openRegularFile(path);
    if (!f) {
        cocos2d::log("CStaticDataLoader::LoadStaticData %s failed", path.c_str());
        return 0;
    }
    out.clear();

    static const size_t kChunk = 64 * 1024;
    std::vector<char> chunk(kChunk);
    std::string line;     // the line gathered so far (at most kMaxFileLine bytes)
    bool skipping = false; // inside the tail of an over-long line
    bool reportedLongLine = false;
    auto finishLine = [&]() {
        if (!skipping) applyLine(out, line.data(), line.size());
        line.clear();
        skipping = false;
    };
    for (;;) {
        size_t n = std::fread(chunk.data(), 1, kChunk, f);
        if (n == 0) break;
        const char* p = chunk.data();
        const char* end = p + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* stop = nl ? nl + 1 : end;
            if (!skipping) {
                line.append(p, stop);
                if (line.size() > kMaxFileLine) {
                    line.resize(utf8Cut(line.data(), line.size(), kMaxFileLine));
                    applyLine(out, line.data(), line.size());
                    line.clear();
                    skipping = true;
                    if (!reportedLongLine) {
                        cocos2d::log("CStaticDataLoader::LoadStaticData %s: over-long line cut", path.c_str());
                        reportedLongLine = true;
                    }
                }
            }
            if (nl) finishLine();
            p = stop;
        }
    }
    if (std::ferror(f)) cocos2d::log("CStaticDataLoader::LoadStaticData %s: read error", path.c_str());
    finishLine();
    std::fclose(f);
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
