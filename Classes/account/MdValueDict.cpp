/*
 * Reads md5 lists into a map for lookups and a vector that keeps the order. LoadMapFile opens and
 * closes the file, LoadMapStream cuts the stream into lines, and parseLine splits each one.
 */
#include "account/MdValueDict.h"

#include <cstdio>

#include "base/Log.h"
#include "common/RegularFile.h"
#include "common/StringHelpers.h"

namespace {
// Lines are read into a 1024-byte area: a longer line arrives as several lines.
constexpr size_t kMaxLineChars = 1023;
} // namespace

std::string MdValueDict::printable(const std::string& text)
{
    return printableText(text);
}

// The key ends at the next bar or line end: "ab12|/csv/a.csv|x\r\n" gives value "ab12" and key
// "/csv/a.csv". For "ab12|\n" the result is false, though *value and *key are already overwritten.
bool MdValueDict::parseLine(const std::string& line, std::string* key, std::string* value)
{
    if (!line.empty() && line[0] == ';') return false;
    const size_t bar = line.find('|');
    if (bar == std::string::npos) return false;
    *value = line.substr(0, bar);
    std::string k = line.substr(bar + 1);
    k = k.substr(0, k.find('|'));
    k = k.substr(0, k.find('\n'));
    k = k.substr(0, k.find('\r'));
    *key = k;
    return !k.empty();
}

int MdValueDict::LoadMapFile(std::map<std::string, std::string>* values,
                             std::vector<std::string>* keys, const char* path)
{
    FILE* file = path ? openRegularFile(path) : nullptr;
    if (!file) return -1;
    LoadMapStream(values, keys, file);
    std::fclose(file);
    return 0;
}

int MdValueDict::LoadMapStream(std::map<std::string, std::string>* values,
                               std::vector<std::string>* keys, FILE* file)
{
    std::string line;
    std::string key, value;
    for (;;) {
        line.clear();
        int c;
        // The size is tested before getc, so a full line leaves the next character in the stream
        // for the following round.
        while (line.size() < kMaxLineChars && (c = std::getc(file)) != EOF) {
            line.push_back(static_cast<char>(c));
            if (c == '\n') break;
        }
        // Even a blank line holds its "\n", so an empty one means end of file or a read error.
        if (line.empty()) break;
        if (line[0] == ';') continue;
        if (!parseLine(line, &key, &value)) {
            cocos2d::log("md5 list: line without a key skipped");
            continue;
        }
        values->emplace(key, value);
        keys->push_back(key);
        cocos2d::logDebug("key=%s, value=%s", printable(key).c_str(), printable(value).c_str());
    }
    return 0;
}
