// Player actions: the own tank's moves by the joystick, the seats' moves online, the commands of
// a seat (fire, skill, item) in both forms, and the random words a command carries.
#include "BattleTestKit.h"
#include "common/ScreenScale.h"
#include "entities/BattlePhysics.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Calls the battle layer's movement and command methods and reads the outcome back from positions,
// facings, bullets, charges and the random script. Local commands enter through performAction,
// while replayed ones enter through playRemoteAction or as a delivered 1040 message that replayAll
// steps through. The tank's status flags, its readiness and the seats in battleRoomInfo are shared
// state that outlives a call, so the case tables set them again before each case. Scripted draws
// have to match what the code consumes, because a leftover or an extra draw would shift the
// results that follow.
USING_NS_CC;

namespace {

constexpr int kGun = 1;
constexpr int kScatterSkill = 3003; // kind 4, five projectiles, reach 3 cells

// Positions are sums of float steps, so they are compared within a hundredth of a unit.
bool near(const Vec2& a, const Vec2& b)
{
    return a.distance(b) < 0.01f;
}

} // namespace

class ActionsTest : public BattleTest {
protected:
    // The distance covered in one frame. The speed is the time per cell in hundredths of a second,
    // at 60 frames a second: a speed of 45 gives 0.45 * 60 = 27 frames a cell, so a step is a 27th
    // of a cell.
    float step(const TankSprite* tank) const { return cell() / (float(tank->_speed) / 100.0f * 60.0f); }
    // Returns null when no skill projectile is among the layer's children, and the last one found
    // when there are several. Tests therefore destroy one projectile before they launch the next.
    SkillBulletSprite* onlyProjectile()
    {
        SkillBulletSprite* found = nullptr;
        for (Node* child : layer()->getChildren()) {
            if (auto* p = dynamic_cast<SkillBulletSprite*>(child)) found = p;
        }
        return found;
    }
};

TEST_F(ActionsTest, TheStickMovesTheOwnTankOneStepAndTurnsItBySideAndReversedControls)
{
    startOffline();
    TankSprite* tank = layer()->getOwnTank();
    ASSERT_NE(tank, nullptr);
    const float s = step(tank);
    struct Case {
        Vec2 stick;
        int team;
        bool reversed;
        Vec2 move; // in steps
        // 0 stands for an unchanged facing, which is the upward one set before the move.
        int facing;
    };
    // Facings 2, 3, 4 and 5 are left, right, up and down as team 1 sees them. Team 0 sees the map
    // turned by half, so its facings are swapped in pairs. Reversed controls flip the move first
    // and the facing follows the flipped move: for team 0 a left stick becomes a move to the
    // right, which is shown as 2.
    const Case kCases[] = {
        {Vec2(-1, 0), 1, false, Vec2(-1, 0), 2}, {Vec2(-1, 0), 1, true, Vec2(1, 0), 3},
        {Vec2(1, 0), 1, false, Vec2(1, 0), 3},   {Vec2(1, 0), 1, true, Vec2(-1, 0), 2},
        {Vec2(0, 1), 1, false, Vec2(0, 1), 4},   {Vec2(0, 1), 1, true, Vec2(0, -1), 5},
        {Vec2(0, -1), 1, false, Vec2(0, -1), 5}, {Vec2(0, -1), 1, true, Vec2(0, 1), 4},
        {Vec2(-1, 0), 0, false, Vec2(-1, 0), 3}, {Vec2(-1, 0), 0, true, Vec2(1, 0), 2},
        {Vec2(1, 0), 0, false, Vec2(1, 0), 2},   {Vec2(0, 1), 0, false, Vec2(0, 1), 5},
        {Vec2(0, 1), 0, true, Vec2(0, -1), 4},   {Vec2(0, -1), 0, false, Vec2(0, -1), 4},
        // Equal magnitudes move both ways and face vertically; a smaller x does not count.
        {Vec2(2, 2), 1, false, Vec2(1, 1), 4},   {Vec2(0.3f, -1), 1, false, Vec2(0, -1), 5},
        // A monster-side tank moves but does not turn; a zero stick moves nothing.
        {Vec2(-1, 0), 2, false, Vec2(-1, 0), 0}, {Vec2(0, 0), 1, false, Vec2(0, 0), 0},
    };
    const Vec2 home(5.5f * cell(), 5.5f * cell());
    for (const Case& c : kCases) {
        const std::string what = "stick (" + std::to_string(c.stick.x) + "," + std::to_string(c.stick.y) +
                                 ") team " + std::to_string(c.team) + (c.reversed ? " reversed" : "");
        tank->setTeam(c.team);
        tank->_status.reversedControls = c.reversed;
        tank->setDirection(TankSprite::kFacingUp);
        tank->setPosition(home);
        // Cleared so that the flag checked below comes from this call. It is expected to be 1 even
        // for the zero stick, which leaves the position alone.
        tank->setMoving(0);
        layer()->moveOwnTank(c.stick);
        EXPECT_TRUE(near(tank->getPosition(), home + c.move * s)) << what;
        EXPECT_EQ(tank->getDirection(), c.facing == 0 ? int(TankSprite::kFacingUp) : c.facing) << what;
        EXPECT_EQ(tank->isMoving(), 1) << what;
    }
}

