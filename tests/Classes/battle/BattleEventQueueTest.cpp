#include <gtest/gtest.h>

#include "LogCapture.h"
#include "battle/BattleEventQueue.h"

namespace {

_Event_Data_Info event(int kind, int seat, int seq)
{
    _Event_Data_Info e;
    e.kind = kind;
    e.seat = seat;
    e.seq = seq;
    return e;
}

} // namespace

TEST(BattleEventQueue, TakesEachEventOnceWhicheverCopyComesFirst)
{
    struct Step {
        int seat, seq;
        bool taken;
        const char* what;
    };
    const Step steps[] = {
        {2, 10, true, "a UDP copy"},
        {2, 10, false, "its TCP copy"},
        {3, 10, true, "another seat's event of the same number"},
        {2, 64999, true, "the sender's last number"},
        {2, 0, true, "the first number after the wrap"},
        {2, 64999, false, "a late second copy from before the wrap"},
        {2, 9, true, "an older number not taken before (the TCP copy of a lost datagram)"},
        {8, 1, false, "a seat outside 0..7"},
        {-1, 1, false, "a negative seat"},
    };
    // Shots: a move is also judged against the seat's newest move (below).
    BattleEventQueue queue;
    size_t expected = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(queue.push(event(6, s.seat, s.seq)), s.taken) << s.what;
        expected += s.taken;
        EXPECT_EQ(queue.size(), expected) << s.what;
    }
}

TEST(BattleEventQueue, ForgetsNumbersLongPastSoTheyCanComeRoundAgain)
{
    // Shots: a move is also judged against the seat's newest move.
    BattleEventQueue queue;
    ASSERT_TRUE(queue.push(event(6, 1, 5)));
    for (int seq = 6; seq < 6 + BattleEventQueue::kRecentSeqs; ++seq) ASSERT_TRUE(queue.push(event(6, 1, seq)));
    EXPECT_FALSE(queue.seenLately(1, 5));
    EXPECT_TRUE(queue.push(event(6, 1, 5))) << "65000 events later the same number is a new event";
}

TEST(BattleEventQueue, RefusesAMoveOlderThanTheSeatsNewestMoveOrStop)
{
    // The TCP copy of a move overtaken by the datagram of the stop after it would set the tank
    // going again once the stop had put it down.
    struct Step {
        int kind, seat, seq;
        bool taken;
        const char* what;
    };
    const Step steps[] = {
        {2, 4, 10, true, "a move"},
        {1, 4, 12, true, "the stop two numbers on (its datagram came first)"},
        {3, 4, 11, false, "the move between, late by TCP"},
        {1, 4, 11, false, "a stop older than the newest stop"},
        {6, 4, 11, true, "a shot of an older number still happened"},
        {2, 5, 11, true, "another seat's move of that number"},
        {2, 4, 64999, false, "a move from before the sender's wrap, late"},
        {1, 4, 13, true, "the next stop"},
        {2, 4, 13 - BattleEventQueue::kLateMoveWindow - 1, true, "a number farther behind is a new event"},
    };
    BattleEventQueue queue;
    for (const Step& s : steps) EXPECT_EQ(queue.push(event(s.kind, s.seat, s.seq)), s.taken) << s.what;

    BattleEventQueue wrapping;
    ASSERT_TRUE(wrapping.push(event(2, 0, 64998)));
    EXPECT_TRUE(wrapping.push(event(1, 0, 1))) << "a stop after the sender's wrap is newer";
    EXPECT_FALSE(wrapping.push(event(2, 0, 64999))) << "the move before the wrap, late";
}

TEST(BattleEventQueue, RefusesAWholeTcpBacklogOfMovesBehindTheSeatsLastStop)
{
    // The room owner's seat: its hit-point reports take numbers between its moves. Its last stop
    // (56) came by datagram; the TCP copies of 30..55 come after it, moves and stops among them.
    BattleEventQueue queue;
    ASSERT_TRUE(queue.push(event(1, 0, 56)));
    for (int seq = 30; seq < 56; ++seq) {
        const int kind = seq % 3 == 0 ? 15 : (seq % 3 == 1 ? 1 : 3);
        EXPECT_EQ(queue.push(event(kind, 0, seq)), kind == 15) << "number " << seq << " (kind " << kind << ")";
    }
    EXPECT_EQ(queue.records().back().seq, 54) << "the reports of the backlog are still taken";
    EXPECT_TRUE(queue.push(event(1, 0, 57))) << "the next stop";
}

TEST(BattleEventQueue, RefusesAHitPointReportOlderThanTheNewestOnTheSameTarget)
{
    // The room owner's client reports a tank's whole hit points after each hit; the report of
    // the first hit, late by TCP behind the datagram of the second, would put the lost points back.
    struct Step {
        int sub, target, seq;
        bool taken;
        const char* what;
    };
    const Step steps[] = {
        {0, 5, 120, true, "seat 5's hit points after the second hit (its datagram came first)"},
        {0, 5, 118, false, "after the first hit, late"},
        {0, 6, 119, true, "another seat's report of an older number"},
        {1, 5, 117, true, "monster 5's report: another target"},
        {1, 5, 116, false, "monster 5's older report, late"},
        {2, 5, 115, true, "another sub-kind is an event, not a whole value"},
        {0, 5, 121, true, "the next report"},
        {0, 5, 121 - BattleEventQueue::kLateReportWindow - 1, true, "a number farther behind is a new report"},
    };
    BattleEventQueue queue;
    for (const Step& s : steps) {
        _Event_Data_Info e = event(15, 0, s.seq);
        e.lowByte = s.sub;
        e.code = s.target;
        EXPECT_EQ(queue.push(e), s.taken) << s.what;
    }
    // A report's number behind another seat's newest report on the target is no older.
    _Event_Data_Info fromSeat3 = event(15, 3, 1);
    fromSeat3.code = 5;
    EXPECT_TRUE(queue.push(fromSeat3));
}

TEST(BattleEventQueue, AppliesInArrivalOrder)
{
    BattleEventQueue queue;
    queue.push(event(6, 0, 1));
    queue.push(event(2, 1, 1));
    ASSERT_EQ(queue.front().kind, 6);
    queue.popFront();
    EXPECT_EQ(queue.front().kind, 2);
}

TEST(BattleEventQueue, PastTheSoftCapASeatsMovesMergeAndPastTheHardCapNothingIsTaken)
{
    LogCapture log;
    BattleEventQueue queue;
    int seq = 0;
    while (queue.size() < BattleEventQueue::kSoftCap) queue.push(event(6, 0, seq++)); // fire events of seat 0
    queue.push(event(3, 5, 1));
    queue.push(event(6, 5, 2));
    EXPECT_EQ(log.count("merged"), 0);
    ASSERT_TRUE(queue.push(event(4, 5, 3)));
    EXPECT_EQ(log.count("merged"), 1) << log.text();
    EXPECT_EQ(queue.size(), BattleEventQueue::kSoftCap + 2) << "seat 5's move 1 gave way to its move 3";
    EXPECT_EQ(queue.records().back().seq, 3);
    EXPECT_EQ(queue.records()[queue.size() - 2].kind, 6) << "its fire stays, ahead of the newer move";
    ASSERT_TRUE(queue.push(event(2, 6, 1))) << "a seat without a pending move still queues";

    while (queue.size() < BattleEventQueue::kHardCap) queue.push(event(7, 1, seq++));
    EXPECT_FALSE(queue.push(event(13, 2, 1)));
    EXPECT_EQ(log.count("battle event list full"), 1);
    EXPECT_EQ(queue.size(), BattleEventQueue::kHardCap);
}
