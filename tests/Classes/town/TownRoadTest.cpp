// The road from the login screen into a stage, headless against the scripted account and game
// servers over loopback: the account and game logins, the town with the player's record and the
// server's syncs, the Rocket to the PvE world map, a terrain, its stage list and the fight
// button, which leaves for the battle of the chosen stage; then the battle won by the scripted
// player's touches, its report and answer, the result screen and the way back to the town.
#include <gtest/gtest.h>

#include "BattleRoadKit.h"
#include "Game.pb.h"
#include "Login.pb.h"
#include "LoginTestKit.h"
#include "ProtocolMessageId.h"
#include "ScriptedFrameServer.h"
#include "TownTestKit.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenId.h"
#include "entities/QZSprite.h"
#include "lobby/FightChoiceLayer.h"
#include "lobby/PveSelectLayer.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultLayer.h"
#include "shell/ButtonSprite.h"
#include "tables/BattleRoomInfo.h"
#include "shell/CellListCtronller.h"
#include "town/MainMenuExtLayer.h"
#include "town/MainMenuLayer.h"
#include "windows/FeatureWindowRegistry.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
class TownRoadTest : public LoginTest {
protected:
    static int32_t equipped(int value)
    {
        switch (value) {
        case _PlayerInfo::kValueWeaponId: return 1;
        case _PlayerInfo::kValueSkillId: return 3001;
        case _PlayerInfo::kValueItemSlot1: return 101 << 16 | 3;
        default: return 0;
        }
    }

    // What the server sends after the login: the level, the points and the current main task.
    static std::string valuesSync()
    {
        game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
        sync.set_field1(0);
        sync.add_field2(1 << _PlayerInfo::kValueLevel | 1 << 5 | 1 << _PlayerInfo::kValueBackpackSize);
        sync.add_field2(1 << (_PlayerInfo::kValuePointsA - 32) | 1 << (_PlayerInfo::kValueMainTask - 32));
        for (int v : {12, 640, 30, 77, 2}) sync.add_field3(v);
        return encode(sync);
    }

    void SetUp() override
    {
        LoginTest::SetUp();
        registerTownAndLobbyScreens();
        account.on(ID_ProtocolServerPlayerLogin_50002,
                   {ScriptedFrameServer::Action::send(ID_ProtocolServerPlayerLoginAck_50003,
                                                      accountLoginAccepted("open-road")),
                    ScriptedFrameServer::Action::close()});
        // Value 46 at 0, a guide step without a row: no guide over the town. The hero carries
        // the first weapon, the three-shot skill and three first-aid kits in its first slot.
        gameServer.on(ID_ProtocolUserLogin_1003,
                      {ScriptedFrameServer::Action::send(ID_ProtocolUserLoginAck_1004, gameLoginAccepted(equipped)),
                       ScriptedFrameServer::Action::send(ID_ProtocolPlayerBaseAttrSyncPacket_1043, valuesSync())});
        setNetHostText(accountServerHost, "127.0.0.1");
        accountServerPort = account.port();
        useServerList("1,31,Road Zone,127.0.0.1," + std::to_string(gameServer.port()) + ",,0,\n");
        tables().SetGameSaveValue("UserName", "road-user");
        tables().SetGameSaveValue("UserPass", "road-pw-1");
        useBattleSources(11);
    }
    void TearDown() override
    {
        putBackBattleSources();
        FeatureWindowRegistry::getInstance().clear();
        LoginTest::TearDown();
    }

    ScriptedAccountServer account;
    ScriptedGameServer gameServer;
};
} // namespace

