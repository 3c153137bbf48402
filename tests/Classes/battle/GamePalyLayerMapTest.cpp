// The battlefield: the map file through the layer, the music, depths, cells, the edges and the
// camera.
#include <fstream>

#include "BattleTestKit.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Checks the battlefield's geometry against small tables of positions and results, and loads
// made-up map files into a battle that is already running. Map rows are written to the writable
// folder and take effect once the tables are loaded again. A map that fails to load must leave the
// current grid alone, so column and row counts are taken beforehand and compared afterwards.
// Expected positions are built from the cell size and the map's size, and what depends on the
// viewer's side is tested from both teams.
USING_NS_CC;

namespace {

// The folder is made first, since an ofstream creates no folders. The path needs a slash, or the
// whole of it would be taken as the folder. Binary mode keeps the line ends as written.
void writeFile(const std::string& path, const std::string& text)
{
    FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST_F(BattleTest, TheMapsSceneChoosesTheMusicEvenWhenItsFileIsMissing)
{
    startOffline();
    const int columns = layer()->getMap().mapCols;
    EXPECT_EQ(layer()->getMusicId(), 9004) << "the stage's map is of scene 1";
    EXPECT_NE(audio->currentMusic().find("music_meadow"), std::string::npos);
    // None of the named files exists, so only the scene column can decide the music.
    writeWritableCsv("map.csv", "id,scene,file\n"
                                "1,2,missing.txt,\n2,5,missing.txt,\n3,3,missing.txt,\n4,8,missing.txt,\n"
                                "5,-1,missing.txt,\n6,7,missing.txt,\n");
    tables().LoadAll();
    // Indexed by map id, with entry 0 unused. Scenes 5 and 7 share 9203, while 3, 8 and the
    // unknown -1 give 9202.
    const int expected[] = {0, 9004, 9203, 9202, 9202, 9202, 9203};
    for (int id = 1; id <= 6; ++id) {
        layer()->loadMapFile(id);
        EXPECT_EQ(layer()->getMusicId(), expected[id]) << "map " << id;
    }
    EXPECT_EQ(layer()->getMap().mapCols, columns) << "a map file that cannot be opened changes no grid";
}

TEST_F(BattleTest, AMapFileThatDoesNotFitTheGridIsRefusedWithOneLine)
{
    startOffline();
    const int columns = layer()->getMap().mapCols, rows = layer()->getMap().mapRows;
    writeWritableCsv("map.csv", "id,scene,file\n1,1,wide.txt,\n2,1,long.txt,\n");
    // The header says 40 by 12 but only one short row follows; the second file says 2 by 2 and
    // goes on with a row of 2097152 characters.
    writeFile(writable + "data/map/wide.txt", "40,12,bg,\n001,\n");
    writeFile(writable + "data/map/long.txt", "2,2,bg,\n" + std::string(2 << 20, '1') + "\n");
    tables().LoadAll();
    log.clear();
    layer()->loadMapFile(1);
    // The log is not cleared between the two loads, so 1 and then 2 means one line for each
    // refused file.
    EXPECT_EQ(log.count("map refused"), 1) << log.text();
    layer()->loadMapFile(2);
    EXPECT_EQ(log.count("map refused"), 2) << log.text();
    EXPECT_EQ(layer()->getMap().mapCols, columns);
    EXPECT_EQ(layer()->getMap().mapRows, rows);
}

TEST_F(BattleTest, DepthsFollowTheRowsFromTheViewersSide)
{
    startOffline();
    ASSERT_EQ(layer()->getOwnTeam(), 1);
    const int rows = layer()->getMap().mapRows;
    const float s = cell();
    struct Case {
        float y;
        int depth, upDepth, downDepth;
    };
    // For team 1 the depth falls as y grows, and a position exactly on a row border still counts
    // to the row below. With 12 rows the depths are 9, 8 and 11. Direction 4 lies one lower,
    // direction 5 equal.
    const Case team1[] = {
        {2 * s, rows - 3, rows - 4, rows - 3},
        {2 * s + 1, rows - 4, rows - 5, rows - 4},
        {0, rows - 1, rows - 2, rows - 1},
    };
    for (const Case& c : team1) {
        EXPECT_EQ(layer()->getDepthForPosition(Vec2(10, c.y)), c.depth) << c.y;
        EXPECT_EQ(layer()->getProjectileDepth(Vec2(10, c.y), 4), c.upDepth) << c.y;
        EXPECT_EQ(layer()->getProjectileDepth(Vec2(10, c.y), 5), c.downDepth) << c.y;
    }

    restartHarness();
    // The own player sits in seat 4 this time, which gives team 0, the other viewing side.
    startRoom(kGameTypePvpRoom, 1, {{4, kOwnId, 1, 3, 8}, {0, 6001, 2, 3, 1}}, 4, 4);
    ASSERT_EQ(layer()->getOwnTeam(), 0);
    // Here the depth grows with y and is the row index less one, so y = 0 gives -1. Now direction
    // 4 keeps the depth and direction 5 lies one lower, the reverse of team 1.
    const Case team0[] = {
        {2 * s, 1, 1, 0},
        {2 * s + 1, 1, 1, 0},
        {0, -1, -1, -2},
    };
    for (const Case& c : team0) {
        EXPECT_EQ(layer()->getDepthForPosition(Vec2(10, c.y)), c.depth) << c.y;
        EXPECT_EQ(layer()->getProjectileDepth(Vec2(10, c.y), 4), c.upDepth) << c.y;
        EXPECT_EQ(layer()->getProjectileDepth(Vec2(10, c.y), 5), c.downDepth) << c.y;
    }
}

TEST_F(BattleTest, PositionsSnapToCellCentresAndTanksStayOnTheMap)
{
    startOffline();
    const float s = cell(), mapW = layer()->mapWidth(), mapH = layer()->mapHeight();
    // One unit past the third border is column 3, one unit short of the second is row 1; half a
    // cell is added to each.
    EXPECT_EQ(layer()->snapToCellCentre(Vec2(s * 3 + 1, s * 2 - 1)), Vec2(s * 3.5f, s * 1.5f));
    struct Case {
        Vec2 at, expected;
    };
    // Only the coordinate that is outside moves, to half a cell inside the map. The last case lies
    // exactly on the border and stays where it is.
    const Case cases[] = {
        {Vec2(-1, 100), Vec2(s / 2, 100)},
        {Vec2(mapW + 1, 100), Vec2(mapW - s / 2, 100)},
        {Vec2(100, -5), Vec2(100, s / 2)},
        {Vec2(100, mapH + 3), Vec2(100, mapH - s / 2)},
        {Vec2(mapW, mapH), Vec2(mapW, mapH)},
    };
    TankSprite* own = layer()->getOwnTank();
    for (const Case& c : cases) {
        own->setPosition(c.at);
        layer()->clampToMap(own);
        EXPECT_EQ(own->getPosition(), c.expected) << c.at.x << "," << c.at.y;
    }
}

TEST_F(BattleTest, TheMapIsFencedByFourEdgesThatReportTheirContacts)
{
    startOffline();
    int edges = 0;
    for (Node* child : layer()->getChildren()) {
        // The edges are known by node tag 19 among all children of the layer; the body's own tag,
        // checked below, is a different value.
        if (child->getTag() != 19) continue;
        ++edges;
        PhysicsBody* body = child->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getTag(), 1) << "the battle layer's tag";
        EXPECT_EQ(body->getCategoryBitmask(), 19);
        // Cocos2d-x reports a contact only if each body's category meets the other's contact mask,
        // so a change to either number can silence the edges.
        EXPECT_EQ(body->getContactTestBitmask(), 27);
        EXPECT_FALSE(body->isDynamic());
    }
    EXPECT_EQ(edges, 4);
}

TEST_F(BattleTest, TheCameraKeepsANarrowMapAgainstTheLeftAndFollowsTheTankUpAndDown)
{
    useOpenMap(1101, 14, 12); // the stage's map of 16 columns made narrower than the window
    startOffline();
    const Size win = Director::getInstance()->getWinSize();
    const float mapW = layer()->mapWidth(), mapH = layer()->mapHeight();
    ASSERT_LT(mapW, win.width) << "the map is narrower than the window";
    TankSprite* own = layer()->getOwnTank();
    for (float x : {0.0f, mapW / 2, mapW}) {
        own->setPosition(Vec2(x, mapH - 10));
        harness->step(1);
        EXPECT_FLOAT_EQ(layer()->getPositionX(), win.width - mapW) << "whatever the tank does";
        // With a window 640 high, a map of 720 and the tank at 710, following would give -390, and
        // the limit holds it at -80.
        EXPECT_FLOAT_EQ(layer()->getPositionY(), std::max(win.height - mapH, std::min(0.0f, win.height / 2 - own->getPositionY())));
    }
    EXPECT_EQ(layer()->getCameraPosition(), layer()->getPosition());
}

TEST_F(BattleTest, TheUpperSideSeesTheMapTurned)
{
    startRoom(kGameTypePvpRoom, 1, {{4, kOwnId, 1, 3, 8}, {0, 6001, 2, 3, 1}}, 4, 4);
    EXPECT_FLOAT_EQ(layer()->getRotation(), 180);
    // The layer's half turn and the tank's own add up to a full one, so tanks stand upright on the
    // screen.
    for (TankSprite* tank : layer()->getPlayerTanks()) EXPECT_FLOAT_EQ(tank->getRotation(), 180);
}
