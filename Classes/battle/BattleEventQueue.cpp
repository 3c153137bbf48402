#include "battle/BattleEventQueue.h"

#include "base/Log.h"

bool BattleEventQueue::seenLately(int seat, int seq) const
{
    if (seat < 0 || seat >= kSeatCount) return false;
    const Recent& r = _recent[seat];
    for (int i = 0; i < r.count; ++i) {
        if (r.seqs[i] == seq) return true;
    }
    return false;
}

void BattleEventQueue::remember(int seat, int seq)
{
    Recent& r = _recent[seat];
    r.seqs[r.next] = seq;
    r.next = (r.next + 1) % kRecentSeqs;
    if (r.count < kRecentSeqs) ++r.count;
}

bool BattleEventQueue::push(const _Event_Data_Info& record)
{
    if (record.seat < 0 || record.seat >= kSeatCount) return false;
    if (seenLately(record.seat, record.seq)) return false;
    if (_records.size() >= kHardCap) {
        cocos2d::log("battle event list full: kind %d of seat %d dropped", record.kind, record.seat);
        return false;
    }
    remember(record.seat, record.seq);
    if (_records.size() >= kSoftCap && isMotion(record.kind)) {
        for (auto it = _records.rbegin(); it != _records.rend(); ++it) {
            if (it->seat == record.seat && isMotion(it->kind)) {
                cocos2d::log("battle event list long: seat %d move %d merged into its move %d", record.seat,
                             it->seq, record.seq);
                _records.erase(std::next(it).base());
                break;
            }
        }
    }
    _records.push_back(record);
    return true;
}
