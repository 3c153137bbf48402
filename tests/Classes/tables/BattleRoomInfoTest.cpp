/*
 * Checks the record of a battle room and its seats: what reset and clear leave behind, how room
 * ids and seat indexes are matched, how ownership moves, and how charges and bomb values stay
 * within limits. A table of named getters lets the reset and clear tests walk the same seat fields
 * and compare each with its expected outcome. The last test has several threads offer sequence
 * numbers to one seat and then rebuilds the order in which they were accepted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "tables/BattleRoomInfo.h"

namespace {
// Every field of a seat set to a distinct non-zero value, so a test can tell which survive.
void fillSeat(_RoomSeatInfo& s, int base)
{
    // The counter gives the numeric fields different values: with base 7, playerId is
    // 1000000000007, seatIndex 8 and spawnCell 9. The three flags, the factor and the name are
    // fixed. The base must stay small, because lastMoveKind and motionKind are cast to eight bits.
    int v = base;
    s.playerId = 1000000000000LL + v++;
    s.seatIndex = v++;
    s.spawnCell = v++;
    s.heroId = v++;
    s.lastMoveKind = static_cast<uint8_t>(v++);
    s.motionKind = static_cast<uint8_t>(v++);
    s.isOwner = 1;
    s.isLocked = 1;
    s.isReady = 1;
    s.seatFactor = 2.5f;
    s.setName("seated");
    s.peerUdpPort = v++;
    s.peerUdpIp = static_cast<uint32_t>(v++);
    s.roomValue11 = v++;
    s.roomValue12 = v++;
    s.roomValue13 = v++;
    s.roomValue14 = v++;
    s.weaponId = v++;
    s.skillId = v++;
    s.skillId2 = v++;
    s.attackChargeMax = v++;
    s.attackChargeBase = v++;
    s.skillChargeMax = v++;
    s.thirdChargeMax = v++;
    s.attackCharge = v++;
    s.skillCharge = v++;
    s.thirdCharge = v++;
    s.outfitItemId = v++;
    s.seatValue22 = v++;
    s.seatValue20 = v++;
    s.seatValue21 = v++;
    s.reportValue13 = v++;
    s.reportValue12 = v++;
    s.reportValue14 = v++;
    s.reportValue15 = v++;
    s.reportValue2 = v++;
    s.reportValue3 = v++;
    s.reportValue8 = v++;
    s.lossValue = v++;
    s.reportValue6 = v++;
    s.lastCtrlSeq = v++;
    s.reportValue7 = v++;
    s.lostFlag = v++;
    s.reportValue10 = v++;
    s.seatValue23 = v++;
    s.seatValue24 = v++;
    s.bombLength = v++;
    s.bombCount = v++;
}

using Getter = std::function<double(const _RoomSeatInfo&)>;
// Expands to two initialisers, the field's name as text and a getter, so a table entry adds only
// the outcome. The widening to double is exact for these values, since even a player id near
// 1000000000000 lies far below 2 to the 53rd.
#define FIELD(f) #f, [](const _RoomSeatInfo& s) { return static_cast<double>(s.f); }

// What a field holds after reset: its old value, 0, 0.4 or 1.
enum After { Kept, Zero, Point4, One };
struct FieldCase {
    const char* name;
    Getter get;
    After afterReset; // clear gives Zero for every field that reset keeps or zeroes
};

// A new numeric seat field needs a line here and one in fillSeat, or the reset and clear tests
// pass without looking at it.
const FieldCase kFields[] = {
    {FIELD(playerId), Zero},        {FIELD(seatIndex), Zero},       {FIELD(spawnCell), Zero},
    {FIELD(heroId), Zero},          {FIELD(lastMoveKind), Kept},    {FIELD(motionKind), Zero},
    {FIELD(isOwner), Zero},         {FIELD(isLocked), Zero},        {FIELD(isReady), Kept},
    {FIELD(seatFactor), Point4},    {FIELD(peerUdpPort), Zero},     {FIELD(peerUdpIp), Zero},
    {FIELD(roomValue11), Zero},     {FIELD(roomValue12), Zero},     {FIELD(roomValue13), Zero},
    {FIELD(roomValue14), Zero},     {FIELD(weaponId), Zero},        {FIELD(skillId), Zero},
    {FIELD(skillId2), Zero},        {FIELD(attackChargeMax), Kept}, {FIELD(attackChargeBase), Kept},
    {FIELD(skillChargeMax), Kept},  {FIELD(thirdChargeMax), Kept},  {FIELD(attackCharge), Kept},
    {FIELD(skillCharge), Kept},     {FIELD(thirdCharge), Kept},     {FIELD(outfitItemId), Zero},
    {FIELD(seatValue22), Zero},     {FIELD(seatValue20), Zero},     {FIELD(seatValue21), Zero},
    {FIELD(reportValue13), Zero},   {FIELD(reportValue12), Zero},   {FIELD(reportValue14), Kept},
    {FIELD(reportValue15), Kept},   {FIELD(reportValue2), Zero},    {FIELD(reportValue3), Zero},
    {FIELD(reportValue8), Zero},    {FIELD(lossValue), Zero},       {FIELD(reportValue6), Zero},
    {FIELD(lastCtrlSeq), Zero},     {FIELD(reportValue7), Zero},    {FIELD(lostFlag), Zero},
    {FIELD(reportValue10), Zero},   {FIELD(seatValue23), Zero},     {FIELD(seatValue24), Zero},
    {FIELD(bombLength), One},       {FIELD(bombCount), One},
};

double expected(After a, double before)
{
    // The old value matters only for Kept. The 0.4 is written as a float and then widened, as the
    // getter does with seatFactor; a plain double 0.4 differs in its last digits and would fail
    // the exact comparison.
    switch (a) {
    case Kept: return before;
    case Zero: return 0;
    case Point4: return static_cast<double>(0.4f);
    case One: return 1;
    }
    // Reached by none of the four outcomes; it gives the function a result on the path after the
    // switch.
    return -1;
}

// clear goes further than reset: what reset keeps becomes 0, while the starting values 0.4 and 1
// are the same for both.
After afterClear(After a) { return a == Kept ? Zero : a; }
} // namespace

TEST(RoomSeatInfo, ResetEmptiesTheSeatButKeepsMoveReadyChargesAndTwoReportValues)
{
    _RoomSeatInfo seat;
    fillSeat(seat, 7);
    // Taken before reset, because the kept fields are compared with their own earlier values.
    const _RoomSeatInfo before = seat;
    seat.reset();
    for (const auto& f : kFields) EXPECT_EQ(f.get(seat), expected(f.afterReset, f.get(before))) << f.name;
    // The name is text and cannot pass through the numeric getters, so it is checked apart.
    EXPECT_STREQ(seat.name, "");
}

TEST(BattleRoomInfo, ClearEmptiesEverySeatAndTheCountersButKeepsKindLayoutAndDrops)
{
    _BattleRoomInfo room;
    room.battleStartState = 2;
    room.roomKind = 3;
    room.seatLayout = 1;
    room.setRoomId(77);
    room.selectedMapId = 12;
    // Bases run from 1 for seat 0 to 71 for seat 7, so no numeric field starts at zero and a seat
    // that clear skipped would show.
    for (int i = 0; i < _BattleRoomInfo::kSeatCount; ++i) fillSeat(room.seats[i], 10 * i + 1);
    room.dropItemPool[0] = 503;
    room.dropItemPool[49] = 504;
    room.levelMonsterCount = 9;
    room.monstersKilled = 4;
    room.team1Size = room.team1Dead = room.team0Size = room.team0Dead = 2;
    room.roomGameMode = 1;
    // Cleared flags are 1, so they start at 0 here to make the change visible.
    room.tailFlag1 = room.tailFlag2 = 0;

    room.clear();

    EXPECT_EQ(room.battleStartState, 0);
    EXPECT_EQ(room.roomId, 0);
    EXPECT_EQ(room.selectedMapId, 0);
    for (const auto& seat : room.seats) {
        // The old value can be passed as 0 because afterClear never yields Kept.
        for (const auto& f : kFields) EXPECT_EQ(f.get(seat), expected(afterClear(f.afterReset), 0)) << f.name;
        EXPECT_STREQ(seat.name, "");
    }
    EXPECT_EQ(room.levelMonsterCount, 0);
    EXPECT_EQ(room.monstersKilled, 0);
    // The four counters were 2 each, so a single one left alone would make the sum 2.
    EXPECT_EQ(room.team1Size + room.team1Dead + room.team0Size + room.team0Dead, 0);
    EXPECT_EQ(room.roomGameMode, 0);
    EXPECT_EQ(room.tailFlag1, 1);
    EXPECT_EQ(room.tailFlag2, 1);
    EXPECT_EQ(room.roomKind, 3);
    EXPECT_EQ(room.seatLayout, 1);
    EXPECT_EQ(room.dropItemPool[0], 503);
    EXPECT_EQ(room.dropItemPool[49], 504);
}

TEST(BattleRoomInfo, TheGlobalRecordStartsCleared)
{
    // A cleared seat is not all zeros: bomb values start at 1 and the factor at 0.4, so a record
    // that was merely zeroed would fail here.
    EXPECT_EQ(battleRoomInfo.seats[7].bombCount, 1);
    EXPECT_FLOAT_EQ(battleRoomInfo.seats[0].seatFactor, 0.4f);
    EXPECT_EQ(battleRoomInfo.tailFlag2, 1);
    // Empty seats hold player id 0, so a plain search for 0 would wrongly find seat 0.
    EXPECT_EQ(battleRoomInfo.seatOfPlayer(0), -1) << "an empty seat is nobody's seat";
}

TEST(BattleRoomInfo, RoomIdKeepsTheLowSixteenBitsAndRecognisesItsReplies)
{
    struct Case { int32_t fromReply; int16_t stored; };
    // The stored id is the low sixteen bits read as signed: 70000 - 65536 = 4464, and 40000 -
    // 65536 = -25536. A reply must be narrowed the same way before it is compared, since 70000
    // itself never equals 4464.
    const Case cases[] = {{5, 5}, {70000, 4464}, {40000, -25536}, {65535, -1}, {65536, 0}, {-1, -1}};
    for (const auto& c : cases) {
        _BattleRoomInfo room;
        room.setRoomId(c.fromReply);
        EXPECT_EQ(room.roomId, c.stored) << c.fromReply;
        EXPECT_TRUE(room.isCurrentRoom(c.fromReply)) << c.fromReply;
        // The next number differs in its low bits even across the wrap: 65535 is stored as -1,
        // while 65536 narrows to 0.
        EXPECT_FALSE(room.isCurrentRoom(c.fromReply + 1)) << c.fromReply;
    }
}

TEST(BattleRoomInfo, AnExitNamingANewOwnerLeavesExactlyOneOwner)
{
    // Lists the owner seats in rising order, so a missing owner and a second owner both show up as
    // a wrong list.
    auto owners = [](const _BattleRoomInfo& r) {
        std::vector<int> out;
        for (int i = 0; i < _BattleRoomInfo::kSeatCount; ++i)
            if (r.seats[i].isOwner) out.push_back(i);
        return out;
    };
    _BattleRoomInfo room;
    room.setRoomId(70000);
    for (int i : {0, 3, 5}) room.seats[i].playerId = 100 + i;
    room.seats[0].isOwner = 1;
    room.seats[5].isOwner = 1; // a stale flag the move must clear too

    // 70001 narrows to 4465 and the room holds 4464, so nothing may change.
    EXPECT_FALSE(room.playerLeft(70001, 0, 3)) << "another room's reply";
    EXPECT_FALSE(room.playerLeft(70000, 8, 3)) << "seat outside the room";
    // Both refused calls must have left the seats as they were.
    EXPECT_EQ(room.seats[0].playerId, 100);

    // Seat 0 empties and ownership goes to seat 3. All other owner flags have to fall, seat 5's
    // included, although that seat is not the one leaving.
    EXPECT_TRUE(room.playerLeft(70000, 0, 3));
    EXPECT_EQ(room.seats[0].playerId, 0);
    EXPECT_EQ(owners(room), std::vector<int>{3});
    EXPECT_EQ(room.seatOfPlayer(103), 3);
    EXPECT_EQ(room.seatOfPlayer(100), -1);

    // No new owner named (or one outside 0..7): only the seat empties.
    EXPECT_TRUE(room.playerLeft(70000, 5, -1));
    // Seat 5 is already empty by now; the exit still counts as handled, and seat 3 stays the
    // owner.
    EXPECT_TRUE(room.playerLeft(70000, 5, 9));
    EXPECT_EQ(owners(room), std::vector<int>{3});
}

TEST(BattleRoomInfo, SeatIndexesOutsideTheRoomAreRefused)
{
    _BattleRoomInfo room;
    // Callers must test the result for null before using it, as an index from outside 0 to 7 gives
    // no seat.
    for (int bad : {-1, 8, 9, 1000}) EXPECT_EQ(room.seatAt(bad), nullptr) << bad;
    EXPECT_EQ(room.seatAt(7), &room.seats[7]);
    // One past the last seat: the call has to be ignored and not write a flag beyond the array.
    room.setOwner(8);
    for (const auto& s : room.seats) EXPECT_EQ(s.isOwner, 0);
}

TEST(RoomSeatInfo, NamesOfSixtyFourBytesOrMoreAreNotCopied)
{
    _RoomSeatInfo seat;
    ASSERT_TRUE(seat.setName("first"));
    // A name that is too long is refused whole instead of cut, and the earlier name stays. With
    // the closing zero, 63 bytes is the most that is taken.
    EXPECT_FALSE(seat.setName(std::string(64, 'x')));
    EXPECT_STREQ(seat.name, "first");
    ASSERT_TRUE(seat.setName(std::string(63, 'y')));
    EXPECT_EQ(std::string(seat.name), std::string(63, 'y'));
    ASSERT_TRUE(seat.setName("ab"));
    // A string comparison stops at the first zero, so the bytes behind it are compared directly;
    // after the 63 letters they would still be 'y' if the rest were not wiped.
    EXPECT_EQ(std::memcmp(seat.name, "ab\0\0\0", 5), 0) << "a shorter name leaves no tail of the longer one";
}

TEST(RoomSeatInfo, ChargeCountersFollowTheModeAndStopAtTheirMaximum)
{
    // The first two rows of members are the mode and the state before one step, the rest what must
    // hold after it.
    struct Case {
        const char* what;
        bool transformed, bombMode;
        int base, charge, skillMax, skill;
        int max, chargeAfter, skillAfter, percent;
        bool ready;
    };
    // The maximum is 90 when transformed, otherwise 1 in bomb mode, otherwise the base. A step
    // adds one and stops there: 10 of 30 becomes 11, and 11 * 100 / 30 gives 36 with the fraction
    // dropped. A charge above a lowered maximum falls to it, as 90 does to 30. With a maximum of 0
    // the percentage is 0, so nothing is divided by zero, yet the attack counts as ready.
    const Case cases[] = {
        {"normal, growing", false, false, 30, 10, 20, 5, 30, 11, 6, 36, false},
        {"normal, full stays full", false, false, 30, 30, 20, 20, 30, 30, 20, 100, true},
        {"bomb mode: ready every frame", false, true, 30, 0, 20, 0, 1, 1, 1, 100, true},
        {"transformed, even in bomb mode", true, true, 30, 0, 20, 0, 90, 1, 1, 1, false},
        {"transformed, almost full", true, false, 30, 89, 0, 0, 90, 90, 0, 100, true},
        {"transformation over: the counter falls to the base", false, false, 30, 90, 0, 0, 30, 30, 0, 100, true},
        {"no weapon: nothing to charge", false, false, 0, 0, 0, 0, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        _RoomSeatInfo seat;
        seat.attackChargeBase = c.base;
        seat.attackCharge = c.charge;
        seat.skillChargeMax = c.skillMax;
        seat.skillCharge = c.skill;
        seat.stepCharges(c.transformed, c.bombMode);
        EXPECT_EQ(seat.attackChargeMax, c.max) << c.what;
        EXPECT_EQ(seat.attackCharge, c.chargeAfter) << c.what;
        EXPECT_EQ(seat.skillCharge, c.skillAfter) << c.what;
        EXPECT_EQ(seat.attackChargePercent(), c.percent) << c.what;
        EXPECT_EQ(seat.isAttackReady(), c.ready) << c.what;
    }
}

TEST(RoomSeatInfo, ChargesStartFullAndARefillRestoresTheWeaponMaximum)
{
    _RoomSeatInfo seat;
    seat.loadCharges(45, 120);
    EXPECT_TRUE(seat.isAttackReady());
    EXPECT_EQ(seat.skillCharge, 120);

    seat.stepCharges(true, false); // transformed: the maximum becomes 90
    // Both counters are emptied so that the values below can come only from the refill.
    seat.attackCharge = 0;
    seat.skillCharge = 0;
    // loadCharges takes only the first two maxima, so the third is set by hand.
    seat.thirdChargeMax = 3;
    seat.refillCharges();
    // The refill goes back to the loaded 45; filling up to the current maximum would leave the
    // transformed 90 in force.
    EXPECT_EQ(seat.attackChargeMax, 45);
    EXPECT_EQ(seat.attackCharge, 45);
    EXPECT_EQ(seat.skillCharge, 120);
    EXPECT_EQ(seat.thirdCharge, 3);
}

TEST(RoomSeatInfo, BombPickUpsStopAtTheirCaps)
{
    _RoomSeatInfo seat;
    // Seven rounds go past both caps: starting at 1 and adding one a call, the count would reach 6
    // after five calls and the length 4 after three.
    for (int i = 0; i < 7; ++i) {
        seat.raiseBombCount(6);
        seat.raiseBombLength(4);
    }
    EXPECT_EQ(seat.bombCount, 6);
    EXPECT_EQ(seat.bombLength, 4);
    seat.reset();
    // A reset seat has one bomb again, not none.
    EXPECT_EQ(seat.bombCount, 1);
}

TEST(RoomSeatInfo, PeerAddressNeedsPlayerAddressAndPort)
{
    struct Case { int64_t player; uint32_t ip; int32_t port; bool full; };
    // The three refused cases each lack exactly one part, so none of the three checks can be
    // dropped unnoticed.
    const Case cases[] = {{7, 0x0100007f, 5333, true}, {0, 0x0100007f, 5333, false},
                          {7, 0, 5333, false}, {7, 0x0100007f, 0, false}};
    for (const auto& c : cases) {
        _RoomSeatInfo seat;
        seat.playerId = c.player;
        seat.peerUdpIp = c.ip;
        seat.peerUdpPort = c.port;
        EXPECT_EQ(seat.hasPeerAddress(), c.full) << c.player << " " << c.ip << " " << c.port;
    }
}

TEST(RoomSeatInfo, ConcurrentOffersEndWithTheMaximumAndNeverAcceptASmallerNumber)
{
    _RoomSeatInfo seat;
    // The number the seat held just before an acceptance, as the call reported it, and the number
    // that replaced it.
    struct Accepted { int32_t previous, seq; };
    const int kThreads = 4, kOffers = 50000;
    // Sized before the threads start; each thread then writes only to its own index, so no lock is
    // needed and the outer vectors never move.
    std::vector<std::vector<Accepted>> accepted(kThreads);
    std::vector<int32_t> maxima(kThreads, 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Fixed seeds make the offered numbers the same on each run; only the interleaving of
            // the threads differs.
            std::mt19937 rng(1234 + t);
            std::uniform_int_distribution<int32_t> jitter(0, 16);
            // Holds the threads until all four are running; otherwise the first could be done
            // before the last begins, and nothing would compete.
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            // Numbers that rise with noise keep the threads competing for most of the run.
            for (int i = 0; i < kOffers; ++i) {
                // Offers lie between i and i + 16, so a thread's own numbers can also fall, as
                // from 16 to 1, and must then be refused.
                int32_t seq = i + jitter(rng);
                maxima[t] = std::max(maxima[t], seq);
                // If an acceptance failed to report the old number, -1 would stay and break the
                // chain check below.
                int32_t previous = -1;
                if (seat.acceptCtrlSeqIfGreater(seq, &previous)) accepted[t].push_back({previous, seq});
            }
        });
    }
    // The lists may be read only after the joins, which also make the threads' writes visible
    // here.
    for (auto& th : threads) th.join();

    // The largest number offered cannot be refused by any smaller one, so it must be what remains.
    EXPECT_EQ(seat.lastCtrlSeq.load(), *std::max_element(maxima.begin(), maxima.end()));
    // Every acceptance replaced exactly the one before it: one strictly rising chain from 0.
    std::vector<Accepted> all;
    for (auto& a : accepted) all.insert(all.end(), a.begin(), a.end());
    // Accepted numbers only rise, so sorting by number restores the order of acceptance across the
    // threads.
    std::sort(all.begin(), all.end(), [](const Accepted& a, const Accepted& b) { return a.seq < b.seq; });
    int32_t last = 0;
    for (const auto& a : all) {
        // A right chain looks like 0 to 3, 3 to 7, 7 to 8. Had two threads both replaced 3, with 7
        // and with 8, the second link would say 3 where 7 is expected.
        ASSERT_EQ(a.previous, last) << "accepted " << a.seq;
        ASSERT_GT(a.seq, a.previous);
        last = a.seq;
    }
    // An equal number is refused as well as a smaller one, so a repeated message is not taken
    // twice.
    EXPECT_FALSE(seat.acceptCtrlSeqIfGreater(last));
    EXPECT_FALSE(seat.acceptCtrlSeqIfGreater(last - 1));
}
