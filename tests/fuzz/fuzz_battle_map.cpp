// Hostile bytes as a battle map text: the reader takes the map whole or refuses it, and a
// taken map always fits the 26 x 26 grid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "battle/BattleMapGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (quietFuzzLog(), true);
    (void)quiet;
    BattleMapGrid grid;
    const auto lookup = [](int id, BattleMapGrid::Obstacle* out) {
        if (id % 7 == 0) return false;
        *out = {id % 9, int(unsigned(id) % 1000 * 3)};
        return true;
    };
    if (!grid.read(std::string(reinterpret_cast<const char*>(data), size), lookup)) return 0;
    if (grid.mapCols < 1 || grid.mapCols > BattleMapGrid::kMaxSide || grid.mapRows < 1 ||
        grid.mapRows > BattleMapGrid::kMaxSide || grid.cellCount != grid.mapCols * grid.mapRows ||
        grid.backgroundName[sizeof grid.backgroundName - 1] != 0)
        std::abort();
    for (int r = 0; r < grid.mapRows; ++r) {
        for (int c = 0; c < grid.mapCols; ++c) {
            if (!grid.cell(c, r)) std::abort();
        }
    }
    return 0;
}
