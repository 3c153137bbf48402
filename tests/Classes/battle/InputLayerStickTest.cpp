// The battle input layer's stick: touch points to move commands for both teams, the stop on
// release, the stop-then-move of a direction change, the hold while the hero is not ready, two
// fingers at once, the floating stick and the closed input before the start effect ends.
#include <gtest/gtest.h>

#include "InputTestKit.h"
#include "entities/JoyStickCtrl.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

USING_NS_CC;

namespace {

// Reduces events to their kinds in sending order, so one comparison checks which went out, how
// many and in what sequence. The tests call sentEvents() repeatedly and expect just what was sent
// since the previous call.
std::vector<int> kindsOf(const std::vector<SentEvent>& events)
{
    std::vector<int> kinds;
    for (const SentEvent& e : events) kinds.push_back(e.event.kind);
    return kinds;
}

// Takes a scene point, y up, and converts it to touch coordinates, where y runs down. It steps no
// frame, so the layer acts on the new direction in the caller's next HeadlessDirector::step.
void moveFinger(intptr_t finger, const Vec2& scenePoint)
{
    const Vec2 p = Director::getInstance()->convertToUI(scenePoint);
    HeadlessDirector::touchMoved(finger, p.x, p.y);
}

} // namespace

TEST_F(InputTest, EachStickDirectionSendsItsMoveKindMirroredForTeamZero)
{
    struct StickCase {
        Vec2 offset; // from the stick's centre, y up
        int team;
        int sentKind;   // 0: nothing
        int screenKind; // the last move kind the layer keeps
    };
    // Team 0 sends the opposite kind on the same axis, 2 for 3 and 4 for 5, while the layer keeps
    // the kind as seen on screen. The larger offset component picks the axis: (25, -90) is down,
    // so team 0 keeps 5 and sends 4.
    const StickCase kCases[] = {
        {{-100, 0}, 1, 2, 2}, {{-100, 0}, 0, 3, 2}, {{100, 0}, 1, 3, 3}, {{100, 0}, 0, 2, 3},
        {{0, 100}, 1, 4, 4},  {{0, 100}, 0, 5, 4},  {{0, -100}, 1, 5, 5}, {{0, -100}, 0, 4, 5},
        {{-90, 30}, 1, 2, 2}, {{25, -90}, 0, 4, 5}, {{-3, 80}, 0, 5, 4},
    };
    startBattle(kGameTypePvpRoom, 2);
    // All cases share one battle, so each must end with a release that brings the last kind back
    // to 1; otherwise the next hold would count as a direction change and send a stop first.
    for (const StickCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y << " team " << c.team);
        fakes.battle->ownTeam = c.team;
        const int snapsBefore = fakes.battle->snaps;
        holdStick(c.offset);
        std::vector<SentEvent> sent = sentEvents();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].event.kind, c.sentKind);
        EXPECT_EQ(sent[0].event.seat, 2);
        EXPECT_EQ(sent[0].event.x, 500);
        EXPECT_EQ(sent[0].event.y, 300);
        EXPECT_EQ(input->getLastMoveKind(), c.screenKind);
        EXPECT_EQ(battleRoomInfo.seats[2].motionKind, c.sentKind);
        // Held still: nothing more.
        HeadlessDirector::step(3);
        EXPECT_TRUE(sentEvents().empty());

        releaseStick();
        sent = sentEvents();
        ASSERT_EQ(sent.size(), 1u) << "exactly one stop";
        EXPECT_EQ(sent[0].event.kind, kBattleEventStop);
        EXPECT_EQ(fakes.battle->snaps, snapsBefore + 1);
        EXPECT_EQ(input->getLastMoveKind(), 1);
        EXPECT_EQ(battleRoomInfo.seats[2].motionKind, 1);
    }
    // Exact diagonals choose no direction.
    EXPECT_EQ(InputLayer::stickDirection(Vec2(0.5f, 0.5f)), 0);
    EXPECT_EQ(InputLayer::stickDirection(Vec2(-0.5f, -0.5f)), 0);
    EXPECT_EQ(InputLayer::stickDirection(Vec2::ZERO), 0);
}

