// The one fighter of a battle: the local player's hero, the other players' heroes, monsters and
// summoned allies. The tank's own picture is the hero's tank image; on it hang the paper-doll
// parts, the HP and armour bars, the ground team mark, four direction decorations, effect
// sprites and a chat bubble.
//
// The battle layer creates every tank, steps it each frame (cooldowns, effects, foot, idle
// expression, second tick, bob) and reads and writes the values it shares with it directly: the
// public members below are that shared record. The tank reaches back to the battle only through
// BattleLayerInterface and InputLayerInterface, and through the control-event senders.
//
// One class over several files, one concern each: TankSprite.cpp (creation, bars, body,
// cooldowns), TankSpriteAppearance.cpp (parts, animation, layout, decorations, marks),
// TankSpriteCombat.cpp (HP, armour, damage, reports, speed and attack),
// TankSpriteEffects.cpp (the effect lists and their per-frame interpreter) and
// TankSpriteOverlays.cpp (effect sprites on the tank, the skeleton, the chat bubble).
//
// Ownership: create() follows the rule of CreatorHeldSprite; the battle gives the creator's
// reference back with releaseCreatorReference() when it removes the tank.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "common/Clock.h"
#include "effects/CreatorHeldSprite.h"
#include "entities/AttackDataInfo.h"

class ActionProcessSprite;
class BossBloodSprite;
class EffectSprite;
struct _heroInfo;
struct _item_data_Info;
struct _skill_data_Info;

class TankSprite : public CreatorHeldSprite {
public:
    // Facings; 0 before the first turn.
    enum Facing : int { kFacingNone = 0, kFacingLeft = 2, kFacingRight = 3, kFacingUp = 4, kFacingDown = 5 };
    // Teams: the two player sides and the monsters.
    enum Team : int { kTeam0 = 0, kTeam1 = 1, kTeamMonsters = 2 };
    // The part sprites of the paper doll.
    enum Part : int { kBody, kHead, kWeapon, kFoot, kFace, kTrousers, kPartCount };
    // Expressions for setExpression.
    enum Expression : int { kExpressionNormal = 0, kExpressionHurt = 1, kExpressionAttack = 2 };

    static constexpr int kSkillSlotCount = 5;
    static constexpr int kItemSlotCount = 3;
    static constexpr int kSecondFrames = 60;
    static constexpr int kReadinessFull = 20;
    static constexpr int kLiftHeight = 70;
    static constexpr int kTeamMarkTag = 9999;
    static constexpr int kHpBarZ = 40;
    static constexpr int kArmourBarZ = 50;

    // The status flags that effects raise and lower and that the battle and the input layer read.
    struct StatusFlags {
        uint8_t immobilized = 0;      // no movement, no commands
        uint8_t disarmed = 0;         // may not fire
        uint8_t dashing = 0;          // rides its charge beam
        uint8_t pulling = 0;
        uint8_t pushing = 0;
        uint8_t guarded = 0;          // a guard takes its damage
        uint8_t guardBroken = 0;      // the guard died: ends the guard effect
        uint8_t empowered = 0;
        uint8_t lifted = 0;
        uint8_t sheepForm = 0;
        uint8_t stealthed = 0;
        uint8_t reversedControls = 0;
        uint8_t shrunk = 0;
        uint8_t confused = 0;
        uint8_t disguised = 0;
        uint8_t cloaked = 0;
        uint8_t cloakBroken = 0;      // set by the input layer when a cloaked tank acts
        uint8_t encased = 0;
        uint8_t stunned = 0;
        uint8_t chargeBeam = 0;
        uint8_t skillHitLock = 0;     // the same freezing skill hit is not applied again
        uint8_t shielded = 0;         // projectiles are destroyed without damage
    };
    struct SkillSlot {
        int32_t id = 0; // 0: empty
        int32_t max = 0;
        int32_t counter = 0;
    };
    struct ItemSlot {
        int32_t id = 0;
        int32_t max = 0;
        int32_t base = 0;
        int32_t counter = 0;
    };

