// The editor's cells: 26 x 26 cells of four bytes, row 0 at the bottom, of which a map uses the
// first columns and rows; and the one writer of the map text that the upload sends and the
// battle reads (a first line "columns,rows,name," and then one line per row, the top row first,
// of "%.3d," tile codes). Tile codes are one byte, so only obstacles with ids up to 255 fit.
#pragma once
#include <cstdint>
#include <string>

class MapEditorGrid {
public:
    static constexpr int kMaxSide = 26;
    static constexpr int kMaxTileCode = 255;

    struct Cell {
        uint8_t kind = 0;     // the obstacle's kind
        uint8_t kindCopy = 0; // the same kind again
        uint8_t tileCode = 0; // the obstacle id; 0 for an empty cell
        uint8_t value = 0;    // the obstacle row's cell value
    };

    // Every cell empty.
    void clear();
    // The cell, or null outside the 26 x 26 cells.
    const Cell* cell(int column, int row) const;
    bool isEmpty(int column, int row) const;
    // False (nothing written) outside the cells or for a code that does not fit a byte.
    bool place(int column, int row, int tileCode, int kind, int value);
    void erase(int column, int row);

    // The map text of the first columns x rows cells (both 1..26, else clamped) under the name.
    std::string buildMapText(int columns, int rows, const std::string& name) const;

private:
    Cell _cells[kMaxSide * kMaxSide];
};
