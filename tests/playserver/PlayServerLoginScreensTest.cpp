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

USING_NS_CC;

namespace {
class PlayServerLoginScreens : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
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
        StartupTest::TearDown();
    }
    // The game servers of the sample list answer elsewhere: this server's game port instead.
    void useThisGameServer()
    {
        useServerList("1,1,Local,127.0.0.1," + std::to_string(server->port(ServiceKind::Game)) + ",,0,\n");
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

    // A new player's guide shows its dialog, then a pointer on the control of its step: the
    // test touches what a player sees, the dialog and then the pointer.
    void touchGuidePointer(int stepId, const Vec2& control)
    {
        auto guide = [] {
            Scene* scene = Director::getInstance()->getRunningScene();
            return scene ? dynamic_cast<GuideLayer*>(scene->getChildByTag(kTagGuideLayer)) : nullptr;
        };
        ASSERT_TRUE(stepUntil([&] { return guide() && (guide()->getMarker() || guide()->isDialogShown()); }, 120))
            << "step " << stepId;
        if (guide()->isDialogShown()) {
            tapAt(Vec2(20, 20));
            ASSERT_TRUE(stepUntil([&] { return guide()->getMarker() != nullptr; }, 120)) << "step " << stepId;
        }
        EXPECT_EQ(guideStepId, stepId);
        const Vec2 pointer = centreOf(guide()->getMarker());
        EXPECT_LT(pointer.distance(control), 8.0f) << "step " << stepId << " points at its control";
        tapAt(pointer);
    }

    // From the town of a new role, as its guide leads: the Rocket to the map, the first terrain
    // to its stages, and the first stage's fight button to its battle.
    void enterTheFirstStage()
    {
        EXPECT_EQ(guideStepId, kGuideFirstStepId);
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
        touchGuidePointer(3, centreOf(list->getList()->getItem(0)->node));
        MenuItem* fight = nullptr;
        for (Node* child : list->getList()->getItem(0)->node->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child))
                for (Node* item : menu->getChildren())
                    if (item->getTag() == 1) fight = dynamic_cast<MenuItem*>(item);
        ASSERT_TRUE(fight);
        touchGuidePointer(4, centreOf(fight));
        EXPECT_EQ(guideStepId, 5) << "the guide's last step shows nothing";
        EXPECT_EQ(pveStageId, 1);
        EXPECT_EQ(GameType, kGameTypePveStage);
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenBattle; }, 10)) << log.text();
    }

    // The result screen's return button to the map, and the map's back button to the town.
    void backToTheTown()
    {
        BattleResultLayer* result = runningBattleResult();
        ASSERT_TRUE(result && !result->getButtons().empty());
        tapAt(centreOf(result->getButtons().at(0)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; }, 300))
            << log.text();
        tapAt(centreOf(screenByTag<FightChoiceLayer>(kScreenStageChoice)->getButton(FightChoiceLayer::kBackAction)));
        ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 300)) << log.text();
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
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
