// A projectile of a skill or of a battle item, bombs and blasts included. The battle creates it,
// retags item projectiles (17) and other kinds (18) with setBodyTag, flies or lays it, decides
// its hits from the physics contacts and destroys it. The public members below are the record
// the battle reads and writes directly; the plain values among them mean what the battle makes
// of them.
//
// Ownership: create() follows the rule of CreatorHeldSprite; the battle gives the creator's
// reference back with releaseCreatorReference() when it destroys the projectile.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "cocos2d.h"
#include "effects/CreatorHeldSprite.h"

class TankSprite;
struct _item_data_Info;
struct _skill_data_Info;

class SkillBulletSprite : public CreatorHeldSprite {
public:
    static constexpr int kTrailEffectCount = 4;

    // A projectile of the picture (".png" appended, game-effect folder), or null when it does
    // not load. kind 1 gives a box body, 2 a circle, any other value no body at all.
    static SkillBulletSprite* create(const std::string& imageName, int facing, int kind);

    bool init() override;
    // Nothing: the battle moves projectiles with actions.
    void update(float dt) override;

    // The row's flight effect at the centre (nothing for a null row).
    void attachSkillEffect(const _skill_data_Info* row);
    // The item's flight effect at the centre, turned round for team 0 (nothing for a null row).
    void attachItemEffect(const _item_data_Info* row);
    void createPhysicsBody();

    // The node tag and the body's tag together, so the contact routing follows a retag.
    void setBodyTag(int tag);
    void setBodyDynamic(bool dynamic);
    void setLaunched(int value) { _launched = value; }
    int getLaunched() const { return _launched; }
    void setTeam(int team) { _team = team; }
    int getTeam() const { return _team; }
    // Changes the kind only; the body made at creation stays.
    void setKind(int kind) { _kind = kind; }
    int getKind() const { return _kind; }

    // The tanks (64-bit player ids) the battle lets pass through this projectile.
    void markHit(uint64_t id);
    bool hasHit(uint64_t id) const;
    void forgetHit(uint64_t id);

    // Takes each trail effect that is set off its parent; the members keep their values.
    void removeTrailEffects();

    // ---- the record shared with the battle ----
    bool _firstFlag = false;
    bool _secondFlag = true;
    int32_t _words[2] = {0, 0};
    int32_t _direction = 2;
    cocos2d::Vec2 _point1;
    int32_t _spareValue = 0;
    int32_t _soundId = -1;                 // the projectile's sound handle; -1 none
    float _width = 0;                      // content size, unscaled
    float _height = 0;
    cocos2d::Vec2 _point2;
    int32_t _spareValues[2] = {0, 0};
    int32_t _value = 50;
    TankSprite* _ownerTank = nullptr;      // not owned
    int32_t _actionId = 0;                 // the skill or item id
    int32_t _effectFacing = 0;
    int32_t _spareValues4[4] = {0, 0, 0, 0};
    cocos2d::Vec2 _storedPosition;
    int32_t _spareValue2 = 0;
    cocos2d::Vec2 _point4;
    int32_t _word = 0;
    int32_t _word2 = 0;
    bool _flag = false;
    // Effect nodes the battle puts on the map for this projectile; not owned.
    cocos2d::Node* _trailEffects[kTrailEffectCount] = {};
    int32_t _spareWords[4] = {0, 0, 0, 0};
    int32_t _counters[2] = {1, 1};
    // What the battle's items and hits keep on a projectile.
    cocos2d::Vec2 _startPoint;             // where a flight began (items, skill pulls)
    cocos2d::Vec2 _launchPoint;            // stationary items: the user's position when laid
    cocos2d::Vec2 _landingPoint;           // item type 43: where the flight ended
    cocos2d::Vec2 _ownerPoint;             // item type 43: the owner's position then
    int32_t _flightDirection = 0;          // 2 left, 3 right, 4 up, 5 down
    int32_t _secondDirection = 0;          // 0 for items
    bool _stationary = false;              // laid, not flown (types 54, 55 and their follow-ups)
    bool _spent = false;                   // a skill projectile that already did its work
    // The beam a projectile rides: ActionProcessSprite::linkedBeamOf, which the beam clears
    // when it goes, so the link never outlives it.

    ~SkillBulletSprite() override;

protected:
    SkillBulletSprite() = default;

private:
    bool initWithImage(const std::string& imageName, int facing, int kind);
    // The flight effect of a row at the centre; null when the effect cannot be made.
    cocos2d::Node* addFlightEffect(int effectId);

    int32_t _kind = 1;
    std::map<uint64_t, int32_t> _hitMap;   // value always 1
    int32_t _launched = 0;
    int32_t _team = 0;
};
