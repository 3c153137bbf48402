// The play server's own reader of an uploaded map text. The text comes from a client, so it is
// taken only in the exact form the editor writes and the battle reads: a first line
// "columns,rows,name," with both counts 1..26 and a plain picture name, then exactly as many
// lines as the rows, each of exactly as many "%.3d," items as the columns, every item 0 (an
// empty cell) or the id of an obstacle the tables know, and nothing after the last line.
#pragma once
#include <functional>
#include <string>
#include <vector>

class MapTextReader {
public:
    static constexpr int kMaxSide = 26;
    static constexpr size_t kMaxNameLength = 127;
    // The largest text the form allows: a first line of two counts and a name, 26 full rows.
    static constexpr size_t kMaxTextBytes = 8 + kMaxNameLength + kMaxSide * (kMaxSide * 4 + 1);

    struct Map {
        int columns = 0;
        int rows = 0;
        std::string name;
        std::vector<int> cells; // row by row from the top row, left column first
    };
    // Whether an obstacle id has a row.
    using KnownObstacle = std::function<bool(int id)>;

    // True with *map filled; false with *why saying what is wrong (map untouched).
    static bool read(const std::string& text, const KnownObstacle& known, Map* map, std::string* why);
};