TEST_F(ActionsTest, TheOwnTankDoesNotMoveUnreadyOrHeld)
{
    startOffline();
    TankSprite* tank = layer()->getOwnTank();
    const Vec2 home = tank->getPosition();
    using Hold = std::function<void(TankSprite*)>;
    const std::pair<const char*, Hold> kHolds[] = {
        {"not ready", [](TankSprite* t) { t->_readiness = 19; }},
        {"immobilized", [](TankSprite* t) { t->_status.immobilized = 1; }},
        {"being pulled", [](TankSprite* t) { t->_status.pulling = 1; }},
        {"skill-stunned", [](TankSprite* t) { t->_status.disarmed = 1; }},
        {"skill-held", [](TankSprite* t) { t->_status.chargeBeam = 1; }},
    };
    for (const auto& [what, hold] : kHolds) {
        // Starting from clean flags and full readiness makes the one hold under test the sole
        // reason for standing still. Otherwise the previous hold would mask it.
        tank->_status = TankSprite::StatusFlags();
        tank->_readiness = TankSprite::kReadinessFull;
        hold(tank);
        layer()->moveOwnTank(Vec2(1, 0));
        EXPECT_EQ(tank->getPosition(), home) << what;
    }
}

TEST_F(ActionsTest, SeatsMoveTheirTanksEveryFrameFacingAsTheViewerSeesTheMap)
{
    struct Case {
        int ownTeam;
        // The motionKind written to the seat: 2 to 5 are the four directions, while 1 and 9 leave
        // the tank where it is.
        int k;
        bool reversed;
        int steering; // the scripted draw under random steering, -1 none
        Vec2 move;
        int facing; // 0: unchanged (up)
    };
    // A steering draw replaces the seat's own direction and wraps over the four entries. In the
    // last case 6 mod 4 is 2, entry 2 of (3, 2, 5, 4) is 5, and the seat that asked for up moves
    // down.
    const Case kCases[] = {
        {1, 2, false, -1, Vec2(-1, 0), 2}, {1, 3, false, -1, Vec2(1, 0), 3}, {1, 4, false, -1, Vec2(0, 1), 4},
        {1, 5, false, -1, Vec2(0, -1), 5}, {1, 1, false, -1, Vec2(0, 0), 0}, {1, 9, false, -1, Vec2(0, 0), 0},
        {0, 2, false, -1, Vec2(-1, 0), 3}, {0, 3, false, -1, Vec2(1, 0), 2}, {0, 4, false, -1, Vec2(0, 1), 5},
        {0, 5, false, -1, Vec2(0, -1), 4}, {1, 2, true, -1, Vec2(1, 0), 3},  {1, 1, true, -1, Vec2(0, 0), 0},
        // Random steering draws even for a stopped seat: entry 1 of (3, 2, 5, 4) is a move left.
        {1, 1, false, 1, Vec2(-1, 0), 2},  {1, 4, false, 6, Vec2(0, -1), 5},
    };
    // The viewer's side is fixed when the battle starts, so each side gets its own battle. The
    // local player sits in seat 0 for team 1 and in seat 4 for team 0, and the tank under test is
    // the one in the opposite seat.
    for (int team : {1, 0}) {
        restartHarness();
        startRoom(kGameTypePvpRoom, 1, {{0, 6000, kHero, 2, 1}, {4, 6004, kHero, 4, 6}}, team == 1 ? 0 : 4, 0);
        TankSprite* other = layer()->findPlayerTankBySeat(team == 1 ? 4 : 0);
        ASSERT_NE(other, nullptr);
        const int seat = other->getSeatIndex();
        const float s = step(other);
        const Vec2 home(5.5f * cell(), 5.5f * cell());
        for (const Case& c : kCases) {
            if (c.ownTeam != team) continue;
            const std::string what = "own team " + std::to_string(team) + " k " + std::to_string(c.k) +
                                     (c.reversed ? " reversed" : "") + (c.steering >= 0 ? " steered" : "");
            // An idle roll would take a draw from the script meant for the steering. Setting the
            // last idle time to now keeps the roll from falling due for all the tanks.
            for (TankSprite* t : layer()->getPlayerTanks()) t->setLastIdleTime(harness->clock().wallSeconds());
            other->setPosition(home);
            other->setDirection(TankSprite::kFacingUp);
            other->_readiness = TankSprite::kReadinessFull;
            // Set as an effect sets them each frame; the step clears them at its end.
            other->_status.reversedControls = c.reversed;
            other->_status.confused = c.steering >= 0;
            if (c.steering >= 0) layer()->random().script({c.steering});
            battleRoomInfo.seats[seat].motionKind = uint8_t(c.k);
            layer()->stepPlayerTanks();
            EXPECT_TRUE(near(other->getPosition(), home + c.move * s)) << what;
            EXPECT_EQ(other->getDirection(), c.facing == 0 ? int(TankSprite::kFacingUp) : c.facing) << what;
            // For a viewer on team 0 the tank is turned by 180 degrees, matching the swapped
            // facings.
            EXPECT_FLOAT_EQ(other->getRotation(), team == 0 ? 180.0f : 0.0f) << what;
            EXPECT_EQ(other->_status.reversedControls, 0) << what << ": statuses are cleared after the step";
            // Shows that the steering draw was really taken. In cases without steering nothing was
            // scripted, so this holds trivially.
            EXPECT_EQ(layer()->random().scriptedLeft(), 0u) << what;
        }
    }
}

