// Hostile bytes as an uploaded map text at the play server: its reader takes the map whole or
// refuses it, a taken map fits the 26 x 26 grid with known obstacles only, and whatever it takes
// the battle's own reader takes too, with the same cells.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "MapTextReader.h"
#include "battle/BattleMapGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietFuzzLog(), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto known = [](int id) { return id >= 1 && id <= 12; };
    MapTextReader::Map map;
    std::string why;
    if (!MapTextReader::read(text, known, &map, &why)) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (map.columns < 1 || map.columns > MapTextReader::kMaxSide || map.rows < 1 || map.rows > MapTextReader::kMaxSide ||
        map.cells.size() != size_t(map.columns) * size_t(map.rows) || map.name.size() > MapTextReader::kMaxNameLength ||
        map.name.find("..") != std::string::npos || map.name.find('/') != std::string::npos)
        std::abort();
    BattleMapGrid grid;
    const auto lookup = [&](int id, BattleMapGrid::Obstacle* out) {
        if (!known(id)) return false;
        *out = {id, id};
        return true;
    };
    if (!grid.read(text, lookup) || grid.mapCols != map.columns || grid.mapRows != map.rows) std::abort();
    for (int row = 0; row < map.rows; ++row) {
        for (int column = 0; column < map.columns; ++column) {
            const int id = map.cells[size_t((map.rows - 1 - row) * map.columns + column)];
            if (id < 0 || id > 255 || (id != 0 && !known(id))) std::abort();
            if (grid.cell(column, row)->tileId != id) std::abort();
        }
    }
    return 0;
}