TEST_F(InputTest, ADirectionChangeSendsAStopThenTheMoveAfterTheRepeat)
{
    startBattle(kGameTypePvpRoom, 1);
    holdStick(Vec2(-100, 0));
    ASSERT_EQ(kindsOf(sentEvents()), std::vector<int>{2});

    const Vec2 centre = input->getJoystick()->getPosition();
    moveFinger(kStickFinger, centre + Vec2(0, 100));
    HeadlessDirector::step(1);
    std::vector<SentEvent> sent = sentEvents();
    ASSERT_EQ(kindsOf(sent), std::vector<int>{1}) << "the stop goes at once";
    EXPECT_EQ(sent[0].event.x, 500);
    // The stop has gone out but kind 4 is just noted: the hero is flagged and the seat rests at 1
    // until the repeat sends the move.
    EXPECT_TRUE(hero->_movePending);
    EXPECT_EQ(input->getPendingMoveKind(), 4);
    EXPECT_EQ(battleRoomInfo.seats[1].motionKind, 1);

    // A second change inside the 0.02 s waits for the repeat.
    moveFinger(kStickFinger, centre + Vec2(100, 0));
    // One frame is 1/60 s, about 0.017 s, so the repeat is not yet due and the finger's new
    // direction is not acted on.
    HeadlessDirector::step(1);
    EXPECT_TRUE(sentEvents().empty());
    HeadlessDirector::step(8);
    const std::vector<SentEvent> later = sentEvents();
    // The waiting 4 goes out first although the finger already points right. Then the layer sees
    // the difference and runs the same pair again, stop 1 and move 3.
    EXPECT_EQ(kindsOf(later), (std::vector<int>{4, 1, 3}));
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[0].event.sequence, sent[0].event.sequence + 1) << "stop and move are consecutive";
    EXPECT_FALSE(hero->_movePending);
    EXPECT_EQ(input->getPendingMoveKind(), -1);
    EXPECT_EQ(battleRoomInfo.seats[1].motionKind, 3);
}

TEST_F(InputTest, AReleaseDuringTheRepeatTurnsTheWaitingMoveIntoAStop)
{
    startBattle(kGameTypePvpRoom, 1);
    holdStick(Vec2(-100, 0));
    moveFinger(kStickFinger, input->getJoystick()->getPosition() + Vec2(0, -100));
    HeadlessDirector::step(1);
    ASSERT_EQ(kindsOf(sentEvents()), (std::vector<int>{2, 1}));
    // Four frames, about 0.067 s, outlast the 0.02 s wait, so a move still held back would show up
    // here.
    releaseStick(4);
    // The release's own stop and the repeat's: no move goes out.
    EXPECT_EQ(kindsOf(sentEvents()), (std::vector<int>{1, 1}));
    EXPECT_EQ(battleRoomInfo.seats[1].motionKind, 1);
}

TEST_F(InputTest, TheStickWaitsWhileTheHeroIsNotReadyAndSendsItsDirectionAgainAfter)
{
    startBattle(kGameTypePvpRoom);
    holdStick(Vec2(100, 0));
    ASSERT_EQ(kindsOf(sentEvents()), std::vector<int>{3});
    // Losing readiness puts the layer's last kind back to 1 without sending a stop. The held stick
    // therefore counts as a new direction once the hero is ready again.
    hero->_readiness = 5;
    HeadlessDirector::step(2);
    EXPECT_TRUE(sentEvents().empty());
    EXPECT_EQ(input->getLastMoveKind(), 1);
    hero->_readiness = TankSprite::kReadinessFull;
    HeadlessDirector::step(6);
    // The seat still moves right, so the direction goes out again as a stop and the move.
    EXPECT_EQ(kindsOf(sentEvents()), (std::vector<int>{1, 3}));
}

TEST_F(InputTest, AnEncasedHeroIgnoresTheStick)
{
    startBattle(kGameTypePvpRoom);
    hero->_status.encased = 1;
    holdStick(Vec2(100, 0));
    EXPECT_TRUE(sentEvents().empty());
    hero->_status.encased = 0;
    HeadlessDirector::step(1);
    // No stop comes first, since the seat was never set moving.
    EXPECT_EQ(kindsOf(sentEvents()), std::vector<int>{3});
}