    // ---- creation (TankSprite.cpp) ----
    // A tank of the hero.csv row, or null (no row, or a tank image that does not load).
    static TankSprite* create(int heroId);
    // The clock whose seconds start a new tank's idle-expression timer (the system's unless set).
    static void setClock(Clock clock);

    bool init() override;
    // Nothing: the battle steps the tank, the scheduler does not.
    void update(float dt) override;
    // Touch end on the battle layer: nothing.
    virtual void handleLayerEvent(int value);

    // ---- cooldowns and readiness ----
    void updateCooldowns();
    int takeReadySkill();
    int takeReadyItem();
    int isAttackReady();
    void advanceSecondTick();
    int takeSecondTick();

    // ---- plain accessors ----
    void setTeam(int team) { _team = team; }
    int getTeam() const { return _team; }
    void setSeatIndex(int seat) { _seatIndex = seat; }
    int getSeatIndex() const { return _seatIndex; }
    void setMonsterId(int id) { _monsterId = id; }
    int getMonsterId() const { return _monsterId; }
    int getHeroId() const { return _heroId; }
    int getAppearanceType() const { return _appearanceType; }
    int getDirection() const { return _facing; }
    void setMoving(int moving) { _moving = moving; }
    int isMoving() const { return _moving; }
    void setCommandLock(uint8_t lock) { _commandLock = lock; }
    uint8_t isCommandLocked() const { return _commandLock; }
    uint8_t isFacingHeld() const { return _facingHeld; }
    void setControlState(int state) { _controlState = state; }
    int getControlState() const { return _controlState; }
    void setWeaponAnimMode(uint8_t mode) { _weaponAnimMode = mode; }
    uint8_t getWeaponAnimMode() const { return _weaponAnimMode; }
    void setLastIdleTime(int seconds) { _lastIdleRoll = seconds; }
    int getLastIdleTime() const { return _lastIdleRoll; }
    void setBossBloodBar(BossBloodSprite* bar) { _bossBloodBar = bar; }
    int isImmobilized() const { return _status.immobilized; }
    void clearImmobilized() { _status.immobilized = 0; }
    // Hooks the battle calls; they change nothing.
    void setMonsterFlag(int flag);
    void prepareMove();
    void onItemStateEffect();

    const std::string& getHeroName() const { return _heroName; }
    float getSpriteWidth() const { return _spriteWidth; }
    float getSpriteHeight() const { return _spriteHeight; }
    int getWeaponStyle() const { return _weaponStyle; }
    int getCentreParts() const { return _centreParts; }
    int getDecorationOffset() const { return _decorationOffset; }
    int getLiftEffectOffset() const { return _liftEffectOffset; }
    int getSecondTick() const { return _secondTick; }
    cocos2d::ProgressTimer* getHpBar() const { return _hpBar; }
    cocos2d::ProgressTimer* getArmourBar() const { return _armourBar; }
    // The scale of a new tank: the screen's times the map's.
    float getCreationScale() const { return _creationScale; }

    // ---- appearance and animation (TankSpriteAppearance.cpp) ----
    void buildParts(int facing);
    void loadPartImages(int facing);
    void playBodyAnimation(int facing);
    void setDirection(int facing);
    void turnLeft() { setDirection(kFacingLeft); }
    void turnRight() { setDirection(kFacingRight); }
    void turnUp() { setDirection(kFacingUp); }
    void turnDown() { setDirection(kFacingDown); }
    void playFootAnimation(int facing);
    void refreshFootAnimation();
    void playFootFrames(int facing);
    void playWeaponAnimation();
    void setExpression(int kind);
    void playIdleExpression();
    void playBobAnimation(float step);
    void playAttackAnimation();
    void layoutParts();
    cocos2d::Vec2 getBodyCenter() const;
    void setDecorations(int leftId, int rightId, int upId, int downId);
    void updateDecorationPositions();
    void setDecorationOpacity(int opacity);
    void setTeamMark(int kind);
    void hideTeamMark();
    void showTeamMark();
    void updateTeamMarkPosition();
    void hideAllParts();
    void showAllParts();
    void setPartsOpacity(int opacity);
    void darkenParts();
    void restoreParts();

