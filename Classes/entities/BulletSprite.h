// A tank's weapon bullet (create), and the pick-up item a destroyed block leaves on the map
// (createPickup). The battle places it, flies it (flyProjectile), decides its hits from the
// physics contacts and destroys it; the bullet itself only loads its row, its pictures and its
// body. The public members below are the record the battle reads and writes directly.
//
// Ownership: create() and createPickup() follow the rule of CreatorHeldSprite; the battle gives
// the creator's reference back with releaseCreatorReference() when it destroys the bullet.
#pragma once
#include <cstdint>
#include <string>

#include "cocos2d.h"
#include "effects/CreatorHeldSprite.h"

class EffectSprite;
class TankSprite;
struct _item_data_Info;
struct _weapon_data_Info;

class BulletSprite : public CreatorHeldSprite {
public:
    // The glow under every pick-up item.
    static constexpr int kPickupGlowEffect = 1105;

    // A bullet of the weapon.csv row, or null (no row, or a bullet picture that does not load).
    // The facing is the one its flight effect shows.
    static BulletSprite* create(int weaponId, int facing);
    // The item lying on the map, or null (no item.csv row, or a ground picture that does not load).
    static BulletSprite* createPickup(int itemId);

    bool init() override;
    // Nothing: the battle moves bullets with actions.
    void update(float dt) override;

    // The optional overlay picture of the bullet, from the downloaded tree only.
    void loadImage(const std::string& name);
    void addIcon(const std::string& path);
    void addPickupGlow();
    // The weapon's flight effect on the bullet; the battle calls it once the bullet is placed.
    void attachFlightEffect();
    void createPhysicsBody();

    void setTeam(int team) { _team = team; }
    int getTeam() const { return _team; }

    // ---- the record shared with the battle ----
    bool _firstFlag = false;
    bool _secondFlag = true;
    int32_t _bodyShape = 1;
    EffectSprite* _flightEffect = nullptr;  // retained; a child until it ends
    int32_t _soundId = -1;                  // the flight sound's handle; -1 none
    int32_t _itemId = 0;                    // pick-ups: the item
    int32_t _dropSlot = 0;                  // pick-ups: index in the battle's drop pool
    int32_t _dropCell = 0;                  // pick-ups: the block's cell, two 16-bit halves
    float _width = 0;                       // content size, unscaled
    float _height = 0;
    cocos2d::Vec2 _startPosition;
    int32_t _counters[2] = {0, 0};
    int32_t _damage = 50;                   // the weapon's attack until the battle sets the shooter's
    TankSprite* _ownerTank = nullptr;       // not owned
    int32_t _weaponId = 0;
    int32_t _effectFacing = 0;
    int32_t _flightEffectId = 0;
    int32_t _bulletValue = 0;               // weapon.csv bulletValue20
    cocos2d::Sprite* _image = nullptr;      // child added by loadImage, or none
    int32_t _spareValue = 0;
    int32_t _bulletValueCopy = 0;           // weapon.csv bulletValue20 again
    int32_t _blockCollide = 0;              // weapon.csv blockCollide
    int32_t _tankCollide = 0;               // weapon.csv tankCollide
    int32_t _spareValue2 = 0;
    int32_t _flightFacing = 0;
    bool _removed = false;                  // destroyed by the battle: never destroyed twice
    bool _hitOnce = false;                  // a non-piercing bullet's one hit is spent

    ~BulletSprite() override;

protected:
    BulletSprite() = default;

private:
    bool initWithWeapon(const _weapon_data_Info& row, int facing);
    bool initWithItem(const _item_data_Info& row, int itemId);
    void storeContentSize();

    int32_t _team = 0;
};
