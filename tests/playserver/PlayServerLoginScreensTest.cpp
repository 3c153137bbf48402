// The road into the game through the client's own screens and dispatcher against the real play
// server over loopback, by touch: the update-server choice and the resource update from the
// server's bundle, one-key registration on the login form, the account login it leads to, the
// server panel, the game login (no role yet), the role screen's request, the town, and from it
// the PvE world map and the fight of the first stage, following the new player's guide. The scripted player plays the battle: won,
// its report and the reward the server stores, the result screen and the way back to the town,
// then the server restarted and a second log-in that finds the progress kept; or lost, and
// nothing stored.
#include <gtest/gtest.h>

#include <cstring>

#include "../Classes/login/StartupTestKit.h"
#include "ServerRoadTestKit.h"
#include "BattleRoadKit.h"
#include "PlayServerTestKit.h"
#include "TownTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultLayer.h"
#include "shell/ButtonSprite.h"
#include "login/CreateRoleLayer.h"
#include "shell/DialogLayer.h"
#include "entities/QZSprite.h"
#include "lobby/PveSelectLayer.h"
#include "net/GameGlobals.h"
#include "shell/CellListCtronller.h"
#include "tables/BattleRoomInfo.h"
#include "shell/GuideLayer.h"
#include "shell/GuideGlobals.h"
#include "MapService.h"
#include "MapTextReader.h"
#include "PlayDatabase.h"
#include "common/MapCell.h"
#include "common/ScreenScale.h"
#include "editor/CreateMapCtrlLayer.h"
#include "editor/CreateMapLayer.h"
#include "editor/EditorScenes.h"
#include "editor/MapItemLayer.h"
#include "shell/LocalizedText.h"

USING_NS_CC;

namespace {
class PlayServerLoginScreens : public ServerRoadTest {
protected:
    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerBattleScenes();
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
        useBattleSources(5);
        UpdateSettings settings;
        settings.port = server->port(ServiceKind::Update);
        StratGameLayer::setUpdateSettings(settings);
        useDownloadList("1,1,127.0.0.1," + std::to_string(server->port(ServiceKind::Account)) +
                        ",Local,http://127.0.0.1/update,\n");
    }
    void TearDown() override
    {
        putBackBattleSources();
        resetNetwork();
        server.reset();
        FeatureWindowRegistry::getInstance().clear();
        ServerRoadTest::TearDown();
    }
    // From the first screen to the town of a new role of this name: the update, one-key
    // registration, the server panel and the role screen.
    void registerANewPlayer(const std::string& name)
    {
        HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenServerSelection));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenLogin; }, 3000)) << log.text();
        EXPECT_TRUE(updatetest::exists(writable + "data/csv/hero.csv")) << "the bundle's tables came from the server";
        EXPECT_TRUE(updatetest::exists(writable + "data/time.csv"));
        EXPECT_EQ(accountServerPort.load(), server->port(ServiceKind::Account)) << "the update row's account server";
        useThisGameServer();

        UserLoginLayer* s = screen();
        ASSERT_TRUE(s);
        tapAt(centreOf(s->getEnterButton()));
        ASSERT_TRUE(s->getLoginDialog());
        ButtonSprite* oneKey = nullptr;
        for (ButtonSprite* b : s->getLoginDialog()->getButtons())
            if (b->getActionId() == LoginDialogLayer::kActionOneKey) oneKey = b;
        ASSERT_TRUE(oneKey);
        tapAt(centreOf(oneKey));

        ASSERT_TRUE(stepUntil([&] { return s->getServerPanel() != nullptr; }, 3000)) << log.text();
        const std::string issued = tables().GetGameSaveValue("UserName");
        EXPECT_EQ(issued.size(), 10u);
        EXPECT_EQ(issued[0], 'p');
        EXPECT_EQ(tables().GetGameSaveValue("UserPass").size(), 10u);
        EXPECT_EQ(accountLoggedIn.load(), 1);
        EXPECT_GE(std::strlen(openId), 32u);

        ASSERT_TRUE(enterGameByTouch());
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenRoleCreation; }, 3000))
            << log.text();
        auto* role = screenByTag<CreateRoleLayer>(kScreenRoleCreation);
        ASSERT_TRUE(role);
        role->getNameBox()->setText(name.c_str());
        tapAt(centreOf(role->getButton(CreateRoleLayer::kActionFemale)));
        tapAt(centreOf(role->getButton(CreateRoleLayer::kActionEnter)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 3000)) << log.text();
        EXPECT_EQ(playerInfo.getName(), name);
        EXPECT_GT(playerInfo.playerId, 0);
        EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueLevel], 1);
        EXPECT_EQ(playerInfo.heroId, 100001);
        EXPECT_FALSE(log.contains(tables().GetGameSaveValue("UserPass")));
    }

};
} // namespace

