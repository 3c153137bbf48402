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

bool BattleEventQueue::trailsClosely(int a, int b)
{
    const int behind = ((a - b) % kSeqSpan + kSeqSpan) % kSeqSpan;
    return behind >= 1 && behind <= kLateMoveWindow;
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
    if (isMotion(record.kind) && _hasMotion[record.seat] && trailsClosely(_latestMotion[record.seat], record.seq)) {
        cocos2d::log("battle event list: seat %d move %d (kind %d) dropped, its move %d came first", record.seat,
                     record.seq, record.kind, _latestMotion[record.seat]);
        return false;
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
