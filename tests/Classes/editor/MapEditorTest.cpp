// The map editor: the map text it writes, taps that place and remove obstacles (and the taps
// that must not), tap against drag, the scroll bounds, the palettes by scene kind, the upload's
// frame and answer, the preview, and snapshots of a drawn map and of its preview.
#include <gtest/gtest.h>

#include <SDL.h>

#include "DispatchTable.h"
#include "Game.pb.h"
#include "HeadlessRenderer.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "ScreenTest.h"
#include "SnapshotCompare.h"
#include "common/MapCell.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "editor/CreateMapCtrlLayer.h"
#include "editor/CreateMapLayer.h"
#include "shell/MessageDialogLayer.h"
#include "editor/EditorScenes.h"
#include "editor/MapEditorGrid.h"
#include "editor/MapItemLayer.h"
#include "net/GameGlobals.h"
#include "net/_NetPacketInfo.h"
#include "shell/EventLayer.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDispatcher.h"
#include "shell/SceneRegistry.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
// The sample tables: scenes 1 (kind 1, "scene_meadow"), 3 (kind 2), 5 (kind 3); sizes 1 (12 x 10),
// 2 (16 x 12), 3 (20 x 16), 4 (26 x 26); obstacles 1 to 12, of which only 8 is kind 3's alone.
constexpr int kWall = 1, kCrate = 2, kIce = 8;

// Builds the body of a map text, count lines of columns items each. Every item keeps its trailing
// comma, the last one too, so rows(2, 1) gives "000,000," and a newline.
std::string rows(int columns, int count, const std::string& item = "000,")
{
    std::string line;
    for (int c = 0; c < columns; ++c) line += item;
    std::string text;
    for (int r = 0; r < count; ++r) text += line + "\n";
    return text;
}

// Opens the editor the way the registry builds it and finds its two layers by tag in the running
// scene. The finders look afresh on each call, so they give null once the editor's scene has been
// replaced.
class MapEditorTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        registerEditorScenes();
        EventLayer::installDispatcher(&gameDispatchTable());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the director is reset while the dispatcher is still installed, and
        // the base fixture goes last.
        HeadlessDirector::reset();
        EventLayer::installDispatcher(nullptr);
        ScreenTest::TearDown();
    }
    static CreateMapLayer* openEditor()
    {
        HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenMapEditor));
        return canvas();
    }
    static CreateMapLayer* canvas() { return screenByTag<CreateMapLayer>(kScreenMapEditor); }
    static CreateMapCtrlLayer* panel() { return screenByTag<CreateMapCtrlLayer>(kTagMapEditorPanel); }
    // The side of a cell in canvas points. It is computed on each call because uiScale is a global
    // that follows the frame size, and the snapshot test uses another frame.
    static float c() { return kMapCellSize * uiScale; }
    // The window point over a cell's centre.
    static Vec2 cellPoint(int column, int row)
    {
        // Goes through the canvas's own transform, so the result is right only for the scroll
        // position at the time of the call. Fetch it after moving the canvas, not before.
        return canvas()->convertToWorldSpace(Vec2((float(column) + 0.5f) * c(), (float(row) + 0.5f) * c()));
    }
    // A press, two moves and a release. The points are given with y upwards while touchMoved takes
    // window coordinates with y downwards, hence convertToUI for the moves. Splitting the way in
    // two makes the canvas add up several steps, and a zero distance still sends both moves.
    static void dragBy(const Vec2& from, const Vec2& by)
    {
        touchBeganAt(from);
        const Vec2 mid = Director::getInstance()->convertToUI(from + by / 2);
        HeadlessDirector::touchMoved(1, mid.x, mid.y);
        const Vec2 end = Director::getInstance()->convertToUI(from + by);
        HeadlessDirector::touchMoved(1, end.x, end.y);
        touchEndedAt(from + by);
    }
    static std::vector<int> rowIds(const MapItemLayer* palette)
    {
        std::vector<int> ids;
        for (size_t i = 0; i < palette->getItemCount(); ++i) ids.push_back(palette->getItem(i)->rowId);
        return ids;
    }
    // Gives the text of the first Label among the cell's children, or an empty string when it has
    // none.
    static std::string labelOf(const MapItemLayer* palette, size_t index)
    {
        for (Node* child : palette->getItem(index)->node->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) return label->getString();
        return "";
    }
};
} // namespace

