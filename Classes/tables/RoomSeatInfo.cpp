/*
 * Keeps a seat's battle counters: loadCharges sets the maxima and fills the counters, stepCharges
 * then advances them once a frame, and the percentage and ready checks read the result. Control
 * sequence numbers go through an atomic field because two threads touch them.
 */
#include "tables/RoomSeatInfo.h"

#include <algorithm>

#include "common/FixedText.h"

namespace {
const int32_t kTransformedChargeFrames = 90;
const int32_t kBombModeChargeFrames = 1;
} // namespace

void _RoomSeatInfo::reset()
{
    // The copy must be taken before the assignment below wipes the seat. A member not copied back
    // returns to its initialiser, such as bomb length and count 1.
    _RoomSeatInfo kept = *this;
    *this = _RoomSeatInfo();
    lastMoveKind = kept.lastMoveKind;
    isReady = kept.isReady;
    attackChargeMax = kept.attackChargeMax;
    attackChargeBase = kept.attackChargeBase;
    skillChargeMax = kept.skillChargeMax;
    thirdChargeMax = kept.thirdChargeMax;
    attackCharge = kept.attackCharge;
    skillCharge = kept.skillCharge;
    thirdCharge = kept.thirdCharge;
    reportValue14 = kept.reportValue14;
    reportValue15 = kept.reportValue15;
}

bool _RoomSeatInfo::setName(const std::string& text)
{
    return setFixedTextWhole(name, text);
}

bool _RoomSeatInfo::acceptCtrlSeqIfGreater(int32_t seq, int32_t* previous)
{
    int32_t current = lastCtrlSeq.load();
    // An equal number is refused too, so a repeated event counts once. A failed exchange means
    // another thread stored first; the loop then compares again and relies on current having been
    // refreshed.
    while (seq > current) {
        if (lastCtrlSeq.compareExchange(current, seq)) {
            if (previous) *previous = current;
            return true;
        }
    }
    return false;
}

void _RoomSeatInfo::loadCharges(int32_t attackFrames, int32_t skillFrames)
{
    // The base keeps the weapon's own value, since stepCharges overwrites the maximum every frame.
    attackChargeMax = attackChargeBase = attackCharge = attackFrames;
    skillChargeMax = skillCharge = skillFrames;
}

void _RoomSeatInfo::stepCharges(bool transformed, bool bombMode)
{
    // Transformation wins over bomb mode when both are set.
    if (transformed) attackChargeMax = kTransformedChargeFrames;
    else if (bombMode) attackChargeMax = kBombModeChargeFrames;
    else attackChargeMax = attackChargeBase;
    // The counters are frame counts compared without sign; an attack counter above a lowered
    // maximum (a transformation that ended) falls to it at once.
    auto below = [](int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); };
    attackCharge = below(attackCharge, attackChargeMax) ? attackCharge + 1 : attackChargeMax;
    if (below(skillCharge, skillChargeMax)) ++skillCharge;
    if (below(thirdCharge, thirdChargeMax)) ++thirdCharge;
}

int _RoomSeatInfo::attackChargePercent() const
{
    // Guards the division before any weapon is loaded. Otherwise 30 of 90 frames gives 33, and the
    // 64-bit product cannot overflow.
    if (attackChargeMax <= 0) return 0;
    // A counter left above a lowered maximum (a transformation that ended) shows as full.
    int64_t percent = static_cast<int64_t>(attackCharge) * 100 / attackChargeMax;
    return static_cast<int>(std::clamp<int64_t>(percent, 0, 100));
}

void _RoomSeatInfo::refillCharges()
{
    // Drops a transformation's or bomb mode's maximum first, so the counter fills to the weapon's
    // own value; the next stepCharges picks the maximum again.
    attackChargeMax = attackChargeBase;
    attackCharge = attackChargeMax;
    skillCharge = skillChargeMax;
    thirdCharge = thirdChargeMax;
}

void _RoomSeatInfo::raiseBombLength(int32_t cap)
{
    // A value already at or above the cap stays; it is not lowered.
    if (bombLength < cap) ++bombLength;
}

void _RoomSeatInfo::raiseBombCount(int32_t cap)
{
    if (bombCount < cap) ++bombCount;
}
