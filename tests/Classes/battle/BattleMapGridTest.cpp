/*
 * Feeds small map texts to BattleMapGrid::read and compares the resulting counts, background name
 * and cells with values worked out by hand. The text starts with a line of columns, rows and name,
 * followed by one line of comma-ended values per grid row, top row first. Obstacle data comes from
 * the local lookup function passed to each read, so no game tables are loaded. The refusal test
 * reads twice into one grid, because a failed read has to leave the earlier map in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"
#include "battle/BattleMapGrid.h"

namespace {

// Obstacles 1..9 exist (block type = id, hit points = 10 x id); 300 has hit points past 8 bits.
bool lookup(int id, BattleMapGrid::Obstacle* out)
{
    // Both the id and the hit points exceed a byte, so the 8-bit case can check each cut: 300 &
    // 0xFF is 44, while the kind 7 fits unchanged.
    if (id == 300) {
        *out = {7, 300};
        return true;
    }
    // Returning false leaves *out untouched; ids 0 and 42 take this path, and their cells are
    // expected to stay empty.
    if (id < 1 || id > 9) return false;
    *out = {id, id * 10};
    return true;
}

// Every value gets a comma, the last one too: row(2) gives "001,001," and a line end.
std::string row(int values, const char* value = "001")
{
    std::string line;
    for (int i = 0; i < values; ++i) line += std::string(value) + ",";
    return line + "\n";
}

} // namespace

TEST(BattleMapGrid, ReadsCountsBackgroundAndRowsTopFirst)
{
    std::string text = "20,15,scene_meadow.png,\n";
    text += "005," + row(19, "000");
    for (int r = 1; r < 14; ++r) text += row(20, "000");
    text += "000,007,\n";
    BattleMapGrid grid;
    ASSERT_TRUE(grid.read(text, lookup));
    EXPECT_EQ(grid.mapCols, 20);
    EXPECT_EQ(grid.mapRows, 15);
    EXPECT_EQ(grid.cellCount, 300);
    EXPECT_STREQ(grid.backgroundName, "scene_meadow.png");
    EXPECT_EQ(grid.cell(0, 14)->kind, 5) << "the first grid line is the top row";
    EXPECT_EQ(grid.cell(1, 0)->tileId, 7) << "the fifteenth is row 0";
    EXPECT_EQ(grid.cell(1, 0)->attrB, 70);
    EXPECT_EQ(grid.cell(0, 0)->occupied, 0) << "id 0 has no obstacle row";
    EXPECT_EQ(grid.cell(20, 0), nullptr);
}

TEST(BattleMapGrid, CellRulesOfTheReader)
{
    struct Case {
        const char* what;
        std::string text;
        int column, row;
        int occupied, kind, tileId, attrB;
    };
    // The numbers are column, row, then the expected occupied, kind, tileId and attrB. In a
    // two-row map the second line is row 0, which is why the Windows case looks for its 002 at (1,
    // 0).
    const Case cases[] = {
        {"an empty second field stops the line: column 0 set", "3,1,bg,\n004,,006,\n", 0, 0, 1, 4, 4, 40},
        {"... and nothing after it", "3,1,bg,\n004,,006,\n", 2, 0, 0, 0, 0, 0},
        {"a value without an obstacle row leaves the cell empty", "2,1,bg,\n042,\n", 0, 0, 0, 0, 0, 0},
        {"leading digits count, the rest not", "2,1,bg,\n3x,\n", 0, 0, 1, 3, 3, 30},
        {"values are cut to 8 bits", "1,1,bg,\n300,\n", 0, 0, 1, 7, 300 & 0xFF, 300 & 0xFF},
        {"Windows line ends", "2,2,bg,\r\n001,\r\n002,002,\r\n", 1, 0, 1, 2, 2, 20},
        {"a missing last line leaves its row empty", "2,2,bg,\n001,001,\n", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        BattleMapGrid grid;
        ASSERT_TRUE(grid.read(c.text, lookup)) << c.what;
        const _map_cell_info* cell = grid.cell(c.column, c.row);
        ASSERT_NE(cell, nullptr) << c.what;
        EXPECT_EQ(cell->occupied, c.occupied) << c.what;
        EXPECT_EQ(cell->kind, c.kind) << c.what;
        EXPECT_EQ(cell->tileId, c.tileId) << c.what;
        EXPECT_EQ(cell->attrB, c.attrB) << c.what;
    }
}

TEST(BattleMapGrid, BackgroundNameRunsToTheThirdCommaOrTheLineEnd)
{
    BattleMapGrid grid;
    ASSERT_TRUE(grid.read("1,1,scene_x.png\n", lookup));
    EXPECT_STREQ(grid.backgroundName, "scene_x.png");
    // Reading into the same grid again also shows that a longer name replaces the earlier one.
    ASSERT_TRUE(grid.read("1,1," + std::string(200, 'n') + ",\n", lookup));
    EXPECT_EQ(std::string(grid.backgroundName), std::string(127, 'n')) << "kept NUL-terminated";
}

TEST(BattleMapGrid, MapsThatDoNotFitTheGridAreRefusedWhole)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"no columns", "0,5,bg,\n"},
        {"27 columns", "27,5,bg,\n"},
        {"27 rows", "5,27,bg,\n"},
        {"negative rows", "5,-1,bg,\n"},
        {"counts that are no numbers", "a,b,bg,\n"},
        {"no row count", "5\n"},
        {"a row holding more values than the columns", "2,2,bg,\n001,001,001,\n001,\n"},
        {"more grid lines than rows", "2,1,bg,\n001,\n001,\n"},
        {"a line longer than any map line", "2,1,bg,\n" + std::string(30000, '1') + ",\n"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        LogCapture log;
        BattleMapGrid grid;
        // A good map goes in first; its single line is the top of two rows, so the 1 sits at (0,
        // 1), the cell checked after the refusal.
        ASSERT_TRUE(grid.read("2,2,kept,\n001,\n", lookup));
        EXPECT_FALSE(grid.read(c.text, lookup)) << c.what;
        EXPECT_EQ(log.count("map refused"), 1) << c.what << "\n" << log.text();
        EXPECT_EQ(grid.mapCols, 2) << c.what;
        EXPECT_STREQ(grid.backgroundName, "kept") << c.what;
        EXPECT_EQ(grid.cell(0, 1)->tileId, 1) << c.what << ": the grid keeps what it held";
    }
}

TEST(BattleMapGrid, BlankLinesAfterTheLastRowAndTheLargestMapAreRead)
{
    // 26 is the largest size accepted either way, as 27 is refused above; the two empty lines must
    // not count as rows 27 and 28.
    std::string text = "26,26,bg,\n";
    for (int r = 0; r < 26; ++r) text += row(26, "009");
    text += "\n\n";
    BattleMapGrid grid;
    ASSERT_TRUE(grid.read(text, lookup));
    EXPECT_EQ(grid.cell(25, 25)->tileId, 9);
    EXPECT_EQ(grid.cell(0, 0)->tileId, 9);
    grid.clearCell(25, 25);
    EXPECT_EQ(grid.cell(25, 25)->occupied, 0);
}