TEST_F(ActionsTest, AnUnreadyOrDisabledTankNeitherMovesNorRollsNorLosesItsStatuses)
{
    startDuel();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    const Vec2 home = other->getPosition();
    // The own tank rolls nothing in this test: only the other tank's draws count.
    layer()->getOwnTank()->setLastIdleTime(int(harness->clock().wallSeconds()));
    using Hold = std::function<void(TankSprite*)>;
    const std::pair<const char*, Hold> kHolds[] = {
        {"not ready", [](TankSprite* t) { t->_readiness = 5; }},
        {"immobilized", [](TankSprite* t) { t->_status.immobilized = 1; }},
        {"encased", [](TankSprite* t) { t->_status.encased = 1; }},
    };
    for (const auto& [what, hold] : kHolds) {
        // Motion 3 asks for a move to the right, so a tank that was not held would leave its
        // place.
        battleRoomInfo.seats[4].motionKind = 3;
        other->_status = TankSprite::StatusFlags();
        // Serves as a marker: a completed step clears the statuses, so the flag surviving shows
        // that the step ended early.
        other->_status.reversedControls = 1;
        other->_readiness = TankSprite::kReadinessFull;
        // Time 0 makes an idle roll long overdue, so finding it still 0 afterwards proves that
        // none happened.
        other->setLastIdleTime(0);
        hold(other);
        // Read after the hold, which may have lowered it. The step still counts it up by one, from
        // 5 to 6 for the unready tank and one past full for the others.
        const int readiness = other->_readiness;
        layer()->stepPlayerTanks();
        EXPECT_EQ(other->_readiness, readiness + 1) << what;
        EXPECT_EQ(other->getPosition(), home) << what;
        EXPECT_EQ(other->getLastIdleTime(), 0) << what << ": no idle roll";
        EXPECT_EQ(other->_status.reversedControls, 1) << what << ": statuses kept";
        if (readiness == TankSprite::kReadinessFull) {
            EXPECT_EQ(battleRoomInfo.seats[4].motionKind, 1) << what << ": a disabled tank's seat stops";
        }
    }
    // Ready again: the roll after more than 5 s, one draw.
    other->_status = TankSprite::StatusFlags();
    // The last hold left the seat's motion at 1, so the tank stands still, and its idle time is
    // still 0. The single draw belongs to the idle roll.
    layer()->random().script({0});
    layer()->stepPlayerTanks();
    EXPECT_EQ(other->getLastIdleTime(), int(harness->clock().wallSeconds()));
    EXPECT_EQ(layer()->random().scriptedLeft(), 0u);
}