namespace {
// Backpack slots holding an item (kind 3).
int itemSlots()
{
    int n = 0;
    for (const _PlayerProductInfo& p : playerInfo.products) n += p.productId != 0 && p.kind == 3 ? 1 : 0;
    return n;
}
} // namespace

TEST_F(PlayServerLoginScreens, FromTheFirstScreenThroughTheTownAndAStageWonToAPlayerKeptOverARestart)
{
    registerANewPlayer("Scout");
    if (HasFatalFailure()) return;
    auto* overlay = screenByTag<MainMenuExtLayer>(kTagTownOverlay);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->getNameLabel()->getString(), "Scout");
    EXPECT_EQ(overlay->getLevelLabel()->getString(), "1");
    const int carried = itemSlots();
    enterTheFirstStage();
    if (HasFatalFailure()) return;

    // The battle played by touch. Task 1 names stage 1: the win is reported and the server's
    // answer decides.
    ScriptedPlayer player(3);
    ASSERT_TRUE(playUntilResult(player, [this] { step(); }, kRoadBattleFrames)) << player.describe();
    EXPECT_GT(player.firePresses(), 0);
    ASSERT_TRUE(GamePalyLayer::running());
    EXPECT_EQ(GamePalyLayer::running()->getResult(), kBattleResultWon);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueLevel], 2) << "the stage's experience";
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueMainTask], 2) << "the next task";
    const int rewarded = itemSlots();
    EXPECT_GT(rewarded, carried) << "the stage's reward in the backpack";
    backToTheTown();
    if (HasFatalFailure()) return;
    EXPECT_EQ(screenByTag<MainMenuExtLayer>(kTagTownOverlay)->getLevelLabel()->getString(), "2");

    // The server restarts; the saved account logs in again, by touch, and finds its progress.
    resetNetwork();
    server.reset();
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();
    accountServerPort = server->port(ServiceKind::Account);
    useThisGameServer();
    playerInfo = _PlayerInfo();
    ASSERT_TRUE(openLoginScreen());
    ASSERT_TRUE(logInByTouch());
    ASSERT_TRUE(stepUntil([] { return screen() && screen()->getServerPanel() != nullptr; }, 3000)) << log.text();
    ASSERT_TRUE(enterGameByTouch());
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 3000)) << log.text();
    ASSERT_TRUE(stepUntil([&] { return itemSlots() == rewarded; }, 300)) << "the reward kept";
    EXPECT_EQ(playerInfo.getName(), "Scout");
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueLevel], 2);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueMainTask], 2);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueGuideStep], 5) << "the guide's progress kept";
    EXPECT_EQ(guideStepId, 5);
}

TEST_F(PlayServerLoginScreens, AStageLostByAPlayerWhoNeverShootsShowsItsResultAndStoresNoProgress)
{
    registerANewPlayer("Dreamer");
    if (HasFatalFailure()) return;
    const int carried = itemSlots();
    enterTheFirstStage();
    if (HasFatalFailure()) return;

    // The player steps into the monsters' lines and presses nothing until its hero falls.
    ScriptedPlayer player(4, ScriptedPlayer::Style::Careless);
    ASSERT_TRUE(playUntilResult(player, [this] { step(); }, kRoadBattleFrames)) << player.describe();
    EXPECT_GT(player.stickGestures(), 0);
    ASSERT_TRUE(GamePalyLayer::running());
    EXPECT_EQ(GamePalyLayer::running()->getResult(), kBattleResultLost);
    backToTheTown();
    if (HasFatalFailure()) return;
    EXPECT_EQ(screenByTag<MainMenuExtLayer>(kTagTownOverlay)->getLevelLabel()->getString(), "1");
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueLevel], 1);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueMainTask], 1) << "the stage is still to be won";
    EXPECT_EQ(itemSlots(), carried) << "no reward";
}

