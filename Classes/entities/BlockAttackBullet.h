// A bullet fired by a tower block. The battle creates it from the tower's bullet picture, places,
// flies and destroys it; the public members below are the record it reads and writes directly.
//
// Ownership: create() follows the rule of CreatorHeldSprite; the battle gives the creator's
// reference back with releaseCreatorReference() when it destroys the bullet.
#pragma once
#include <cstdint>
#include <string>

#include "cocos2d.h"
#include "effects/CreatorHeldSprite.h"

class BlockAttackBullet : public CreatorHeldSprite {
public:
    // A bullet of the picture (".png" appended, scene folder), or null when it does not load.
    static BlockAttackBullet* create(const std::string& imageName, int facing);

    bool init() override;
    // Nothing: the battle moves tower bullets with actions.
    void update(float dt) override;

    void createPhysicsBody();

    // The id the battle copies from the bullet that spawns the next one.
    void setSourceId(int id) { _words[2] = id; }
    int getSourceId() const { return _words[2]; }

    // ---- the record shared with the battle ----
    bool _firstFlag = false;
    bool _secondFlag = true;
    int32_t _kind = 1;                    // body shape at creation: 1 box, 2 circle, other none
    cocos2d::Vec2 _point1;
    float _width = 0;                     // content size, unscaled
    float _height = 0;
    cocos2d::Vec2 _positionCopy;          // where the battle fires the next bullet from
    int32_t _spareValues[2] = {0, 0};
    int32_t _value = 50;
    int32_t _spareValue = 0;
    int32_t _obstacleId = 0;              // the tower's obstacle row
    int32_t _facing = 0;
    int32_t _spareValues4[4] = {0, 0, 0, 0};
    cocos2d::Vec2 _point2;
    int32_t _spareValue2 = 0;
    cocos2d::Vec2 _point3;
    int32_t _words[4] = {0, 0, 0, 0};     // the third is the source id
    int32_t _directionIndex = 0;          // which of the tower's shots this is
    bool _removed = false;                // destroyed by the battle: never destroyed twice

    ~BlockAttackBullet() override;

protected:
    BlockAttackBullet() = default;

private:
    bool initWithImage(const std::string& imageName, int facing);
};