    cocos2d::Sprite* getPart(Part part) const { return _parts[part]; }
    EffectSprite* getDecoration(int facing) const;
    int getBuiltFacing() const { return _builtFacing; }
    int getLift() const { return _lift; }
    uint8_t isInvisible() const { return _invisible; }
    int getPartOpacity() const { return _partOpacity; }
    // The file name (before the hero folder) of a part for a facing, as loadPartImages reads
    // it; empty when the appearance type has no such part or the facing has no word.
    std::string partFileName(Part part, int facing) const;

    // ---- combat values and damage reports (TankSpriteCombat.cpp) ----
    void applyDamage(int damage);
    void applyHitDamage(int damage, int attacker);
    int reportDeath(int killer, int flag);
    void reduceArmour(int n);
    void heal(int n);
    void setHp(int hp);
    int getHp() const { return _hp; }
    int getHpPercent() const;
    void setArmour(int armour);
    void addArmour(int n);
    int getArmour() const { return _armour; }
    void setHpBarPercent(int percent);
    int updateSpeed();
    int updateAttackPower();
    int getReporterSeat() const { return _reporterSeat; }
    // value x 100 / maximum, truncated; 0 for a maximum of 0 or less.
    static int percentOf(int value, int maximum);

    // ---- effect state (TankSpriteEffects.cpp) ----
    void addSkillAttack(const _skill_data_Info* row, cocos2d::Node* attached);
    void addSkillAttackAt(const _skill_data_Info* row, cocos2d::Node* first, int offset, const int32_t* targetBlock,
                          const cocos2d::Vec2& pos);
    void addItemAttack(const _item_data_Info* row, cocos2d::Node* attached);
    void updateEffects();
    void updateSkillEffects();
    void updateItemEffects();
    void clearStatusFlags();
    void clearSkillAttacks();
    void clearItemAttacks();
    void clearAttacks();
    // Entries still running (ended ones are erased at the end of the walk that ended them).
    const std::list<_skill_attack_data_info>& getSkillAttacks() const { return _skillAttacks; }
    const std::list<_item_attack_data_info>& getItemAttacks() const { return _itemAttacks; }
    uint8_t isPullPhaseDone() const { return _pullPhaseDone; }

    // ---- effect sprites, skeleton and chat bubble (TankSpriteOverlays.cpp) ----
    void setSkeletonImage(const std::string& file);
    void addSkillEffect(const _skill_data_Info* row);
    void addSkillCastEffect(const _skill_data_Info* row);
    void addSkillHitEffect(const _skill_data_Info* row);
    void addItemEffect(const _item_data_Info* row);
    void addItemStateEffect(const _item_data_Info* row);
    void addTaggedEffect(int effectId, int ignored, int tag);
    void addCenterEffect(int effectId, int facing);
    void showChatBubble(int talkId);
    cocos2d::Sprite* getSkeletonSprite() const { return _skeletonSprite; }
    cocos2d::Sprite* getOverheadSprite() const { return _overheadSprite; }

