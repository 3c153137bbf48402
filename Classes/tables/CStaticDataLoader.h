// The comma-separated table reader: every data table is a text whose first field is the row
// id; the reader turns it into id -> the field texts after the id. It knows no columns.
#pragma once
#include <map>
#include <string>
#include <vector>

// Ascending by id; the fields after the id in file order (line-end bytes stay in the last).
typedef std::map<int, std::vector<std::string>> StaticDataMap;

class CStaticDataLoader {
public:
    // Longest line taken from a file, line break included; the rest of a longer line is
    // skipped so it can never pass for a row of its own.
    static constexpr size_t kMaxFileLine = 20478;
    // Longest converted line of LoadStaticDataFromString.
    static constexpr size_t kMaxConvertedLine = 8191;

    // 1 when the file was opened and read (out replaced), 0 when it cannot be opened or is
    // not a regular file (out untouched, one log line).
    static int LoadStaticData(StaticDataMap& out, const std::string& path);
    // The same grammar over a text in memory whose lines are GB18030; fields come out UTF-8.
    // Always 1.
    static int LoadStaticDataFromString(StaticDataMap& out, const std::string& text);
};