TEST(MapEditorGrid, WritesTheMapTextTheBattleReads)
{
    MapEditorGrid grid;
    grid.clear();
    // Row 0 is the bottom of the map but the text starts with the top row. In a map 3 wide and 2
    // high, row 1 is therefore the first line, and column 1 its second item.
    ASSERT_TRUE(grid.place(1, 1, 12, 4, 220));
    EXPECT_EQ(grid.buildMapText(3, 2, "a.png"), "3,2,a.png,\n000,012,000,\n000,000,000,\n") << "the written example";

    grid.clear();
    EXPECT_EQ(grid.buildMapText(2, 1, ""), "2,1,,\n000,000,\n") << "no scene row: an empty name";
    // 255 is the largest id one byte holds, and 25, 25 is the last cell of the 26 x 26 grid, so
    // the two calls cover the upper limits and opposite corners.
    ASSERT_TRUE(grid.place(0, 0, 255, 2, 0));
    ASSERT_TRUE(grid.place(25, 25, 7, 7, 80));
    const std::string full = grid.buildMapText(26, 26, "s.png");
    EXPECT_EQ(full.substr(0, 11), "26,26,s.png");
    const size_t header = std::string("26,26,s.png,\n").size();
    // An item takes four characters, three digits and a comma, so column 25 begins 100 characters
    // into its line. The fifth character read is the newline that ends the row.
    EXPECT_EQ(full.substr(header + 25 * 4, 5), "007,\n") << "the top row first, its last column";
    // A full line is 26 * 4 + 1 = 105 characters with its newline, so the last line begins 105
    // before the end of the text.
    EXPECT_EQ(full.substr(full.size() - 26 * 4 - 1, 4), "255,") << "row 0 last, its first column";
    EXPECT_EQ(full.size(), std::string("26,26,s.png,\n").size() + 26 * (26 * 4 + 1));
    EXPECT_EQ(grid.buildMapText(40, 30, "s.png").substr(0, 12), "26,26,s.png,") << "never more than the grid";

    // A cell is one byte: an id that does not fit, and a cell off the grid, are refused.
    EXPECT_FALSE(grid.place(1, 1, 256, 1, 0));
    EXPECT_FALSE(grid.place(1, 1, 0, 1, 0));
    EXPECT_FALSE(grid.place(26, 0, 3, 1, 0));
    EXPECT_FALSE(grid.place(0, -1, 3, 1, 0));
    // clear() had already removed the obstacle placed here at the start, so an empty cell shows
    // that the two refused ids wrote nothing.
    EXPECT_TRUE(grid.isEmpty(1, 1));
    const MapEditorGrid::Cell* cell = grid.cell(25, 25);
    ASSERT_TRUE(cell);
    // The kind is stored twice and the two copies have to agree. Id and kind are both 7 here; the
    // tap test, with id 1 and kind 2, tells tileCode and kind apart.
    EXPECT_EQ(cell->kind, 7);
    EXPECT_EQ(cell->kindCopy, 7);
    EXPECT_EQ(cell->tileCode, 7);
    EXPECT_EQ(cell->value, 80);
}

TEST_F(MapEditorTest, AFreshEditorWritesAnEmptySixteenByTwelveMapOfSceneOne)
{
    editedMapId = 1101;
    // A leftover player is put in the room before the editor opens, so that the clearing can be
    // seen.
    battleRoomInfo.seats[0].playerId = 9;
    CreateMapLayer* editor = openEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(panel());
    EXPECT_EQ(battleRoomInfo.seats[0].playerId, 0) << "the editor clears the room";
    EXPECT_EQ(editor->getLocalZOrder(), 3);
    EXPECT_EQ(panel()->getLocalZOrder(), 4);
    EXPECT_EQ(editor->buildMapText(), "16,12,scene_meadow.png,\n" + rows(16, 12));
    EXPECT_EQ(editor->getSceneKind(), 1);
    EXPECT_EQ(editor->getChildrenCount(), 1u) << "only the start picture";
    EXPECT_EQ(editedMapId, 1101) << "kept while the editor is open";
}

