/*
 * Puts tanks on a running headless scene with fake battle layers, steps them frame by frame and
 * decodes the control events they queue. Reading the events drains the send ring, so each
 * sentEvents call covers only what was queued since the ring was last emptied.
 */
#include "TankTestKit.h"

#include "Game.pb.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

void TankTest::SetUp()
{
    ScreenTest::SetUp();
    scene = Scene::create();
    fakes = installBattleFakes(scene);
    HeadlessDirector::runScene(scene);
    // Discards anything queued while the scene started, so a test sees only its own events.
    takeSent();
}

void TankTest::TearDown()
{
    // The clock is static, so one set by a test would carry over to the next.
    TankSprite::setClock(Clock());
    for (Ref* object : _held) object->release();
    _held.clear();
    ScreenTest::TearDown();
}

TankSprite* TankTest::addTank(int heroId)
{
    TankSprite* tank = TankSprite::create(heroId);
    EXPECT_NE(tank, nullptr) << "hero " << heroId;
    if (!tank) return nullptr;
    tank->setPosition(Vec2(500, 300));
    scene->addChild(tank, 4);
    // Must follow addChild, whose reference then keeps the tank alive.
    tank->releaseCreatorReference();
    return tank;
}

void TankTest::battleFrame(TankSprite* tank, int frames)
{
    for (int i = 0; i < frames; ++i) {
        tank->updateEffects();
        HeadlessDirector::step(1);
        // Cleared after the step, so flags set by updateEffects hold through the frame's actions
        // and timers.
        tank->clearImmobilized();
        tank->clearStatusFlags();
    }
}

void TankTest::sitLocalPlayer(int seat, bool owner, int gameType)
{
    GameType = gameType;
    playerInfo.playerId = kLocalPlayerId;
    battleRoomInfo.seats[seat].playerId = kLocalPlayerId;
    battleRoomInfo.seats[seat].isOwner = owner ? 1 : 0;
}

std::vector<SentEvent> TankTest::sentEvents()
{
    std::vector<SentEvent> events;
    for (const SentFrame& frame : takeSent()) {
        // Other messages have already left the ring and are lost here; use takeSent when they
        // matter.
        if (frame.msgId != 1039) continue;
        com::Qandorix::protocol::game::ProtocolUserCtrlEvent_1039 message;
        EXPECT_TRUE(message.ParseFromString(frame.body));
        SentEvent sent;
        sent.event = unpackControlEvent({message.field1(), message.field2(), message.field3()});
        sent.values.assign(message.field4().begin(), message.field4().end());
        events.push_back(sent);
    }
    return events;
}