    // ---- the record shared with the battle layer ----
    int32_t _actionMode = 0;                // the end of item types 42 and 49 resets it
    int32_t _lastAttacker = -1;             // the killer the battle reports; -1 none
    int32_t _markEffectId = 0;              // bomb mode: the effect the battle shows over a caught tank
    // The argument words of the event that carried the latest cast, copied: the event list
    // erases the event once replayed, and a sky strike reads them a second later. The flag
    // tells words that came with an event (a word of 0 is then a real offset) from none.
    int32_t _castArguments[_skill_attack_data_info::kTargetCount] = {};
    uint8_t _castHasArguments = 0;
    // The sky strike waiting for its delay: the row and the cast point.
    cocos2d::Vec2 _pendingSkillPos;
    const _skill_data_Info* _pendingSkillRow = nullptr;
    int32_t _attack = 0;                    // the damage of the tank's own hits
    int32_t _baseAttack = 0;                // hero attack plus the weapon's
    int64_t _playerId = 0;                  // 0 for computer tanks
    int32_t _maxHp = 0;
    int32_t _maxArmour = 0;
    int32_t _dead = 0;
    uint8_t _active = 0;                    // a spawned computer tank is on the map
    TankSprite* _guardedTank = nullptr;     // on a guard: the tank it protects
    uint8_t _removed = 0;                   // being destroyed: drawing operations stop
    uint8_t _trapped = 0;                   // bomb mode: caught by a blast
    uint8_t _movePending = 0;
    StatusFlags _status;
    TankSprite* _guardTank = nullptr;       // the guard that protects this tank
    uint8_t _contactFlag = 0;
    int32_t _speedMalus = 0;
    int32_t _speedBonus = 0;
    int32_t _speed = 0;                     // hundredths of a second per map cell; larger is slower
    int32_t _baseSpeed = 0;
    int32_t _itemEffectArg1 = 0;
    int32_t _itemEffectArg2 = 0;
    int32_t _bulletSpeedBonus = 0;
    int32_t _bulletSpeedBase = 0;
    int32_t _attackBonus = 0;
    int32_t _attackMalus = 0;
    int32_t _extraAttack = 0;
    int32_t _extraAttackBase = 0;
    int32_t _aiLineCells = 0;
    int32_t _aiFireChance = 0;
    uint8_t _pickupLock = 0;
    int32_t _pickupLockFrames = 0;
    int32_t _weaponId = 0;
    int32_t _aiAttackChance = 0;
    int32_t _aiItemPairs[3][2] = {};
    SkillSlot _skillSlots[kSkillSlotCount];
    ItemSlot _itemSlots[kItemSlotCount];
    int32_t _attackMax = 0;
    int32_t _attackCounter = 0;
    int32_t _frameCounts[4] = {};           // [1] foot frames, [2] weapon frames
    int32_t _displayValues[2] = {};
    int32_t _readiness = kReadinessFull;    // frames since the last action, up to 20
    int32_t _bombLength = 1;
    int32_t _bombsPlaced = 0;
    int32_t _maxBombs = 1;
    // Marks the battle's items and contacts keep on the tank (no timed effect of their own).
    uint8_t _substituteBody = 0;            // item type 8: a figure stands in for it
    uint8_t _stationaryLaunched = 0;        // it laid a stationary item (types 54, 55)
    uint8_t _insideHidingBlock = 0;         // hidden inside a hiding block (block type 3)

    ~TankSprite() override;

protected:
    TankSprite();

private:
    void keepBubbleOnScreen(cocos2d::Sprite* bubble);
    bool initWithHero(const _heroInfo& hero);
    // The damage rule behind applyDamage and applyHitDamage, once their own gate has passed.
    void takeDamage(int damage, int attacker, bool namesAttacker);
    void createHpBar();
    void createArmourBar();
    void createBody();

    // Appearance helpers.
    std::string facingWord(int facing) const;
    std::string partStem(int facing) const;
    cocos2d::Vec2 restPosition(const cocos2d::Sprite* part) const;
    void placeAtRest(cocos2d::Sprite* part);
    void placeBars(float above);
    // A frame animation of n files (resolved in the hero folder, or sprite-frame names),
    // built once per name and kept; null when none of its frames loads.
    cocos2d::Animation* heroFrames(const std::string& stem, int count, const std::string& suffix, float delay);
    // The frames of the named files under `key` in the cache, loaded on the first call.
    cocos2d::Animation* fileFrames(const std::string& key, const std::vector<std::string>& names, float delay);
    cocos2d::Animation* cachedFrameNames(const std::string& stem, int count, float delay);
    cocos2d::SpriteFrame* partFrame(const std::string& name);
    cocos2d::Animation* expressionFrames(int kind);
    // The end of a bob step: the part back at its rest place (unless the tank is being removed).
    cocos2d::CallFunc* backToRest(cocos2d::Sprite* part);

