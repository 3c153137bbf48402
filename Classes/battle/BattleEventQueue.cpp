/*
 * Decides which incoming battle records join the list and in what state the list stays. push drops
 * repeats, moves and state reports that arrive after a newer one, and whatever comes once the list
 * is full. Its memory per seat and per report is updated only for accepted records, so a dropped
 * one leaves no trace there.
 */
#include "battle/BattleEventQueue.h"

#include "base/Log.h"
#include "net/WordPacking.h"

bool BattleEventQueue::seenLately(int seat, int seq) const
{
    if (seat < 0 || seat >= kSeatCount) return false;
    const Recent& r = _recent[seat];
    for (int i = 0; i < r.count; ++i) {
        if (r.seqs[i] == seq) return true;
    }
    return false;
}

bool BattleEventQueue::trailsClosely(int a, int b, int window)
{
    // Distance from b forward to a on the number circle. 5 and 3 give 2; 1 and kSeqSpan - 1 also
    // give 2, across the wrap. Equal numbers give 0 and do not trail.
    const int behind = ((a - b) % kSeqSpan + kSeqSpan) % kSeqSpan;
    return behind >= 1 && behind <= window;
}

int64_t BattleEventQueue::reportKey(const _Event_Data_Info& record)
{
    // Kind 15 sub-kinds 0 (a player's seat) and 1 (a monster's index): whole values, not changes.
    if (record.kind != kBattleEventStateSync || (record.lowByte != 0 && record.lowByte != 1)) return -1;
    // The seat lies above bit 40, the sub-kind at bit 32 and the code below. The uint32_t cast
    // keeps a negative code from overwriting the upper bits.
    return (int64_t(record.seat) << 40) | (int64_t(record.lowByte) << 32) | int64_t(uint32_t(record.code));
}

void BattleEventQueue::remember(int seat, int seq)
{
    // The seat must already be checked. Once the ring is full, the oldest number is overwritten.
    Recent& r = _recent[seat];
    r.seqs[r.next] = seq;
    r.next = (r.next + 1) % kRecentSeqs;
    if (r.count < kRecentSeqs) ++r.count;
}

bool BattleEventQueue::push(const _Event_Data_Info& record)
{
    // Comes first because the seat indexes the arrays below.
    if (record.seat < 0 || record.seat >= kSeatCount) return false;
    if (seenLately(record.seat, record.seq)) return false;
    if (isMotion(record.kind) && _hasMotion[record.seat] && trailsClosely(_latestMotion[record.seat], record.seq)) {
        cocos2d::log("battle event list: seat %d move %d (kind %d) dropped, its move %d came first", record.seat,
                     record.seq, record.kind, _latestMotion[record.seat]);
        return false;
    }
    const int64_t report = reportKey(record);
    if (report >= 0) {
        auto latest = _latestReport.find(report);
        if (latest != _latestReport.end() && trailsClosely(latest->second, record.seq, kLateReportWindow)) {
            cocos2d::log("battle event list: seat %d report %d on %d (sub-kind %d) dropped, its report %d came first",
                         record.seat, record.seq, record.code, record.lowByte, latest->second);
            return false;
        }
    }
    if (_records.size() >= kHardCap) {
        cocos2d::log("battle event list full: kind %d of seat %d dropped", record.kind, record.seat);
        return false;
    }
    remember(record.seat, record.seq);
    if (isMotion(record.kind)) {
        _latestMotion[record.seat] = record.seq;
        _hasMotion[record.seat] = true;
    }
    if (report >= 0) _latestReport[report] = record.seq;
    if (_records.size() >= kSoftCap && isMotion(record.kind)) {
        // Searches from the newest record back and removes only this seat's latest queued move.
        for (auto it = _records.rbegin(); it != _records.rend(); ++it) {
            if (it->seat == record.seat && isMotion(it->kind)) {
                cocos2d::log("battle event list long: seat %d move %d merged into its move %d", record.seat,
                             it->seq, record.seq);
                // std::next(it).base() is the forward iterator to the element it names. The loop
                // must stop here, as erasing may invalidate it.
                _records.erase(std::next(it).base());
                break;
            }
        }
    }
    _records.push_back(record);
    return true;
}
