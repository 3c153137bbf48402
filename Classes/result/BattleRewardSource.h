// What the result screen asks the battle layer (the running scene's child with the battle's
// tag): the reward.csv id of the level just played. The battle layer implements it, so the
// screen reads it without including the battle, which sits above it.
#pragma once

class BattleRewardSource {
public:
    virtual ~BattleRewardSource() = default;
    // The reward.csv id of the current level; 0 when the level gives none.
    virtual int getRewardId() const = 0;
};