TEST_F(ActionsTest, ACommandNeedsASeatAndALivingTankAndAlwaysFreesTheTanksCommands)
{
    startDuel();
    TankSprite* own = layer()->getOwnTank();
    // The lock is set by hand so the test can tell a command that was dropped before reaching a
    // tank from one that got there: the first leaves the lock at 1.
    own->setCommandLock(1);
    layer()->performAction(999, kBattleEventFire, kGun, own->getPosition());
    EXPECT_TRUE(layer()->getBullets().empty()) << "no seat holds player 999";
    EXPECT_EQ(own->isCommandLocked(), 1);

    // A skill of a hidden or transformed tank: the lock goes, the charge stays.
    for (auto flag : {&TankSprite::StatusFlags::cloaked, &TankSprite::StatusFlags::lifted}) {
        // The flags are visited through pointers to members, and the reset keeps the cloaked case
        // from leaking into the lifted one.
        own->_status = TankSprite::StatusFlags();
        own->_status.*flag = 1;
        own->setCommandLock(1);
        // Any value other than 0 would do, as spending the charge sets it to 0.
        battleRoomInfo.seats[0].skillCharge = 7;
        layer()->performAction(kOwnId, kBattleEventSkill, 3003, own->getPosition());
        EXPECT_EQ(own->isCommandLocked(), 0);
        EXPECT_EQ(battleRoomInfo.seats[0].skillCharge, 7);
    }
    own->_status = TankSprite::StatusFlags();
    // With the flags cleared the same skill goes through. This shows that the 7 was kept above
    // because of the flags and not because of the skill or its position.
    layer()->performAction(kOwnId, kBattleEventSkill, 3003, own->getPosition());
    EXPECT_EQ(battleRoomInfo.seats[0].skillCharge, 0);

    own->_dead = 1;
    battleRoomInfo.seats[0].attackCharge = 9;
    layer()->performAction(kOwnId, kBattleEventFire, kGun, own->getPosition());
    EXPECT_EQ(battleRoomInfo.seats[0].attackCharge, 9) << "a dead tank does nothing";
    own->_dead = 0;
}

TEST_F(ActionsTest, AFireCommandShootsInTheWorldDirectionOrThrowsWhenTransformedOrLaysABombOnline)
{
    // The local form turns the facing into the world direction for a viewer on team 0.
    startRoom(kGameTypePvpRoom, 1, {{0, 6000, kHero, 2, 1}, {4, 6004, kHero, 4, 6}}, 4, 0);
    // The own seat is 4, on team 0, where the view is turned by half. A tank shown facing left (2)
    // therefore shoots to the world's right (3), and the bullet keeps both values.
    TankSprite* own = layer()->getOwnTank();
    own->setDirection(TankSprite::kFacingLeft);
    battleRoomInfo.seats[4].attackCharge = 5;
    layer()->performAction(kOwnId, kBattleEventFire, kGun, own->getPosition());
    ASSERT_EQ(layer()->getBullets().size(), 1u);
    auto* bullet = static_cast<BulletSprite*>(layer()->getBullets().at(0));
    EXPECT_EQ(bullet->_flightFacing, 3);
    EXPECT_EQ(bullet->_effectFacing, 2) << "the bullet shows the tank's facing";
    EXPECT_EQ(battleRoomInfo.seats[4].attackCharge, 0);
    // The replayed form takes the event's direction for both.
    layer()->playRemoteAction(kOwnId, kBattleEventFire, kGun, own->getPosition(), 5, nullptr);
    // The first bullet is still in the list, so the newest one is taken from the back.
    bullet = static_cast<BulletSprite*>(layer()->getBullets().back());
    EXPECT_EQ(bullet->_flightFacing, 5);
    EXPECT_EQ(bullet->_effectFacing, 5);

    // Transformed: item 400 from the tank offline, from the event online.
    const Vec2 elsewhere(3.5f * cell(), 3.5f * cell());
    own->_status.lifted = 1;
    // The point passed in differs from the tank's position on purpose: the local form has to
    // ignore it and throw from the tank, while the replayed form below has to use it.
    layer()->performAction(kOwnId, kBattleEventFire, kGun, elsewhere);
    ASSERT_NE(onlyProjectile(), nullptr);
    EXPECT_EQ(onlyProjectile()->getPosition(), own->getPosition());
    // Removed at once so that the next lookup can find nothing but the replayed throw.
    layer()->destroyObject(onlyProjectile());
    layer()->playRemoteAction(kOwnId, kBattleEventFire, kGun, elsewhere, 2, nullptr);
    ASSERT_NE(onlyProjectile(), nullptr);
    EXPECT_EQ(onlyProjectile()->getPosition(), elsewhere);
    layer()->destroyObject(onlyProjectile());
}

