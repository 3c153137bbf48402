// The battle's list of received control events, applied one per frame in arrival order.
//
// Every event reaches a client twice, as a UDP copy and as a TCP copy, in either order. The
// list remembers the sequence numbers it took from each seat lately and refuses a second copy
// of one of them; the memory is short (numbers run 0..64999 and start again), so a number that
// comes round again after the wrap is a new event.
//
// A move or stop older than the newest one taken from its seat is refused: applied after the
// newer one it would set the tank going again after its stop, or put it back where it stood
// before (a TCP copy overtaken by the datagram of the seat's next event trails it by the events
// sent meanwhile). Numbers are compared on their circle, so the wrap stays new; one farther
// behind than kLateMoveWindow is taken as new.
//
// In the same way a hit-point report (state sync of a player or a monster, which carries the
// target's whole hit points and armour) older than the newest report its seat sent about the
// same target is refused: applied after it, it would put back hit points already lost.
//
// The list is bounded: past kSoftCap records a new move or stop replaces the seat's older
// pending one (the newer carries the seat's latest state), and past kHardCap nothing more is
// taken. Each merge and drop is logged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

// One received event as the battle keeps it.
struct _Event_Data_Info {
    static constexpr int kArgCount = 50;

    int32_t kind = 0;
    int32_t seq = 0;
    int32_t lastMove = 0;
    int32_t x = 0; // layer pixels for kinds below 13; raw (a map cell) for 13 to 15
    int32_t y = 0;
    int32_t lowByte = 0; // the sender's speed byte; the sub-kind of kind 15
    int32_t seat = 0;
    int32_t code = 0;    // weapon, skill or item id; destroyed sub-kind; target of kind 15
    int32_t roomId = 0;
    int32_t reserved = 0;
    int32_t direction = 0;
    int32_t recvSec = 0;
    int32_t recvUsec = 0;
    int32_t args[kArgCount] = {};
};

class BattleEventQueue {
public:
    static constexpr size_t kSoftCap = 256;
    static constexpr size_t kHardCap = 1024;
    // Sequence numbers remembered per seat.
    static constexpr int kRecentSeqs = 64;
    static constexpr int kSeatCount = 8;
    // Sequence numbers run 0..kSeqSpan-1 and start again.
    static constexpr int kSeqSpan = 65000;
    // How far behind the seat's newest move a late move or stop is refused. Every event a client
    // sends takes a number, the room owner's hit-point reports among them, so a TCP copy held up
    // behind a burst can trail by dozens; a late one let through would also become the newest
    // and let the rest of the backlog through after it. Far below half the circle of numbers.
    static constexpr int kLateMoveWindow = 1024;
    // How far behind the seat's newest report on the same target a late hit-point report is
    // refused: a report of another target, or any other event, may come between the two.
    static constexpr int kLateReportWindow = kLateMoveWindow;

    // Appends the record. false when it was not taken: a second copy of an event already
    // taken, a seat outside 0..7, or a full list.
    bool push(const _Event_Data_Info& record);

    bool empty() const { return _records.empty(); }
    size_t size() const { return _records.size(); }
    const _Event_Data_Info& front() const { return _records.front(); }
    void popFront() { _records.pop_front(); }
    const std::deque<_Event_Data_Info>& records() const { return _records; }

    // Whether the seat's event of this number was taken lately.
    bool seenLately(int seat, int seq) const;

private:
    void remember(int seat, int seq);
    // Whether b is 1..window numbers behind a on the circle of numbers.
    static bool trailsClosely(int a, int b, int window = kLateMoveWindow);
    static bool isMotion(int kind) { return kind >= 1 && kind <= 5; }
    // The target a hit-point report speaks of (sender, sub-kind and target in one key), or -1
    // for any other event.
    static int64_t reportKey(const _Event_Data_Info& record);

    std::deque<_Event_Data_Info> _records;
    struct Recent {
        int32_t seqs[kRecentSeqs] = {};
        int count = 0; // filled entries, up to kRecentSeqs
        int next = 0;  // ring position of the next entry
    };
    Recent _recent[kSeatCount];
    int32_t _latestMotion[kSeatCount] = {};
    bool _hasMotion[kSeatCount] = {};
    std::map<int64_t, int32_t> _latestReport; // reportKey -> the newest number taken
};