TEST_F(TownRoadTest, FromTheLoginScreenThroughTheTownToTheFightOfAStage)
{
    openLoginScreen();
    ASSERT_TRUE(logInByTouch());
    ASSERT_TRUE(stepUntil([] { return screen() && screen()->getServerPanel() != nullptr; })) << log.text();
    ASSERT_TRUE(enterGameByTouch());
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 2000)) << log.text();

    // The town, and the sync that followed the login on screen once the event layer took it.
    auto* town = screenByTag<MainMenuLayer>(kScreenTown);
    auto* overlay = screenByTag<MainMenuExtLayer>(kTagTownOverlay);
    ASSERT_TRUE(town && overlay);
    EXPECT_EQ(overlay->getNameLabel()->getString(), "Road Runner");
    ASSERT_TRUE(stepUntil([] { return playerInfo.values[_PlayerInfo::kValueMainTask] == 2; })) << log.text();
    EXPECT_EQ(overlay->getValueLabel5()->getString(), "640");
    EXPECT_EQ(overlay->getValueLabel37()->getString(), "77");
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueLevel], 12);

    // The Rocket: the PvE world map, its terrain of the current task open.
    tapAt(centreOf(town->getBuilding(kScreenStageChoice)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; })) << log.text();
    auto* map = screenByTag<FightChoiceLayer>(kScreenStageChoice);
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->isTerrainLocked(1));
    EXPECT_TRUE(map->isTerrainLocked(2)) << "task 2 is a stage of the first terrain";
    tapAt(centreOf(map->getButton(1)));
    step(20);
    auto* list = map->getPopupAs<PveSelectLayer>(kScreenStageList);
    ASSERT_TRUE(list);

    // The second stage's fight button: a stage battle of that stage and its map.
    Node* box = list->getList()->getItem(1)->node;
    MenuItem* fight = nullptr;
    for (Node* child : box->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child))
            for (Node* item : menu->getChildren())
                if (item->getTag() == 2) fight = dynamic_cast<MenuItem*>(item);
    ASSERT_TRUE(fight);
    tapAt(centreOf(fight));
    EXPECT_EQ(GameType, kGameTypePveStage);
    EXPECT_EQ(pveStageId, 2);
    EXPECT_EQ(battleMapId, 1101);
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenBattle; }, 10)) << log.text();
}

namespace {
// The game server's answer to a stage's report: success, seat 0 not lost, the level and the
// points after the battle.
std::string stageReportAnswer()
{
    game::ProtocolBattleReportAck_2525 ack;
    ack.set_field1(0);
    ack.set_field2(0);
    ack.set_field3(0);
    ack.set_field4(0);
    game::ProtocolBattleReportInfo* seat = ack.add_field5();
    seat->set_field1(4242);
    seat->set_field2(0);
    seat->set_field3(12); // level
    seat->set_field4(0);  // not lost
    seat->set_field5(0);
    seat->set_field6(0);
    seat->set_field7(700); // experience after
    seat->set_field8(0);
    seat->set_field9(0);
    seat->set_field10(0);
    seat->set_field11(0); // the seat
    seat->set_field12(0);
    seat->set_field13(0);
    seat->set_field14(0);
    seat->set_field15(0);
    return ack.SerializeAsString();
}
} // namespace

TEST_F(TownRoadTest, AStageBattleWonShowsItsResultAndLeadsBackToTheTown)
{
    registerBattleScenes();
    gameServer.on(ID_ProtocolBattleReport_2524,
                  {ScriptedFrameServer::Action::send(ID_ProtocolBattleReportAck_2525, stageReportAnswer())});
    openLoginScreen();
    ASSERT_TRUE(logInByTouch());
    ASSERT_TRUE(stepUntil([] { return screen() && screen()->getServerPanel() != nullptr; })) << log.text();
    ASSERT_TRUE(enterGameByTouch());
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 2000)) << log.text();
    ASSERT_TRUE(stepUntil([] { return playerInfo.values[_PlayerInfo::kValueMainTask] == 2; })) << log.text();

    // The stage of the current task (2), from the Rocket's first terrain.
    tapAt(centreOf(screenByTag<MainMenuLayer>(kScreenTown)->getBuilding(kScreenStageChoice)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; })) << log.text();
    auto* map = screenByTag<FightChoiceLayer>(kScreenStageChoice);
    tapAt(centreOf(map->getButton(1)));
    step(20);
    auto* list = map->getPopupAs<PveSelectLayer>(kScreenStageList);
    ASSERT_TRUE(list);
    MenuItem* fight = stageRowButton(list, 1, 2);
    ASSERT_TRUE(fight);
    tapAt(centreOf(fight));

    // The battle scene itself, no stand-in, played by touch: the stick, fire, skill and items.
    // The task's stage is reported; the answer decides and the result screen follows.
    ScriptedPlayer player(7);
    ASSERT_TRUE(playUntilResult(player, [this] { step(); }, kRoadBattleFrames)) << player.describe();
    EXPECT_GT(player.firePresses(), 0);
    ASSERT_TRUE(GamePalyLayer::running());
    EXPECT_EQ(GamePalyLayer::running()->getResult(), kBattleResultWon);
    EXPECT_EQ(battleRoomInfo.seats[0].reportValue3, 12);
    BattleResultLayer* result = runningBattleResult();
    ASSERT_TRUE(result && !result->getButtons().empty());

    // Its return leads to the world map, whose back button leads to the town.
    tapAt(centreOf(result->getButtons().at(0)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenStageChoice; }, 300)) << log.text();
    map = screenByTag<FightChoiceLayer>(kScreenStageChoice);
    tapAt(centreOf(map->getButton(FightChoiceLayer::kBackAction)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 300)) << log.text();
    EXPECT_EQ(battleResultCode, kBattleResultNone) << "the town starts the next battle afresh";
}
