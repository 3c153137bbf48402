// One tile object of the battle map, built from an obstacle.csv row: a wall, a destructible
// crate, a tower that shoots, a spawn or exit marker. The battle creates one per map cell, keeps
// it in its block map, replays its idle animation, runs its attack counter, applies damage to it
// and destroys it. The public members below are the record the battle reads and writes
// directly.
//
// In the online game types only the room owner's client takes hit points off a block; at 0 it
// reports the destruction, and every client destroys the block when the relayed event arrives.
//
// Ownership: create() follows the rule of CreatorHeldSprite; the battle gives the creator's
// reference back with releaseCreatorReference() when it removes the block.
#pragma once
#include <cstdint>
#include <string>

#include "cocos2d.h"
#include "effects/CreatorHeldSprite.h"

struct _pyItemInfo;

class BlockSprite : public CreatorHeldSprite {
public:
    // Kinds (obstacle.csv block type) this class tells apart.
    enum Kind : int { kKindSpawnPoint = 5, kKindExitPoint = 6, kKindInvisible = 8 };
    // More idle frames than any block draws: a hostile frame count in a downloaded table must
    // not stall the battle. Frames past it are left out.
    static constexpr int kMaxIdleFrames = 512;
    // The idle animation's action on the picture.
    static constexpr int kIdleActionTag = 7100;

    // A block of the obstacle row showing the picture `name` + ".png" (scene folder), or null
    // (no row, or a base picture that does not load).
    static BlockSprite* create(int obstacleId, const std::string& name);

    bool init() override;
    // Nothing: the battle steps blocks.
    void update(float dt) override;

    // The visible picture (scene folder) over the base texture; nothing once removed.
    void setImage(const std::string& fileName);
    void createPhysicsBody();
    void playIdleAnimation();

    bool isAttackReady() const { return _shotCounter == _rowValues17to20[3]; }
    void advanceAttackCounter();
    void resetAttackCounter() { _shotCounter = 0; }
    void tickOverlay();
    // True when this client holds the room owner's seat (stored in _ownerSeat).
    bool findLocalSeat();
    // 1 destroyed by this hit (local battles), -1 hit and still standing, 0 no effect or, in
    // network battles, the destruction was reported.
    int applyDamage(int amount);
    void flashHit();

    // ---- the record shared with the battle ----
    int32_t _obstacleId = 0;
    int32_t _word = 0;
    int32_t _dropSlot = 0;                 // index in the battle's drop pool
    int32_t _dropValue = 0;                // received with the destruction event
    int32_t _word2 = 0;
    float _width = 0;                      // base texture size, unscaled
    float _height = 0;
    // The battle replays the idle animation of kinds 0 to 2 only while it is nonzero.
    int32_t _animationSwitch = 1;
    int32_t _word3 = 0;
    std::string _imageName;
    int32_t _column = 0;                   // the map cell, written by the battle
    int32_t _row = 0;
    cocos2d::Vec2 _point;
    cocos2d::Sprite* _image = nullptr;     // child, or none
    int32_t _obstacleId2 = 0;
    int32_t _word4 = 0;
    int32_t _hitPoints = 50;
    int32_t _kind = 0;                     // obstacle.csv block type
    int32_t _bodyShape = 1;
    bool _hasBody = true;
    int32_t _frameCount = 0;
    bool _destroyed = false;
    bool _removed = false;                 // left the map: pictures and counters stop
    int32_t _sideFlag = 0;                 // kind 7: 1 in the lower half of the map
    int32_t _rowValue14 = 0;
    int32_t _rowValues17to20[4] = {0, 0, 0, 0}; // the last is the attack cooldown
    int32_t _loopFlag = 0;
    int32_t _word5 = 0;
    int32_t _overlayFrames = 0;            // while above 0 no damage in network battles
    cocos2d::Node* _overlayNode = nullptr; // not owned; removed when the overlay runs out
    bool _removalScheduled = false;
    int32_t _shotCounter = 0;
    int32_t _ownerSeat = -1;

    ~BlockSprite() override;

protected:
    BlockSprite() = default;

private:
    bool initWithRow(const _pyItemInfo& row, int obstacleId, const std::string& name);
};
