/*
 * Keeps the edited map in a fixed array whose row stride is kMaxSide whatever size the map has,
 * and prints its used corner as text. place() and erase() check bounds through cell() before they
 * write, while buildMapText() clamps its size instead.
 */
#include "editor/MapEditorGrid.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

void MapEditorGrid::clear()
{
    std::fill(std::begin(_cells), std::end(_cells), Cell());
}

const MapEditorGrid::Cell* MapEditorGrid::cell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= kMaxSide || row >= kMaxSide) return nullptr;
    // The stride is fixed: column 3, row 2 is index 2 * 26 + 3 = 55.
    return &_cells[row * kMaxSide + column];
}

bool MapEditorGrid::isEmpty(int column, int row) const
{
    const Cell* c = cell(column, row);
    // Outside the grid also counts as empty, so true does not promise that place() will succeed.
    return !c || c->tileCode == 0;
}

bool MapEditorGrid::place(int column, int row, int tileCode, int kind, int value)
{
    // Code 0 is refused because it marks an empty cell.
    if (!cell(column, row) || tileCode < 1 || tileCode > kMaxTileCode) return false;
    Cell& c = _cells[row * kMaxSide + column];
    c.kind = uint8_t(kind);
    c.kindCopy = uint8_t(kind);
    c.tileCode = uint8_t(tileCode);
    c.value = uint8_t(value);
    return true;
}

void MapEditorGrid::erase(int column, int row)
{
    if (cell(column, row)) _cells[row * kMaxSide + column] = Cell();
}

std::string MapEditorGrid::buildMapText(int columns, int rows, const std::string& name) const
{
    columns = std::clamp(columns, 1, kMaxSide);
    rows = std::clamp(rows, 1, kMaxSide);
    std::string text = std::to_string(columns) + "," + std::to_string(rows) + "," + name + ",\n";
    // Each cell takes four characters, such as "007,", and each row one line break.
    text.reserve(text.size() + size_t(rows) * size_t(columns * 4 + 1));
    char item[8];
    for (int row = rows - 1; row >= 0; --row) {
        for (int column = 0; column < columns; ++column) {
            std::snprintf(item, sizeof(item), "%.3d,", int(_cells[row * kMaxSide + column].tileCode));
            text += item;
        }
        text += '\n';
    }
    return text;
}
