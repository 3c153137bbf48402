// The battlefield's cell grid as the map text describes it: the column and row counts, the
// background picture and, per cell, the obstacle the map put there. Row 0 is the bottom row.
//
// Map text: a first line "columns,rows,background," and then one line per grid row, the top
// row first, of comma-separated obstacle ids. Map files come from the bundle, the download
// tree and the map editor, so the reader takes them as hostile: a map whose counts lie outside
// 1..26, or whose rows hold more values or lines than its counts say, is refused whole (one log
// line) and the grid keeps what it held.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// One cell as the map file filled it; all zero when the map put nothing there.
struct _map_cell_info {
    uint8_t occupied = 0; // a tile with an obstacle row
    uint8_t kind = 0;     // the obstacle's block type
    uint8_t tileId = 0;   // the obstacle id (low 8 bits)
    uint8_t attrB = 0;    // the obstacle's hit points (low 8 bits)
};

class BattleMapGrid {
public:
    static constexpr int kMaxSide = 26;
    // Lines longer than this are no map line.
    static constexpr size_t kMaxLineLength = 20479;

    // What a cell takes from the obstacle table: false when the id has no row.
    struct Obstacle {
        int blockType = 0;
        int hitPoints = 0;
    };
    using ObstacleLookup = std::function<bool(int id, Obstacle* out)>;

    int mapCols = kMaxSide;
    int mapRows = kMaxSide;
    int cellCount = kMaxSide * kMaxSide;
    char backgroundName[128] = {};

    // Back to 26 x 26 empty cells without a background.
    void clear();

    // Reads a whole map text. true with the grid replaced; false (one log line, the grid
    // unchanged) for a refused map.
    bool read(const std::string& text, const ObstacleLookup& lookup);

    // Fills one cell from its obstacle row; nothing for a missing row or a cell off the map.
    void setCell(int column, int row, int id, const ObstacleLookup& lookup);
    // Zeroes one cell (a destroyed block); nothing off the map.
    void clearCell(int column, int row);

    bool contains(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < mapCols && row < mapRows;
    }
    // The cell, or null off the map.
    const _map_cell_info* cell(int column, int row) const;

    // The map's cell key: (row << 16) | (column & 0xFFFF).
    static int cellKey(int column, int row) { return int((uint32_t(row) << 16) | (uint32_t(column) & 0xFFFFu)); }

private:
    _map_cell_info _grid[kMaxSide * kMaxSide] = {};
};