TEST_F(ActionsTest, InBombModeOnlyTheReplayedFireLaysABomb)
{
    // Set before the start because the mode is part of the room state that a battle finds when it
    // begins.
    battleRoomInfo.roomGameMode = 1;
    startDuel();
    TankSprite* own = layer()->getOwnTank();
    layer()->performAction(kOwnId, kBattleEventFire, kGun, own->getPosition());
    EXPECT_TRUE(layer()->getBombMap().empty());
    EXPECT_EQ(layer()->getBullets().size(), 1u) << "the local form has no bomb";
    // Through the relay: the event comes back from the server and lays the bomb.
    const Vec2 p = own->getPosition();
    // The event names seat 0 and carries the position as whole units and 500 as its value. nextSeq
    // gives it a fresh sequence number, and the event takes effect once replayAll has stepped the
    // frames.
    harness->deliver(1040, BattleHarness::controlEventBody(kBattleEventFire, 0, int(p.x), int(p.y), 500,
                                                           nextSeq++, 0, TankSprite::kFacingUp));
    replayAll();
    EXPECT_EQ(layer()->getBombMap().size(), 1u);
    EXPECT_EQ(own->_bombsPlaced, 1);
}

TEST_F(ActionsTest, AReplayedShotFliesFromTheEventPositionIntoATankThroughThePhysicsWorld)
{
    startDuel();
    TankSprite* other = layer()->findPlayerTankBySeat(4);
    TankSprite* own = layer()->getOwnTank();
    const Vec2 p(3.5f * cell(), 3.5f * cell());
    other->setPosition(p);
    // The target stands three cells to the right of the shooter, in the line of the shot.
    own->setPosition(p + Vec2(3 * cell(), 0));
    // Created before the shot so that no contact is missed. It listens until the end of the test.
    ContactRecorder contacts;
    harness->deliver(1040, BattleHarness::controlEventBody(kBattleEventFire, 4, int(p.x), int(p.y), kGun, nextSeq++,
                                                           0, TankSprite::kFacingRight));
    replayAll();
    ASSERT_EQ(layer()->getBullets().size(), 1u);
    BulletSprite* bullet = static_cast<BulletSprite*>(layer()->getBullets().at(0));
    EXPECT_EQ(bullet->_ownerTank, other);
    EXPECT_EQ(bullet->_flightFacing, 3);
    // The bullet starts 30 units ahead of the event position in its flight direction and has not
    // moved yet.
    EXPECT_EQ(bullet->getPosition(), p + Vec2(30, 0));
    // Waits for the contact and for the bullet to get more than a cell away from its start, and
    // gives up after 40 frames.
    harness->stepUntil([&] { return contacts.saw(kBattleTagBullet, kBattleTagTank) && bullet->getPosition().x > p.x + cell(); },
                       40);
    EXPECT_TRUE(contacts.saw(kBattleTagBullet, kBattleTagTank)) << "the bullet's body meets the tank's";
}