TEST_F(InputTest, TheStickSteersWhileAnotherFingerPressesTheSkillButton)
{
    playerInfo.values[_PlayerInfo::kValueSkillId] = 1001;
    fakes.battle->actionArguments = {11, 12};
    startBattle(kGameTypePvpRoom);
    holdStick(Vec2(-100, 0));
    ASSERT_NE(input->getSkillButton(), nullptr);
    tapNode(input->getSkillButton(), 2);
    EXPECT_TRUE(input->getJoystick()->isActive()) << "the skill finger leaves the stick alone";
    HeadlessDirector::step(1);
    moveFinger(kStickFinger, input->getJoystick()->getPosition() + Vec2(0, 100));
    HeadlessDirector::step(6);
    const std::vector<SentEvent> sent = sentEvents();
    // Nothing was read earlier, so the list holds the whole run: left 2, the skill event 7, then
    // the stop 1 and up 4 of the direction change.
    EXPECT_EQ(kindsOf(sent), (std::vector<int>{2, 7, 1, 4}));
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1].event.value, 1001);
    EXPECT_EQ(sent[1].values, (std::vector<int32_t>{11, 12}));
    EXPECT_EQ(fakes.battle->skillResets, std::vector<int64_t>{kLocalPlayerId});
}

TEST_F(InputTest, OfflineTheStickMovesTheHeroItselfAndNothingIsSent)
{
    startBattle(kGameTypePveStage);
    holdStick(Vec2(0, 100), 3);
    // Offline the layer passes the direction on in each frame the stick is held, so three frames
    // give three moves; the offset (0, 100) arrives as the unit vector (0, 1).
    ASSERT_EQ(fakes.battle->stickMoves.size(), 3u);
    EXPECT_NEAR(fakes.battle->stickMoves[0].x, 0, 1e-4);
    EXPECT_NEAR(fakes.battle->stickMoves[0].y, 1, 1e-4);
    releaseStick();
    EXPECT_TRUE(sentEvents().empty());
    EXPECT_EQ(fakes.battle->snaps, 1);
    EXPECT_TRUE(fakes.battle->actions.empty());
}

TEST_F(InputTest, TheFloatingStickComesToTheFingerAndTakesTheSameTouch)
{
    floatingJoystick = 1;
    startBattle(kGameTypePvpRoom);
    JoyStickCtrl* stick = input->getJoystick();
    stick->setOpacity(150);
    const Vec2 point(400, 300);
    const Vec2 p = Director::getInstance()->convertToUI(point);
    HeadlessDirector::touchBegan(kStickFinger, p.x, p.y);
    // No frame is stepped before these checks: the touch itself moves the stick, activates it and
    // raises the opacity from 150 to 255.
    EXPECT_EQ(stick->getPosition(), point);
    EXPECT_TRUE(stick->isActive());
    EXPECT_EQ(stick->getOpacity(), 255);
    // The right half is the buttons': the stick stays.
    const Vec2 q = Director::getInstance()->convertToUI(Vec2(700, 300));
    HeadlessDirector::touchBegan(2, q.x, q.y);
    EXPECT_EQ(stick->getPosition(), point);
}

TEST_F(InputTest, NothingReactsBeforeTheStartEffectHasRun)
{
    // The set-up is written out here because startBattle calls onStartEffectDone, which would open
    // the input at once.
    sitLocalPlayer(0, true, kGameTypePvpRoom);
    hero = addTank(kHeroLumo);
    fakes.battle->ownTank = hero;
    input->buildHud();
    input->playPvpStartEffect();
    holdStick(Vec2(-100, 0));
    tapNode(input->getAttackButton());
    EXPECT_FALSE(input->getJoystick()->isActive());
    // With the frame holdStick stepped this makes 231 frames, 3.85 s at 60 a second, so the input
    // is still closed. Twelve more give 243 frames, 4.05 s.
    releaseStick(230);
    EXPECT_TRUE(sentEvents().empty());
    EXPECT_FALSE(fakes.battle->inputEnabled);
    EXPECT_FALSE(input->isActive());
    HeadlessDirector::step(12); // past the 4 s
    EXPECT_TRUE(fakes.battle->inputEnabled);
    EXPECT_TRUE(input->isActive());
    holdStick(Vec2(-100, 0));
    EXPECT_EQ(kindsOf(sentEvents()), std::vector<int>{2});
}
