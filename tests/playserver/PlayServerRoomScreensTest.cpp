// The online road by touch through the client's own screens, network code and dispatcher against
// the real play server over loopback: a new player registers, opens the arena, creates a room
// with a password; a second player (speaking the wire) lists and finds it, is refused with the
// wrong password and joins with the right one; a third, not the owner, tries to start, kick and
// lock and is refused with the room unchanged; the second gets ready, the owner starts by touch,
// both fight the PvP battle (moves and fire relayed by the server, the owner's shots kill the
// second player), the server's report reaches both, the result screen leads back to the room,
// and the room's back button, answered by the server, to the room list.
#include <gtest/gtest.h>

#include <cstring>

#include "BattleRoadKit.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "RoomWireKit.h"
#include "ServerRoadTestKit.h"
#include "TempFolder.h"
#include "TownTestKit.h"
#include "battle/BattleScenes.h"
#include "common/ScreenScale.h"
#include "battle/GamePalyLayer.h"
#include "battle/InputLayer.h"
#include "entities/JoyStickCtrl.h"
#include "entities/PlayButtonSprite.h"
#include "entities/TankSprite.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomDialog.h"
#include "lobby/CreateRoomLayer.h"
#include "login/CreateRoleLayer.h"
#include "login/LoginDialogLayer.h"
#include "net/GameGlobals.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultLayer.h"
#include "shell/GuideGlobals.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
class PlayServerRoomScreens : public ServerRoadTest {
protected:
    void SetUp() override
    {
        ServerRoadTest::SetUp();
        registerTownAndLobbyScreens();
        registerBattleScenes();
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
        useBattleSources(7);
        keptUdpServerPort = udpServerPort;
        udpServerPort = server->server().udpPort();
        useServerForStartup();
    }
    void TearDown() override
    {
        putBackBattleSources();
        stopServer();
        udpServerPort = keptUdpServerPort;
        ServerRoadTest::TearDown();
    }

    static ArenaLayer* arena() { return screenByTag<ArenaLayer>(kScreenArenaRoomList); }
    static CreateRoomLayer* room() { return screenByTag<CreateRoomLayer>(kScreenPvpRoom); }

    int keptUdpServerPort = 0;
};