TEST_F(MapEditorTest, TapsPlaceAndRemoveOnlyInsideTheMap)
{
    CreateMapLayer* editor = openEditor();
    editor->setupMap(CreateMapLayer::kToolSize, 1); // 12 x 10
    editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
    const float cell = c();
    struct TapCase {
        const char* what;
        Vec2 point; // in the canvas
        int column, row; // -1: nothing placed
    };
    // A cell owns its far edges: with x equal to one cell side the column is 0, one point further
    // it is 1, and the corner at 12 and 10 sides is still cell 11, 9. The near side is the odd
    // one, as points less than 1 from the left or bottom edge belong to no cell.
    const TapCase kTaps[] = {
        {"inside the first cell", Vec2(1, 1), 0, 0},
        {"a cell's far edge belongs to it", Vec2(cell, cell), 0, 0},
        {"one point past it is the next cell", Vec2(cell + 1, 2 * cell - 1), 1, 1},
        {"the map's top-right corner", Vec2(12 * cell, 10 * cell), 11, 9},
        {"the strip along the left edge has no cell", Vec2(0.5f, 40), -1, -1},
        {"the strip along the bottom edge has no cell", Vec2(40, 0), -1, -1},
        {"left of the map", Vec2(-5, 40), -1, -1},
        {"right of the map", Vec2(12 * cell + 1, 40), -1, -1},
        {"above the map", Vec2(40, 10 * cell + 1), -1, -1},
    };
    for (const TapCase& t : kTaps) {
        editor->setupMap(CreateMapLayer::kToolSize, 1); // an empty grid for each
        editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
        EXPECT_EQ(editor->tapCanvasPoint(t.point), t.column >= 0) << t.what;
        int placed = 0;
        // Counts the whole 26 x 26 grid and not only the 12 x 10 map, so an obstacle stored
        // outside the map would be noticed too.
        for (int r = 0; r < 26; ++r)
            for (int col = 0; col < 26; ++col) placed += editor->getGrid().isEmpty(col, r) ? 0 : 1;
        EXPECT_EQ(placed, t.column >= 0 ? 1 : 0) << t.what;
        if (t.column < 0) continue;
        const MapEditorGrid::Cell* placedCell = editor->getGrid().cell(t.column, t.row);
        EXPECT_EQ(placedCell->tileCode, kWall) << t.what;
        EXPECT_EQ(placedCell->kind, 2) << t.what;
        Node* picture = editor->obstacleAt(t.column, t.row);
        ASSERT_TRUE(picture) << t.what;
        // The tag numbers the cells row by row using the current map width, from 10000 up: cell
        // 11, 9 gets 11 + 12 * 9 + 10000 = 10119. A width other than the map's would give two
        // cells the same tag.
        EXPECT_EQ(picture->getTag(), t.column + 12 * t.row + 10000);
        // Lower rows get the higher order and are drawn in front of the rows behind them: row 0
        // has 11 and row 9 has 2.
        EXPECT_EQ(picture->getLocalZOrder(), 10 - t.row + 1);
        EXPECT_EQ(picture->getPosition(), Vec2(float(t.column) * cell, float(t.row) * cell));
    }

    // An occupied cell keeps its first obstacle; the delete tool empties it; on an empty cell
    // it changes nothing.
    editor->setupMap(CreateMapLayer::kToolSize, 1);
    editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
    editor->tapCanvasPoint(Vec2(40, 40));
    editor->setupMap(CreateMapLayer::kToolObstacle, kCrate);
    EXPECT_FALSE(editor->tapCanvasPoint(Vec2(40, 40)));
    EXPECT_EQ(editor->getGrid().cell(0, 0)->tileCode, kWall);
    // Id 0 as the obstacle tool means delete. It cannot clash with an obstacle, since the grid
    // refuses to place id 0.
    editor->setupMap(CreateMapLayer::kToolObstacle, 0);
    editor->tapCanvasPoint(Vec2(40, 40));
    EXPECT_TRUE(editor->getGrid().isEmpty(0, 0));
    EXPECT_EQ(editor->obstacleAt(0, 0), nullptr);
    editor->tapCanvasPoint(Vec2(40, 40));
    EXPECT_TRUE(editor->getGrid().isEmpty(0, 0));

    // With a scene or a size as the tool a tap does nothing.
    for (int kind : {CreateMapLayer::kToolScene, CreateMapLayer::kToolSize}) {
        editor->setupMap(kind, 1);
        EXPECT_FALSE(editor->tapCanvasPoint(Vec2(40, 40))) << kind;
        EXPECT_TRUE(editor->getGrid().isEmpty(0, 0)) << kind;
    }
}

