// The comma-separated table reader: every data table is a text whose first field is the row
// id; the reader turns it into id -> the field texts after the id. It knows no columns.
#pragma once
#include <map>
#include <string>
#include <string_view>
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

    // A file's rows as views into its bytes, read with one read: the rows and fields of
    // LoadStaticData without a copy of each field.
    struct Rows {
        struct Row {
            int id;
            size_t first; // index of its first field in fields
            size_t count;
        };
        std::string bytes;
        std::vector<std::string_view> fields;
        std::vector<Row> rows; // ascending by id, one per id (the id's last line)
    };

    // 1 when the file was opened and read (out replaced), 0 when it cannot be opened or is
    // not a regular file (out untouched, one log line).
    static int LoadStaticData(StaticDataMap& out, const std::string& path);
    static int LoadStaticRows(Rows& out, const std::string& path);
    // The same grammar over a text in memory whose lines are GB18030; fields come out UTF-8.
    // Always 1.
    static int LoadStaticDataFromString(StaticDataMap& out, const std::string& text);
};