    // Effect helpers. The walks return true when they handed the tank to the battle for
    // destruction: the frame's update stops there.
    bool walkSkillEffects();
    bool walkItemEffects();
    // The walk both lists share; the skill list also lowers the per-frame flags at each end.
    template <class Entry, class IsActive, class RunActive, class RunExpiry>
    bool walkEffects(std::list<Entry>& entries, IsActive isActive, RunActive runActive, RunExpiry runExpiry,
                     bool lowersFlags);
    // One active frame of an entry; true when the entry's own rule ends it now.
    bool runSkillActive(_skill_attack_data_info& e);
    bool runItemActive(_item_attack_data_info& e);
    void runSkillExpiry(_skill_attack_data_info& e);
    void runItemExpiry(_item_attack_data_info& e);
    void fireVolley(_skill_attack_data_info& e);
    void setItemValues(const _item_attack_data_info& e);
    void resetItemValues(const _item_attack_data_info& e);
    void refreshHud(const _item_attack_data_info& e);
    bool isLocalPlayersTank() const;
    void carryLinkedNode(ActionProcessSprite* beam);
    // Gives up the entry's hold on its node, taking the node off the tree first when `remove`.
    static void detach(cocos2d::Node*& attached, bool remove);
    void eraseGoneEntries();
    bool expiredTankDestroyed();

    // Overlay helpers.
    void addRowEffect(int effectId, int tag, const cocos2d::Vec2& anchor, const cocos2d::Vec2& position, int zFlag);
    void addSkillRowEffect(const _skill_data_Info& row, int effectId, int height);
    void addEffectChild(int effectId, int facing, const cocos2d::Vec2& anchor, const cocos2d::Vec2& position, int z,
                        int tag);

    int32_t _secondTick = kSecondFrames;
    BossBloodSprite* _bossBloodBar = nullptr; // not owned
    cocos2d::Sprite* _parts[kPartCount] = {}; // children
    std::string _heroName;
    int32_t _facing = kFacingNone;
    uint8_t _commandLock = 0;
    int32_t _controlState = 0;
    uint8_t _facingHeld = 0;
    std::list<_skill_attack_data_info> _skillAttacks;
    std::list<_item_attack_data_info> _itemAttacks;
    int32_t _appearanceType = 0;
    int32_t _team = 0;
    int32_t _monsterId = 0;
    cocos2d::ProgressTimer* _hpBar = nullptr;     // child
    cocos2d::ProgressTimer* _armourBar = nullptr; // child
    int32_t _weaponStyle = 0;
    EffectSprite* _decorations[4] = {};           // left, right, up, down; children, creator's reference held
    float _spriteWidth = 0;
    float _spriteHeight = 0;
    int32_t _moving = 0;
    int32_t _builtFacing = kFacingNone;
    int32_t _heroId = 0;
    int32_t _hp = 500;
    int32_t _partOpacity = 255;
    int32_t _seatIndex = 0;
    int32_t _armour = 0;
    int32_t _lift = 0;
    int32_t _decorationOffset = 0;
    int32_t _liftEffectOffset = 0;
    cocos2d::Sprite* _skeletonSprite = nullptr;   // child
    std::string _skeletonFile;
    int32_t _centreParts = 0;
    uint8_t _weaponAnimMode = 0;
    int32_t _lastIdleRoll = 0;
    uint8_t _invisible = 0;
    cocos2d::Sprite* _overheadSprite = nullptr;   // child
    int32_t _reporterSeat = -1;
    uint8_t _pullPhaseDone = 0;                   // skill type 29: the beam pulls no further
    float _creationScale = 1.0f;
    // Entries ended during a walk of a list are marked and erased after it, so a callback that
    // clears the lists never pulls an entry from under the walk.
    int _walking = 0;
    std::map<std::string, cocos2d::Animation*> _frameCache; // retained
    std::map<std::string, cocos2d::SpriteFrame*> _partFrames; // retained; null: no such picture
};
