// What the event layer hands the battle control events received by UDP to: the battle layer,
// found as the running scene's child with the battle's tag, implements it.
#pragma once

struct UdpBattleEvent;

class BattleEventTarget {
public:
    virtual ~BattleEventTarget() = default;
    // Appends an accepted event to the battle's event list, in arrival order.
    virtual void queueBattleEvent(const UdpBattleEvent& event) = 0;
};
