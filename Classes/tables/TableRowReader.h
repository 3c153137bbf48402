// One row of a data table as its record: the record's columns() names which column fills
// which field, and this reader is the only code that turns field texts into values.
#pragma once
#include <climits>
#include <string>
#include <vector>

#include "common/StringHelpers.h"
#include "tables/CStaticDataLoader.h"
#include "tables/TableRecords.h"

// Fills a record from the field list of one row: column k is field k - 1; a column the row
// lacks is left as it was (0 or empty), and so is every later one.
class ColumnReader {
public:
    explicit ColumnReader(const std::vector<std::string>& fields) : _fields(fields) {}

    void operator()(int column, int& field) const
    {
        if (const std::string* text = get(column)) field = stringToInt(*text);
    }
    void operator()(int column, std::string& field) const
    {
        if (const std::string* text = get(column)) field = *text;
    }
    void operator()(int column, TimeOfDayColumn field) const
    {
        if (const std::string* text = get(column)) field.seconds = secondsOfDay(*text);
    }

private:
    const std::string* get(int column) const
    {
        return (column >= 1 && static_cast<size_t>(column) <= _fields.size()) ? &_fields[column - 1] : nullptr;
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

    const std::vector<std::string>& _fields;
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