TEST_F(PlayServerLoginScreens, AMapDrawnInTheEditorIsUploadedAndKeptByTheServer)
{
    registerEditorScenes();
    registerANewPlayer("Builder");
    if (HasFatalFailure()) return;
    // The guide leads to the first stage's list; there the player takes the edit button instead.
    auto* town = screenByTag<MainMenuLayer>(kScreenTown);
    ASSERT_TRUE(town);
    touchGuidePointer(1, centreOf(town->getBuilding(kScreenStageChoice)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; })) << log.text();
    auto* map = screenByTag<FightChoiceLayer>(kScreenStageChoice);
    ASSERT_TRUE(map);
    touchGuidePointer(2, centreOf(map->getButton(1)));
    step(20);
    auto* list = map->getPopupAs<PveSelectLayer>(kScreenStageList);
    ASSERT_TRUE(list);
    Director::getInstance()->getRunningScene()->removeChildByTag(kTagGuideLayer);
    MenuItem* edit = stageRowButton(list, 0, 1101);
    ASSERT_TRUE(edit) << "the first stage's map may be edited";
    tapAt(centreOf(edit));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenMapEditor; }, 300)) << log.text();
    EXPECT_EQ(editedMapId, 1101);
    auto* canvas = screenByTag<CreateMapLayer>(kScreenMapEditor);
    auto* panel = screenByTag<CreateMapCtrlLayer>(kTagMapEditorPanel);
    ASSERT_TRUE(canvas && panel);

    // The map is dragged up clear of the palettes; then the palettes' cells are touched.
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    touchBeganAt(centre);
    const Vec2 up = Director::getInstance()->convertToUI(centre + Vec2(0, 200));
    HeadlessDirector::touchMoved(1, up.x, up.y);
    const Vec2 top = Director::getInstance()->convertToUI(centre + Vec2(0, 400));
    HeadlessDirector::touchMoved(1, top.x, top.y);
    touchEndedAt(centre + Vec2(0, 400));
    EXPECT_EQ(canvas->getPositionY(), win.height / 2) << "no further than the screen centre";
    const auto paletteCell = [](MapItemLayer* palette, int index) {
        return palette->convertToWorldSpace(Vec2(25 + (float(index) + 0.5f) * MapItemLayer::kCellWidth,
                                                 MapItemLayer::kCellHeight / 2));
    };
    tapAt(paletteCell(panel->getSizePalette(), 1)); // 16 x 12
    tapAt(paletteCell(panel->getScenePalette(), 0)); // scene 1
    const float c = kMapCellSize * uiScale;
    const auto cellPoint = [&](int column, int row) {
        return canvas->convertToWorldSpace(Vec2((float(column) + 0.5f) * c, (float(row) + 0.5f) * c));
    };
    struct Placed {
        int paletteIndex, obstacle, column, row;
    };
    const Placed placed[] = {{1, 1, 2, 0}, {1, 1, 5, 1}, {2, 2, 8, 2}};
    for (const Placed& p : placed) {
        tapAt(paletteCell(panel->getObstaclePalette(), p.paletteIndex));
        ASSERT_EQ(canvas->getToolId(), p.obstacle);
        tapAt(cellPoint(p.column, p.row));
    }
    // The delete tool before keep: the keep button lies over the map, and the tap reaches both.
    tapAt(paletteCell(panel->getObstaclePalette(), 0));
    const std::string drawn = canvas->buildMapText();
    tapAt(centreOf(panel->getButton(CreateMapCtrlLayer::kActionKeep)));
    ASSERT_TRUE(stepUntil([&] { return canvas->getMessageBox() != nullptr; }, 600)) << log.text();
    EXPECT_EQ(canvas->getMessageText(), getLocalizedText("SuccessfulOperation")) << "the answer shows on the editor";

    PlayDatabase db;
    std::string error;
    ASSERT_TRUE(db.open(data.path() + "/play.db", &error)) << error;
    MapService maps(server->server(), db, {});
    std::string kept;
    int sceneKind = 0;
    ASSERT_TRUE(maps.loadMap(playerInfo.playerId, 1101, &kept, &sceneKind));
    EXPECT_EQ(kept, drawn);
    EXPECT_EQ(sceneKind, 1);
    MapTextReader::Map read;
    ASSERT_TRUE(MapTextReader::read(kept, [](int id) { return id >= 1 && id <= 12; }, &read, &error)) << error;
    EXPECT_EQ(read.columns, 16);
    EXPECT_EQ(read.rows, 12);
    EXPECT_EQ(read.name, "scene_meadow.png");
    int obstacles = 0;
    for (int id : read.cells) obstacles += id != 0;
    EXPECT_EQ(obstacles, 3);
    for (const Placed& p : placed)
        EXPECT_EQ(read.cells[size_t((read.rows - 1 - p.row) * read.columns + p.column)], p.obstacle);

    canvas->closeMessageDialog();
    step(20);
    tapAt(centreOf(panel->getButton(CreateMapCtrlLayer::kActionClose)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 300)) << log.text();
    EXPECT_EQ(editedMapId, 0);
}