TEST_F(PlayServerRoomScreens, TwoPlayersMeetInAPasswordRoomFightByTouchAndGoBackToTheRoomList)
{
    registerANewPlayer("Alpha");
    if (HasFatalFailure()) return;
    // The new player's guide leads to its first stage, and the town's arena building opens at
    // level 5: this road goes to the arena from the town as the building does.
    guideClosed = 1;
    TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
    ASSERT_TRUE(stepUntil([] { return arena() != nullptr; }, 300));
    // The list's first request (0.5 s after the screen opened) and its answer.
    ASSERT_TRUE(stepUntil([] { return !arena()->getWaitingBox() && arena()->getNumberOfRunningActions() == 0; }, 300));

    // Alpha creates a room with a password, by touch.
    tapAt(centreOf(arena()->getButton(ArenaLayer::kCreateRoom)));
    auto* create = dynamic_cast<CreateRoomDialog*>(arena()->getDialog());
    ASSERT_TRUE(create);
    create->getPasswordField()->setText("secret");
    tapAt(centreOf(create->getButton(RoomEntryDialog::kYes)));
    ASSERT_TRUE(stepUntil([] { return room() != nullptr; }, 600)) << log.text();
    ASSERT_TRUE(stepUntil([] { return room()->getSeatHero(0) != nullptr; }, 600)) << log.text();
    const int id = battleRoomInfo.roomId;
    EXPECT_TRUE(room()->ownsRoom());

    // Bob finds it in the list, is refused with a wrong password and joins with the right one.
    roomkit::WirePlayer bob = roomkit::joinAsWirePlayer(*server, "Bob");
    auto rows = bob.list();
    ASSERT_EQ(rows.field3_size(), 1);
    EXPECT_EQ(rows.field3(0).field1(), id);
    EXPECT_EQ(rows.field3(0).field7(), 1);
    EXPECT_NE(bob.enter(id, "guess").field1(), 0);
    ASSERT_EQ(bob.enter(id, "secret").field1(), 0);
    int bobSeat = -1;
    ASSERT_TRUE(stepUntil([&] {
        bobSeat = battleRoomInfo.seatOfPlayer(bob.id);
        return bobSeat >= 0 && room()->getSeatHero(bobSeat) != nullptr;
    }, 600)) << log.text();

    // Carl is no owner: his start, kick and lock are refused and the room stays as it is.
    roomkit::WirePlayer carl = roomkit::joinAsWirePlayer(*server, "Carl");
    ASSERT_EQ(carl.enter(id, "secret").field1(), 0);
    EXPECT_NE(carl.start(id).field1(), 0);
    EXPECT_NE(carl.kick(id, bobSeat), 0);
    EXPECT_NE(carl.lock(id, 7), 0);
    ASSERT_TRUE(stepUntil([&] { return battleRoomInfo.seatOfPlayer(carl.id) >= 0; }, 600));
    step(30);
    EXPECT_EQ(battleRoomInfo.seatOfPlayer(bob.id), bobSeat);
    EXPECT_EQ(battleRoomInfo.seats[7].isLocked, 0);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenPvpRoom);
    game::ProtocolUserExitRoom_1012 carlLeaves;
    carlLeaves.set_field1(battleRoomInfo.seatOfPlayer(carl.id));
    carlLeaves.set_field2(id);
    ASSERT_TRUE(carl.game->send(ID_ProtocolUserExitRoom_1012, carlLeaves));
    ASSERT_TRUE(stepUntil([&] { return battleRoomInfo.seatOfPlayer(carl.id) < 0; }, 600));

    // Bob gets ready; Alpha's start goes only then, by touch.
    EXPECT_EQ(bob.ready(id, bobSeat), 0);
    ASSERT_TRUE(stepUntil([&] { return battleRoomInfo.seats[bobSeat].isReady == 1; }, 600));
    tapAt(centreOf(room()->getButton(CreateRoomLayer::kStart)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenBattle; }, 600)) << log.text();
    auto bobStart = bob.expectFrame<game::ProtocolPlayGameAck_1038>(ID_ProtocolPlayGameAck_1038);
    ASSERT_EQ(bobStart.field1(), 0);
    // Bob's client has loaded the battle too: the start comes once both have.
    game::ProtocolGameStartPacket_5000 loaded;
    loaded.set_field1(bob.id);
    loaded.set_field2(id);
    ASSERT_TRUE(bob.game->send(ID_ProtocolGameStartPacket_5000, loaded));
    EXPECT_EQ(GameType, kGameTypePvpRoom);
    ASSERT_TRUE(stepUntil([] {
        auto* hud = screenByTag<InputLayer>(kTagBattleInput);
        return GamePalyLayer::running() && hud && hud->getAttackButton();
    }, 1200)) << log.text();
    bob.expectFrame<game::ProtocolGameStartPacketAck_5001>(ID_ProtocolGameStartPacketAck_5001);

    // The fight: Bob moves along his row and fires upward; Alpha presses fire by touch, her
    // tank facing Bob's along their shared row, until the result screen is up.
    int seq = 1;
    auto bobTankAt = [&] {
        TankSprite* t = GamePalyLayer::running()->findPlayerTankBySeat(bobSeat);
        return t ? Vec2(t->getPosition().x / uiScale, t->getPosition().y / uiScale) : Vec2::ZERO;
    };
    bool bobFired = false;
    // Alpha pushes the stick toward Bob until he is within a few cells, lets go, then fires.
    InputLayer* hud = screenByTag<InputLayer>(kTagBattleInput);
    const Size stickSize = hud->getJoystick()->getContentSize();
    const Vec2 stick = hud->getJoystick()->convertToWorldSpace(Vec2(stickSize.width / 2, stickSize.height / 2));
    // The director takes touches in window points, y downward.
    auto finger = [](void (*what)(intptr_t, float, float), intptr_t id, const Vec2& scenePoint) {
        const Vec2 p = Director::getInstance()->convertToUI(scenePoint);
        what(id, p.x, p.y);
    };
    const float reach = hud->getJoystick()->getBoundingBox().size.width * 0.35f;
    constexpr intptr_t kStickFinger = 7, kFireFinger = 8;
    bool walking = false, walked = false;
    for (int frame = 0; frame < 60 * 120 && !runningBattleResult(); ++frame) {
        TankSprite* alphaTank = GamePalyLayer::running()->findPlayerTankBySeat(0);
        TankSprite* bobTank = GamePalyLayer::running()->findPlayerTankBySeat(bobSeat);
        const float gap = alphaTank && bobTank ? bobTank->getPositionX() - alphaTank->getPositionX() : 0;
        if (!walked && frame > 60 * 5 && !walking) {
            finger(HeadlessDirector::touchBegan, kStickFinger, stick);
            finger(HeadlessDirector::touchMoved, kStickFinger, stick + Vec2(reach, 0));
            walking = true;
        } else if (walking && (gap < 4 * GamePalyLayer::running()->cellSize() || frame > 60 * 25)) {
            finger(HeadlessDirector::touchEnded, kStickFinger, stick + Vec2(reach, 0));
            walking = false;
            walked = true;
        }
        if (walked && frame % 20 == 0) {
            PlayButtonSprite* fire = hud->getAttackButton();
            ASSERT_TRUE(fire);
            const Vec2 at = centreOf(fire);
            finger(HeadlessDirector::touchBegan, kFireFinger, at);
            finger(HeadlessDirector::touchEnded, kFireFinger, at);
        }
        if (frame == 30 || frame == 90) {
            const Vec2 at = bobTankAt();
            const int kind = frame == 30 ? kBattleEventMoveLeft : kBattleEventStop;
            ASSERT_TRUE(bob.game->send(ID_ProtocolUserCtrlEvent_1039,
                                       roomkit::controlEvent(kind, bobSeat, id, seq++, int(at.x), int(at.y), {},
                                                             TankSprite::kFacingLeft),
                                       id));
        }
        if (frame == 120 && !bobFired) {
            const Vec2 at = bobTankAt();
            ASSERT_TRUE(bob.game->send(ID_ProtocolUserCtrlEvent_1039,
                                       roomkit::controlEvent(kBattleEventFire, bobSeat, id, seq++, int(at.x),
                                                             int(at.y), {}, TankSprite::kFacingUp),
                                       id));
            bobFired = true;
        }
        battleClockMicros() += 1000000 / 60;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    {
        TankSprite* b = GamePalyLayer::running()->findPlayerTankBySeat(bobSeat);
        TankSprite* a = GamePalyLayer::running()->findPlayerTankBySeat(0);
        std::string where = b ? "bob at " + std::to_string(b->getPosition().x) + "," + std::to_string(b->getPosition().y) +
                                    " hp " + std::to_string(b->getHp())
                              : "no bob tank";
        where += a ? " alpha at " + std::to_string(a->getPosition().x) + "," + std::to_string(a->getPosition().y) +
                         " hp " + std::to_string(a->getHp())
                   : " no alpha tank";
        ASSERT_TRUE(runningBattleResult()) << where << "\n" << log.text().substr(0, 6000);
    }
    EXPECT_EQ(GamePalyLayer::running()->getResult(), kBattleResultWon);
    auto bobResult = bob.expectFrame<game::ProtocolBattleReportAck_2525>(ID_ProtocolBattleReportAck_2525);
    ASSERT_EQ(bobResult.field1(), 0);
    for (const auto& seat : bobResult.field5()) EXPECT_EQ(seat.field4(), seat.field11() == bobSeat ? 1 : 0);

    // The result screen returns to the room; the room's back button waits for the server.
    BattleResultLayer* result = runningBattleResult();
    ASSERT_TRUE(result && !result->getButtons().empty());
    tapAt(centreOf(result->getButtons().at(0)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenPvpRoom && room(); }, 600))
        << log.text();
    step(40);
    room()->hideWaiting();
    tapAt(centreOf(room()->getButton(CreateRoomLayer::kBack)));
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenArenaRoomList; }, 600)) << log.text();
    auto left = bob.expectFrame<game::ProtocolUserExitRoomAck_1013>(ID_ProtocolUserExitRoomAck_1013);
    EXPECT_EQ(left.field3(), 0);
}
} // namespace
