// A map drawn in the editor plays: the editor's map text, read back by the battle's map reader,
// gives the cells where the obstacles were placed, and a stage battle on it stands its blocks
// on those cells.
#include <gtest/gtest.h>

#include "BattleTestKit.h"
#include "battle/BattleMapGrid.h"
#include "common/MapCell.h"
#include "common/ScreenScale.h"
#include "editor/CreateMapLayer.h"
#include "entities/BlockSprite.h"
#include "tables/TablesManager.h"

// Takes one list of placements through three stages: taps on an editor canvas, the map text parsed
// by BattleMapGrid, and a stage battle loaded from that text as a file. The results are compared
// with the same list each time, so swapped or shifted cells show up at the stage that caused them.
// The csv row and the map file have to be written before the tables are reloaded, and the reload
// has to come before the battle starts.
USING_NS_CC;

namespace {
struct Placed {
    int obstacle, column, row;
};

// The editor's canvas on its own, drawn by taps on the cells' centres.
std::string drawInTheEditor(const std::vector<Placed>& placed)
{
    CreateMapLayer* editor = CreateMapLayer::create();
    // ASSERT macros need a void function, so a failure is recorded here and the empty string makes
    // the caller's ASSERT_FALSE stop the test.
    EXPECT_TRUE(editor);
    if (!editor) return "";
    // No parent node holds the autoreleased layer, so this reference keeps it alive until the
    // release below.
    editor->retain();
    editor->setupMap(CreateMapLayer::kToolSize, 1); // 12 x 10
    editor->setupMap(CreateMapLayer::kToolScene, 1);
    const float c = kMapCellSize * uiScale;
    for (const Placed& p : placed) {
        editor->setupMap(CreateMapLayer::kToolObstacle, p.obstacle);
        // The half cell aims at the middle: column 2, row 3 is tapped at 2.5 and 3.5 cells.
        EXPECT_TRUE(editor->tapCanvasPoint(Vec2((float(p.column) + 0.5f) * c, (float(p.row) + 0.5f) * c)));
    }
    const std::string text = editor->buildMapText();
    editor->release();
    return text;
}
} // namespace

TEST_F(BattleTest, AMapDrawnInTheEditorPlaysWithItsBlocksWherePlaced)
{
    const std::vector<Placed> placed = {{1, 2, 3}, {1, 5, 5}, {2, 7, 1}, {11, 0, 9}, {10, 9, 6}};
    const std::string text = drawInTheEditor(placed);
    ASSERT_FALSE(text.empty());

    BattleMapGrid read;
    const auto lookup = [](int id, BattleMapGrid::Obstacle* out) {
        const _pyItemInfo* row = TablesManager::getInstance()->GetPyItemInfo(id);
        if (!row) return false;
        out->blockType = row->blockType;
        out->hitPoints = row->hitPoints;
        return true;
    };
    ASSERT_TRUE(read.read(text, lookup)) << text;
    EXPECT_EQ(read.mapCols, 12);
    EXPECT_EQ(read.mapRows, 10);
    EXPECT_STREQ(read.backgroundName, "scene_meadow.png");
    // Counting the whole grid catches stray blocks that the check of the listed cells below would
    // miss.
    int occupied = 0;
    for (int r = 0; r < read.mapRows; ++r)
        for (int c = 0; c < read.mapCols; ++c) occupied += read.cell(c, r)->occupied;
    EXPECT_EQ(occupied, int(placed.size()));
    for (const Placed& p : placed) {
        const _map_cell_info* cell = read.cell(p.column, p.row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->tileId, p.obstacle) << p.column << "," << p.row;
        EXPECT_EQ(cell->kind, tables().GetPyItemInfo(p.obstacle)->blockType);
    }

    // The stage's map is the drawn one.
    writeWritableCsv("map.csv", "id,scene,file\n1101,1,edited.txt,\n");
    FileUtils::getInstance()->createDirectory(writable + "data/map");
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(text, writable + "data/map/edited.txt"));
    tables().LoadAll();
    GamePalyLayer* battle = startOffline(0, 1);
    ASSERT_TRUE(battle);
    EXPECT_EQ(battleMapId, 1101);
    EXPECT_EQ(battle->getMap().mapCols, 12);
    for (const Placed& p : placed) {
        BlockSprite* block = battle->findBlock(p.column, p.row);
        ASSERT_TRUE(block) << p.column << "," << p.row;
        EXPECT_EQ(block->_obstacleId, p.obstacle);
        EXPECT_EQ(block->_column, p.column);
        EXPECT_EQ(block->_row, p.row);
    }
    // Cell (3, 3) is the right-hand neighbour of the block at (2, 3).
    EXPECT_EQ(battle->findBlock(3, 3), nullptr) << "nothing where nothing was placed";
    harness->step(120);
    EXPECT_FALSE(battle->hasBattleEnded());
    EXPECT_TRUE(battle->findBlock(5, 5)) << "the blocks stand while the battle runs";
}