TEST_F(MapEditorTest, SceneAndSizeChoicesLayTilesAndEmptyTheGrid)
{
    CreateMapLayer* editor = openEditor();
    editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
    editor->tapCanvasPoint(Vec2(40, 40));
    editor->setupMap(CreateMapLayer::kToolScene, 3);
    EXPECT_EQ(editor->getSceneKind(), 2);
    EXPECT_EQ(editor->buildMapText(), "16,12,scene_canyon.png,\n" + rows(16, 12)) << "a new scene empties the grid";
    // Choosing a scene is enough to lay tiles, 16 * 12 = 192 of them, though no size was chosen
    // yet. The exact count also shows that the obstacle's picture left together with its grid
    // entry.
    EXPECT_EQ(editor->getChildrenCount(), 16u * 12u) << "the default size's tiles, no start picture";

    editor->setupMap(CreateMapLayer::kToolSize, 3); // 20 x 16
    EXPECT_EQ(editor->getMapWidth(), 20);
    EXPECT_EQ(editor->getChildrenCount(), 20u * 16u);
    editor->setupMap(CreateMapLayer::kToolScene, 1);
    EXPECT_EQ(editor->getChildrenCount(), 20u * 16u) << "the chosen size's tiles";

    editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
    editor->tapCanvasPoint(Vec2(40, 40));
    // An unknown row is still remembered as the chosen id and still empties the grid, but width
    // and height keep the 20 x 16 of row 3.
    editor->setupMap(CreateMapLayer::kToolSize, 99); // no such row
    EXPECT_EQ(editor->getSizeId(), 99);
    EXPECT_EQ(editor->getMapWidth(), 20);
    EXPECT_EQ(editor->getMapHeight(), 16);
    EXPECT_TRUE(editor->getGrid().isEmpty(0, 0)) << "the grid is emptied all the same";
    EXPECT_EQ(editor->getChildrenCount(), 20u * 16u) << "the tiles stay, the emptied cell's obstacle goes";

    // A size row larger than the grid is cut to 26 x 26.
    writeWritableCsv("scene_size.csv", "id,width,height\n1,40,30,\n2,0,5,\n");
    // The new file counts only after this reload, for which 0 means success. Row 1 is now too
    // large in both directions and row 2 has no width at all.
    ASSERT_EQ(tables().LoadSceneSizeFile(), 0);
    editor->setupMap(CreateMapLayer::kToolSize, 1);
    EXPECT_EQ(editor->getMapWidth(), 26);
    EXPECT_EQ(editor->getMapHeight(), 26);
    EXPECT_EQ(editor->buildMapText().substr(0, 6), "26,26,");
    editor->setupMap(CreateMapLayer::kToolSize, 2);
    EXPECT_EQ(editor->getMapWidth(), 1) << "a map has at least one column";
}

TEST_F(MapEditorTest, AnObstacleIdACellCannotHoldIsRefusedWithAMessage)
{
    writeWritableCsv("obstacle.csv", "id,name\n" + csvRow(300, {{1, "big"}, {6, "2"}, {13, "blk_1"}, {14, "blk_1_icon"}}) +
                                         csvRow(44, {{1, "small"}, {6, "1"}, {13, "blk_2"}, {14, "blk_2_icon"}}));
    ASSERT_EQ(tables().LoadPyItemFile(), 0);
    CreateMapLayer* editor = openEditor();
    // 300 cut down to one byte is 300 - 256 = 44, which is why the table also has a row 44.
    // Choosing 44 first gives the tool a valid value that the refused choice must leave alone.
    editor->setupMap(CreateMapLayer::kToolObstacle, 44);
    editor->setupMap(CreateMapLayer::kToolObstacle, 300);
    EXPECT_EQ(editor->getToolId(), 44) << "the tool stays what it was";
    ASSERT_TRUE(editor->getMessageBox());
    EXPECT_EQ(editor->getMessageText(), getLocalizedText("MapObstacleTooLarge"));
    EXPECT_TRUE(editor->tapCanvasPoint(Vec2(40, 40)));
    EXPECT_EQ(editor->getGrid().cell(0, 0)->tileCode, 44) << "never obstacle 44 in the place of 300";
}

