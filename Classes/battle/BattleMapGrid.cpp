/*
 * Parses a map text into a fixed 26 x 26 cell array and serves single cells from it. read() works
 * in two passes: it checks the counts and the lines without touching the members, then clears the
 * grid and fills it through setCell, so a refused map leaves the old one whole. setCell asks the
 * caller's lookup what an id stands for, and the cell methods test their position against the
 * current counts.
 */
#include "battle/BattleMapGrid.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/Log.h"
#include "common/StringHelpers.h"

namespace {

// The text's lines without their line ends; false when one is longer than a map line may be.
bool splitLines(const std::string& text, std::vector<std::string>* lines)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > BattleMapGrid::kMaxLineLength) return false;
        lines->push_back(std::move(line));
        // Stepping past the line end means that a text ending in a newline gets no extra empty
        // line.
        start = end + 1;
    }
    return true;
}

// The line's fields up to the first empty one (or the end), as the editor writes them: each
// value followed by a comma.
std::vector<std::string> leadingFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < line.size()) {
        size_t comma = line.find(',', start);
        if (comma == std::string::npos) comma = line.size();
        // An empty field ends the row: "3,0,,7" gives 3 and 0.
        if (comma == start) break;
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
    return fields;
}

} // namespace

void BattleMapGrid::clear()
{
    mapCols = kMaxSide;
    mapRows = kMaxSide;
    cellCount = kMaxSide * kMaxSide;
    std::memset(backgroundName, 0, sizeof(backgroundName));
    std::fill(std::begin(_grid), std::end(_grid), _map_cell_info());
}

const _map_cell_info* BattleMapGrid::cell(int column, int row) const
{
    // The row stride is kMaxSide whatever the map's width, so cell (3, 2) is at 2 * 26 + 3 = 55.
    return contains(column, row) ? &_grid[row * kMaxSide + column] : nullptr;
}

void BattleMapGrid::setCell(int column, int row, int id, const ObstacleLookup& lookup)
{
    // Calling an empty lookup would throw, so it is tested first.
    if (!contains(column, row) || !lookup) return;
    Obstacle obstacle;
    if (!lookup(id, &obstacle)) return;
    _map_cell_info& c = _grid[row * kMaxSide + column];
    c.occupied = 1;
    c.kind = uint8_t(obstacle.blockType);
    c.tileId = uint8_t(id);
    c.attrB = uint8_t(obstacle.hitPoints);
}

void BattleMapGrid::clearCell(int column, int row)
{
    if (contains(column, row)) _grid[row * kMaxSide + column] = _map_cell_info();
}

bool BattleMapGrid::read(const std::string& text, const ObstacleLookup& lookup)
{
    std::vector<std::string> lines;
    if (!splitLines(text, &lines) || lines.empty()) {
        cocos2d::log("map refused: %s", lines.empty() ? "no first line" : "a line longer than a map line");
        return false;
    }
    const std::string& first = lines[0];
    const size_t comma1 = first.find(',');
    const size_t comma2 = comma1 == std::string::npos ? std::string::npos : first.find(',', comma1 + 1);
    const int cols = stringToInt(first.substr(0, comma1));
    // For "26,20,sand," the commas are at 2 and 5, so the row count is the two characters from 3.
    // Without a comma it is 0 and the map is refused below.
    const int rows = comma1 == std::string::npos ? 0 : stringToInt(first.substr(comma1 + 1, comma2 - comma1 - 1));
    if (cols < 1 || cols > kMaxSide || rows < 1 || rows > kMaxSide) {
        cocos2d::log("map refused: %d columns and %d rows do not fit a grid of %d x %d", cols, rows, kMaxSide, kMaxSide);
        return false;
    }
    // Grid lines after the last row must be blank; a row holds at most `cols` values.
    size_t gridLines = 0;
    for (size_t n = 1; n < lines.size(); ++n) {
        if (lines[n].empty()) continue;
        if (n > size_t(rows) || leadingFields(lines[n]).size() > size_t(cols)) {
            cocos2d::log("map refused: line %zu runs past the %d x %d grid", n + 1, cols, rows);
            return false;
        }
        // Blank lines before this one still count as empty rows.
        gridLines = n;
    }
    cocos2d::logDebug("firstline=%s", first.c_str());

    std::fill(std::begin(_grid), std::end(_grid), _map_cell_info());
    // The new counts go in before the cells, because setCell drops a cell outside them.
    mapCols = cols;
    mapRows = rows;
    cellCount = cols * rows;
    std::memset(backgroundName, 0, sizeof(backgroundName));
    if (comma2 != std::string::npos) {
        size_t comma3 = first.find(',', comma2 + 1);
        std::string name = first.substr(comma2 + 1, comma3 == std::string::npos ? std::string::npos : comma3 - comma2 - 1);
        // The last byte is left out, so the zeroed buffer keeps its terminator and a longer name
        // is cut to 127 bytes.
        std::strncpy(backgroundName, name.c_str(), sizeof(backgroundName) - 1);
    }
    for (size_t n = 1; n <= gridLines; ++n) {
        const int row = rows - int(n);
        std::vector<std::string> fields = leadingFields(lines[n]);
        for (size_t column = 0; column < fields.size(); ++column)
            setCell(int(column), row, stringToInt(fields[column]), lookup);
    }
    return true;
}
