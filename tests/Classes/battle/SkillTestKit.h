// Shared by the skill tests: a skill row of any kind made from a sample row, the skill
// projectiles on the map, and the battles the skills are cast in.
#pragma once
#include <vector>

#include "BattleTestKit.h"
#include "entities/SkillBulletSprite.h"
#include "net/GameGlobals.h"
#include "tables/SkillRecords.h"

class SkillTest : public BattleTest {
public:
    static constexpr int kSkillId = 3003;

protected:
    void TearDown() override;

    // The sample row 3003 turned into a row of the kind with plain values: 5 strikes, 1 s
    // flights, 6 cells long, 3 cells of strike area, 3 s of life, effects that exist.
    _skill_data_Info& skillOfKind(int kind);
    // The skill projectiles on the map now (placeholders off the map included), in child order.
    std::vector<SkillBulletSprite*> shots() const;
    // Those whose position is on the map (not parked).
    std::vector<SkillBulletSprite*> shotsOnMap() const;
    // The projectiles that came since `before` was taken.
    std::vector<SkillBulletSprite*> newShots(const std::vector<SkillBulletSprite*>& before) const;
    // A duel whose own seat is on team 1 (seat 0) or team 0 (seat 4, the turned view), and an
    // offline stage; both on an open field (below).
    GamePalyLayer* startDuelAsTeam(int ownTeam);
    GamePalyLayer* startStage();
    // Skill projectiles that meet nothing: the contacts chapter decides what a projectile does
    // to what it touches, these tests look at where it goes.
    void openField();
    // Where new skill projectiles appear over the next frames, in order.
    std::vector<cocos2d::Vec2> strikePoints(int frames);
    // The word a sender packs for design-unit offsets.
    static int32_t offsetWord(int dx, int dy) { return int32_t((uint32_t(uint16_t(dy)) << 16) | uint16_t(dx)); }

private:
    cocos2d::EventListenerPhysicsContact* _passListener = nullptr;
};