TEST_F(MapEditorTest, ATapPlacesADragOnlyScrolls)
{
    CreateMapLayer* editor = openEditor();
    editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
    struct TouchCase {
        const char* what;
        Vec2 move;
        bool placed;
    };
    // The limit is ten points on either axis: nine both ways is still a tap, while ten on one axis
    // alone already makes it a drag.
    const TouchCase kCases[] = {
        {"still", Vec2(0, 0), true},
        {"nine points both ways", Vec2(9, -9), true},
        {"ten points across", Vec2(10, 0), false},
        {"ten points up", Vec2(0, 10), false},
        {"a long drag", Vec2(-200, -150), false},
    };
    for (const TouchCase& t : kCases) {
        editor->setupMap(CreateMapLayer::kToolSize, 2);
        // The canvas keeps its scroll from the case before, so it goes back to the origin before
        // cellPoint works out where to press.
        editor->setPosition(Vec2::ZERO);
        editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
        dragBy(cellPoint(4, 4), t.move);
        // Any of three cells counts, so this tells only whether the touch placed something, not
        // exactly where.
        EXPECT_EQ(!editor->getGrid().isEmpty(4, 4) || !editor->getGrid().isEmpty(3, 3) ||
                      !editor->getGrid().isEmpty(4, 3),
                  t.placed)
            << t.what;
        // The canvas moves even for a touch that ends as a tap: the nine-point case places its
        // obstacle and also leaves the canvas at 9, -9.
        EXPECT_EQ(editor->getPosition(), (Vec2(0, 0) + t.move)) << t.what << ": the canvas follows the finger";
    }
}

TEST_F(MapEditorTest, ScrollingStopsWhereAMapEdgeReachesTheScreenCentre)
{
    CreateMapLayer* editor = openEditor();
    editor->setupMap(CreateMapLayer::kToolSize, 2); // 16 x 12
    const Size win = Director::getInstance()->getWinSize();
    const float mapW = 16 * c(), mapH = 12 * c();
    struct ScrollCase {
        Vec2 from, delta, to;
    };
    // With 76-point cells on a 1136 x 640 window the map is 1216 x 912, so x may run from 568 -
    // 1216 = -648 to 568 and y from 320 - 912 = -592 to 320. The last case starts at the x limit
    // and shows that each axis is stopped by itself: x stays while y still moves.
    const ScrollCase kCases[] = {
        {Vec2(0, 0), Vec2(-100, -50), Vec2(-100, -50)},
        {Vec2(0, 0), Vec2(5000, 5000), Vec2(win.width / 2, win.height / 2)},
        {Vec2(0, 0), Vec2(-5000, -5000), Vec2(win.width / 2 - mapW, win.height / 2 - mapH)},
        {Vec2(win.width / 2, 0), Vec2(1, -1), Vec2(win.width / 2, -1)},
    };
    for (const ScrollCase& s : kCases) {
        editor->setPosition(s.from);
        editor->scrollMap(s.delta);
        EXPECT_EQ(editor->getPosition(), s.to) << s.delta.x << "," << s.delta.y;
    }
}