TEST_F(ActionsTest, ScatteringSkillsCarryOneOffsetWordPerProjectileDrawnXThenY)
{
    startOffline();
    std::vector<int32_t> words;
    // Reach 3: offsets in -228 .. 227 design units.
    layer()->random().script({0, 455, 228, 100, 1000, 7, 3, 4, 5, 6});
    // Each projectile takes two draws, x before y, each reduced modulo 456 and shifted down by
    // 228. The first pair, 0 and 455, gives the two ends of the range, -228 and 227. The third
    // starts with 1000, which wraps to 88 and becomes -140.
    layer()->makeActionArguments(kBattleEventSkill, kScatterSkill, words);
    ASSERT_EQ(words.size(), 5u);
    // Packs y into the upper and x into the lower 16 bits. The mask keeps the sign bits of a
    // negative x out of the y half: (-228, 227) becomes 0x00E3FF1C.
    auto word = [](int dx, int dy) { return int32_t((uint32_t(dy) << 16) | (uint32_t(dx) & 0xFFFF)); };
    EXPECT_EQ(words[0], word(-228, 227));
    EXPECT_EQ(words[1], word(0, 100 - 228));
    EXPECT_EQ(words[2], word(1000 % 456 - 228, 7 - 228));

    // No reach: every offset 0, the draws still taken in their order.
    RowPatch<_skill_data_Info> skill(tables().GetSkillDataInfo(kScatterSkill));
    for (int reach : {0, -2}) {
        skill->reach = reach;
        words.clear();
        // Five projectiles use two draws each, so ten values are consumed and 99 has to be the
        // next one out. Taking the draws even without a reach keeps the random sequence the same
        // for whatever follows.
        layer()->random().script({11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 99});
        layer()->makeActionArguments(kBattleEventSkill, kScatterSkill, words);
        EXPECT_EQ(words, std::vector<int32_t>(5, 0)) << "reach " << reach;
        EXPECT_EQ(layer()->random().next(), 99) << "ten draws taken";
    }
    // A downloaded count is cut to the event's fifty words; other kinds and ids carry none.
    skill->count = 100000;
    // The reach is still -2 from the loop and the script is used up, so the number of words is
    // what counts here.
    words.clear();
    layer()->makeActionArguments(kBattleEventSkill, kScatterSkill, words);
    EXPECT_EQ(words.size(), 50u);
    words.clear();
    // Neither call may add a word, so one check after both is enough: the first has an unknown
    // skill id, the second a valid id under the fire kind.
    layer()->makeActionArguments(kBattleEventSkill, 987654, words);
    layer()->makeActionArguments(kBattleEventFire, kScatterSkill, words);
    EXPECT_TRUE(words.empty());
}

TEST_F(ActionsTest, ATileWordItemNamesTheTileOfTheRthOccupiedCellOrZero)
{
    startOffline();
    const int itemId = 101;
    const _item_data_Info* row = tables().GetItemDataInfo(itemId);
    ASSERT_NE(row, nullptr);
    // The patch puts the row back at the end of the test, so the changed use type does not reach
    // other tests.
    RowPatch<_item_data_Info> item(row);
    item->useType = 10;
    // The occupied cells row by row from the bottom.
    std::vector<int> tiles;
    const BattleMapGrid& map = layer()->getMap();
    for (int r = 0; r < map.mapRows; ++r)
        for (int c = 0; c < map.mapCols; ++c)
            if (map.cell(c, r)->tileId != 0) tiles.push_back(map.cell(c, r)->tileId);
    // Two occupied cells are needed for r = 0 and r = 1 to name real tiles. The case r = 19 gives
    // 0 when fewer than 20 cells are occupied.
    ASSERT_GE(tiles.size(), 2u);
    for (int r : {0, 1, 19}) {
        std::vector<int32_t> words;
        // The draw is reduced modulo 20, and adding 140 proves it: 141 has to pick index 1, and
        // 159 index 19.
        layer()->random().script({r + 20 * 7});
        layer()->makeActionArguments(kBattleEventItem2, itemId, words);
        const int expected = size_t(r) < tiles.size() ? tiles[size_t(r)] : 0;
        EXPECT_EQ(words, std::vector<int32_t>{expected}) << "r " << r << " of " << tiles.size() << " occupied";
    }
    // With use type 0 the same item carries no word at all.
    item->useType = 0;
    std::vector<int32_t> words;
    layer()->makeActionArguments(kBattleEventItem1, itemId, words);
    EXPECT_TRUE(words.empty());
}
