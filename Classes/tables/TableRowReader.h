// One row of a data table as its record: the record's columns() names which column fills
// which field, and this reader is the only code that turns field texts into values.
#pragma once
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "common/StringHelpers.h"
#include "tables/CStaticDataLoader.h"
#include "tables/TableRecords.h"

// Fills a record from the field list of one row: column k is field k - 1; a column the row
// lacks is left as it was (0 or empty), and so is every later one.
class ColumnReader {
public:
    explicit ColumnReader(const std::vector<std::string>& fields) : _strings(fields.data()), _count(fields.size()) {}
    // Fields as views into a table file's bytes (CStaticDataLoader::Rows).
    ColumnReader(const std::string_view* fields, size_t count) : _views(fields), _count(count) {}

    void operator()(int column, int& field) const
    {
        std::string_view text;
        if (get(column, text)) field = stringToInt(text.data(), text.size());
    }
    void operator()(int column, std::string& field) const
    {
        std::string_view text;
        if (get(column, text)) field.assign(text.data(), text.size());
    }
    void operator()(int column, TimeOfDayColumn field) const
    {
        std::string_view text;
        if (get(column, text)) field.seconds = secondsOfDay(std::string(text));
    }

private:
    bool get(int column, std::string_view& text) const
    {
        if (column < 1 || static_cast<size_t>(column) > _count) return false;
        text = _views ? _views[column - 1] : std::string_view(_strings[column - 1]);
        return true;
    }
    // "H-M-S"; a missing part reads 0. Kept in range so a hostile hour cannot overflow.
    static int secondsOfDay(std::string rest)
    {
        long long h = stringToInt(splitFirst(rest, '-'));
        long long m = stringToInt(splitFirst(rest, '-'));
        long long s = stringToInt(rest);
        long long total = h * 3600 + m * 60 + s;
        if (total > INT32_MAX) return INT32_MAX;
        if (total < INT32_MIN) return INT32_MIN;
        return static_cast<int>(total);
    }

    const std::string* _strings = nullptr;
    const std::string_view* _views = nullptr;
    size_t _count = 0;
};

// One row of a table as its record: the id, then the columns the record names.
template <class R>
R makeRecord(const StaticDataMap::value_type& row)
{
    R record;
    record.id = row.first;
    ColumnReader reader(row.second);
    record.columns(reader);
    return record;
}

// The same from a row of a file read as views.
template <class R>
R makeRecord(const CStaticDataLoader::Rows& rows, const CStaticDataLoader::Rows::Row& row)
{
    R record;
    record.id = row.id;
    ColumnReader reader(rows.fields.data() + row.first, row.count);
    record.columns(reader);
    return record;
}