TEST_F(MapEditorTest, ThePalettesOfferTheScenesTheSizesAndTheSceneKindsObstacles)
{
    openEditor();
    CreateMapCtrlLayer* p = panel();
    ASSERT_TRUE(p);
    EXPECT_EQ(rowIds(p->getScenePalette()), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(labelOf(p->getScenePalette(), 1), "赤岩谷");
    EXPECT_EQ(rowIds(p->getSizePalette()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(labelOf(p->getSizePalette(), 0), "12X10");
    EXPECT_EQ(labelOf(p->getSizePalette(), 3), "26X26");
    // Obstacle 8 is left out because it belongs to scene kind 3 alone. From there on a cell's
    // index is one less than its obstacle id.
    const std::vector<int> everyScene = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    EXPECT_EQ(rowIds(p->getObstaclePalette()), everyScene) << "the delete tool, then kind 1's and every scene's";
    EXPECT_EQ(p->getObstaclePalette()->getItem(0)->node->getScale(), 0.7f);

    // Each palette kind hands its kind and the row to the canvas.
    p->getScenePalette()->chooseItem(2); // scene 5, kind 3
    EXPECT_EQ(canvas()->getSceneId(), 5);
    EXPECT_EQ(p->getSceneKind(), 3);
    std::vector<int> frost = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(rowIds(p->getObstaclePalette()), frost) << "refilled for the new scene kind";
    p->getSizePalette()->chooseItem(0);
    EXPECT_EQ(canvas()->getMapWidth(), 12);
    // The chosen scene and size are marked in their palettes, and only they.
    auto wordsColour = [](MapItemLayer* palette, size_t i) {
        for (Node* child : palette->getItem(i)->node->getChildren())
            if (auto* words = dynamic_cast<Label*>(child)) return words->getColor();
        return Color3B::BLACK;
    };
    EXPECT_EQ(wordsColour(p->getScenePalette(), 2), MapItemLayer::kChosenColour);
    EXPECT_EQ(wordsColour(p->getScenePalette(), 1), Color3B::WHITE);
    EXPECT_EQ(wordsColour(p->getSizePalette(), 0), MapItemLayer::kChosenColour);
    p->getSizePalette()->chooseItem(3);
    EXPECT_EQ(wordsColour(p->getSizePalette(), 0), Color3B::WHITE);
    EXPECT_EQ(wordsColour(p->getSizePalette(), 3), MapItemLayer::kChosenColour);
    p->getSizePalette()->chooseItem(0);
    // chooseItem takes an index, not an id. Index 9 is obstacle 9 only because scene 5's list
    // includes 8; in the first list the same index would be obstacle 10.
    p->getObstaclePalette()->chooseItem(9); // obstacle 9
    EXPECT_EQ(canvas()->getToolKind(), CreateMapLayer::kToolObstacle);
    EXPECT_EQ(canvas()->getToolId(), 9);
    p->getObstaclePalette()->chooseItem(99);
    EXPECT_EQ(canvas()->getToolId(), 9) << "no such cell";

    // Without the canvas in the running scene a palette cell does nothing.
    MapItemLayer* strip = p->getObstaclePalette();
    // Both nodes are retained before the canvas leaves the scene, because the scene's reference is
    // what kept it alive and its tool is read afterwards. The pointer is also taken first, since
    // canvas() finds nothing once the layer is removed. The two releases at the end balance this.
    strip->retain();
    canvas()->retain();
    CreateMapLayer* kept = canvas();
    runningScene()->removeChild(kept, false);
    strip->chooseItem(0);
    EXPECT_EQ(kept->getToolId(), 9);
    kept->release();
    strip->release();
}

TEST_F(MapEditorTest, TheTabsSlideThePalettesOutAndIn)
{
    openEditor();
    CreateMapCtrlLayer* p = panel();
    MapItemLayer* sizes = p->getSizePalette();
    EXPECT_FLOAT_EQ(sizes->getPositionX(), 70 * uiScale) << "shown at the start";
    tapAt(centreOf(p->getButton(CreateMapCtrlLayer::kActionSizeTab)));
    // A tab toggles its palette, and the position is compared only after enough steps for the
    // slide to finish.
    HeadlessDirector::step(20);
    EXPECT_FLOAT_EQ(sizes->getPositionX(), CreateMapCtrlLayer::kHiddenX);
    tapAt(centreOf(p->getButton(CreateMapCtrlLayer::kActionSizeTab)));
    HeadlessDirector::step(20);
    EXPECT_FLOAT_EQ(sizes->getPositionX(), CreateMapCtrlLayer::kShownX);
    EXPECT_FLOAT_EQ(p->getScenePalette()->getPositionX(), 70 * uiScale) << "the others stay";
}

TEST_F(MapEditorTest, KeepUploadsTheMapText)
{
    editedMapId = 1101;
    CreateMapLayer* editor = openEditor();
    // Choosing a scene or a size empties the grid, so the obstacle has to be placed after both.
    editor->setupMap(CreateMapLayer::kToolScene, 3);
    editor->setupMap(CreateMapLayer::kToolSize, 1);
    editor->setupMap(CreateMapLayer::kToolObstacle, kCrate);
    editor->tapCanvasPoint(Vec2(3 * c() + 5, 9 * c() + 5)); // column 3 of the top row
    // Throws away whatever opening the editor sent, so the count below covers the button alone.
    takeSent();
    tapAt(centreOf(panel()->getButton(CreateMapCtrlLayer::kActionKeep)));
    std::vector<SentFrame> sent = takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].msgId, ID_ProtocolCreateMap_1041);
    EXPECT_EQ(sent[0].roomId, 0);
    const std::string text = "12,10,scene_canyon.png,\n000,000,000,002,000,000,000,000,000,000,000,000,\n" + rows(12, 9);
    com::Qandorix::protocol::game::ProtocolCreateMap_1041 request;
    ASSERT_TRUE(ProtocolCodec::Parse(sent[0].body, &request));
    // The sent value is the kind of scene 3, which is 2, and not the scene's id.
    EXPECT_EQ(request.field1(), 2) << "the scene kind";
    EXPECT_EQ(request.field2(), "abc");
    EXPECT_EQ(request.field3(), 1101);
    EXPECT_EQ(request.field4(), text);
    EXPECT_EQ(dumpWireFields(sent[0].body).substr(0, 19), "1:2 2:\"abc\" 3:1101 ") << "fields in order";
    EXPECT_EQ(editor->getMessageBox(), nullptr) << "no waiting box, no text";

    closeConnections();
    EXPECT_EQ(panel()->uploadMap(), -1);
    EXPECT_TRUE(takeSent().empty()) << "nothing while the game connection is closed";
}

TEST_F(MapEditorTest, TheUploadsAnswerShowsOnTheEditor)
{
    CreateMapLayer* editor = openEditor();
    struct AnswerCase {
        int result;
        const char* key;
    };
    for (const AnswerCase& a : {AnswerCase{0, "SuccessfulOperation"}, AnswerCase{2, "OperationFailed"}}) {
        com::Qandorix::protocol::game::ProtocolCreateMapAck_1042 ack;
        ack.set_field1(a.result);
        _NetPacketInfo record;
        record.msgId = ID_ProtocolCreateMapAck_1042;
        ASSERT_TRUE(ProtocolCodec::Serialize(ack, &record.body));
        // The answer travels as a serialized record through the dispatch table, so the message
        // id's registration and the parsing are tested along with the editor's reaction.
        gameDispatchTable().dispatch(record);
        ASSERT_TRUE(editor->getMessageBox()) << a.key;
        EXPECT_EQ(editor->getMessageText(), getLocalizedText(a.key));
        // Over the panel and its palettes, not under them.
        ASSERT_TRUE(panel());
        // The box hangs on the scene rather than on the canvas. As a child of the canvas it would
        // share the canvas's order, which is below the panel, and would scroll and scale with the
        // map.
        EXPECT_EQ(editor->getMessageBox()->getParent(), runningScene());
        EXPECT_GT(editor->getMessageBox()->getLocalZOrder(), panel()->getLocalZOrder());
        // Closed and stepped before the next answer, so that the second round does not find the
        // first round's box.
        editor->closeMessageDialog();
        HeadlessDirector::step(20);
    }
}

TEST_F(MapEditorTest, PreviewFitsTheMapIntoTheWindowAboveThePanel)
{
    struct FitCase {
        int sizeId;
        float expected; // at uiScale 1 on 1136 x 640
    };
    CreateMapLayer* editor = openEditor();
    // The scale is the smaller of window width over map width and window height over map height.
    // For 16 x 12 that is 1136 / 1216 = 0.934 against 640 / 912 = 0.702, and the height gives the
    // smaller value in the other two cases as well.
    const FitCase kCases[] = {
        {2, 640.0f / (12 * 76)},  // 16 x 12: the height decides
        {1, 640.0f / (10 * 76)},  // 12 x 10
        {4, 640.0f / (26 * 76)},  // 26 x 26
    };
    for (const FitCase& f : kCases) {
        editor->setupMap(CreateMapLayer::kToolSize, f.sizeId);
        EXPECT_NEAR(editor->previewScale(), f.expected, 1e-5f) << f.sizeId;
    }
    editor->setupMap(CreateMapLayer::kToolSize, 2);
    editor->scrollMap(Vec2(-150, -120)); // a scrolled map is fitted whole all the same
    const Vec2 scrolled = editor->getPosition();
    tapAt(centreOf(panel()->getButton(CreateMapCtrlLayer::kActionPreview)));
    EXPECT_NEAR(editor->getScale(), 640.0f / (12 * 76), 1e-5f);
    EXPECT_EQ(editor->getLocalZOrder(), CreateMapLayer::kPreviewZ);
    const Size win = Director::getInstance()->getWinSize();
    // The map's two opposite corners are followed to the window: the heights must meet its bottom
    // and top, and x values that add up to the window width mean equal margins, here about 141 and
    // 995 of 1136.
    const Vec2 low = editor->convertToWorldSpace(Vec2::ZERO);
    const Vec2 high = editor->convertToWorldSpace(Vec2(16 * c(), 12 * c()));
    EXPECT_NEAR(low.y, 0, 0.5f);
    EXPECT_NEAR(high.y, win.height, 0.5f);
    EXPECT_NEAR(low.x + high.x, win.width, 0.5f) << "centred";
    // The same button ends the preview, so the panel must still get the tap while the canvas has
    // its preview order.
    tapAt(centreOf(panel()->getButton(CreateMapCtrlLayer::kActionPreview)));
    EXPECT_EQ(editor->getScale(), 1.0f);
    EXPECT_EQ(editor->getLocalZOrder(), CreateMapLayer::kCanvasZ);
    EXPECT_EQ(editor->getPosition(), scrolled) << "the scroll comes back";
}

TEST_F(MapEditorTest, CloseReturnsToTheTownAndForgetsTheEditedMap)
{
    editedMapId = 1101;
    openEditor();
    tapAt(centreOf(panel()->getButton(CreateMapCtrlLayer::kActionClose)));
    // The tap only asks for the switch. The town replaces the editor during the following steps,
    // which is why the canvas is looked for after them.
    ASSERT_TRUE(TransitionLoadingLayer::isSwitchPending());
    HeadlessDirector::step(3);
    EXPECT_EQ(canvas(), nullptr);
    EXPECT_EQ(editedMapId, 0);
}

TEST_F(MapEditorTest, Snapshots)
{
    // The frame size is set before the scene is created, as the layout depends on the scale, and
    // it matches the renderer's size.
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    renderer.show(SceneRegistry::getInstance().createScene(kScreenMapEditor));
    CreateMapLayer* editor = canvas();
    ASSERT_TRUE(editor);
    editor->setupMap(CreateMapLayer::kToolSize, 1);
    editor->setupMap(CreateMapLayer::kToolScene, 1);
    // Column and row pairs, with row 0 at the bottom. They are placed after the size and scene
    // choices, which would have emptied the grid.
    const std::pair<int, int> walls[] = {{0, 7}, {1, 7}, {2, 7}, {5, 5}, {6, 5}, {11, 0}};
    editor->setupMap(CreateMapLayer::kToolObstacle, kWall);
    for (const auto& w : walls) editor->tapCanvasPoint(Vec2((float(w.first) + 0.5f) * c(), (float(w.second) + 0.5f) * c()));
    editor->setupMap(CreateMapLayer::kToolObstacle, kCrate);
    editor->tapCanvasPoint(Vec2(3.5f * c(), 2.5f * c()));
    renderer.step(30);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/map_editor.png"), 8, 80);
    // Each captured frame is freed here by the test once compared; the result keeps its own match
    // flag and report for the check that follows.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;

    editor->togglePreview();
    // The preview is captured from the same editor, so it must show the obstacles placed above,
    // only scaled to fit.
    renderer.step(2);
    frame = renderer.frame();
    r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/map_editor_preview.png"), 8, 80);
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
