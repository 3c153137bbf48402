// The battle layer: one per battle, the battle scene's child with tag 1. It owns the map, the
// tanks, the projectiles, the list of received battle events and the end-of-battle check, and
// runs the battle frame by frame.
//
// One class over several files, one chapter each:
//   GamePalyLayer.cpp           life cycle: the scene, the loading view and preload, the start
//                               handshake, the match start per game type, the frame loop, exit
//   GamePalyLayerMap.cpp        the map file and its blocks, physics edges, depths, the camera
//   GamePalyLayerTanks.cpp      tanks and seats, charges, removal of every object (destroyObject)
//   GamePalyLayerEvents.cpp     the received event list, its replay and the position syncs
//   GamePalyLayerEnd.cpp        the end tests, the report and its answer, radar and chat
//   GamePalyLayerActions.cpp    player actions (moves, fire, skill and item commands, their
//                               random words)
//   GamePalyLayerFire.cpp       weapon fire: bullets and beams, a transformed tank's throw
//   GamePalyLayerBombs.cpp      bomb mode: bombs, their fuses and the cross-shaped blasts
//   GamePalyLayerTowers.cpp     tower blocks: the two-second pass and the towers' fire patterns
//   GamePalyLayerItems.cpp      battle items: their use, follow-ups and the pick-up of map items
//   GamePalyLayerContacts.cpp   physics contacts, by the pair of body tags, with their damage
//   GamePalyLayerHits.cpp       projectiles of items and skills hitting tanks
//   GamePalyLayerMonsters.cpp   the level monsters: the queue, drops, spawning up to the limit
//   GamePalyLayerSkills.cpp     skill casting: heals, effects, summons, strikes around a point
//   GamePalyLayerSkillShots.cpp the skill projectiles and their delayed follow-ups
//   GamePalyLayerAttacks.cpp    the computer tanks' shots, boss patterns among them
//   GamePalyLayerAi.cpp         the computer tanks' decisions: fire, items, chase, wander
//   GamePalyLayerHosted.cpp     the room owner's monster control online (2500 out, 2501 back)
//
// Time and chance: the layer reads seconds from its Clock (setClock) and draws every random
// number from its BattleRandom, seeded once per battle (setSeed fixes the seed of the battles
// that follow; otherwise the clock's seconds seed it). A battle replayed from its seed and its
// received events gives the same frames.
//
// Ownership: tanks and the other creator-held objects are kept in the typed lists below, which
// hold the creator's reference; removal gives it back (destroyObject). Objects are hidden when
// they are destroyed and leave the tree at once; the frame's autorelease pool frees them.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleEventQueue.h"
#include "battle/BattleMapGrid.h"
#include "battle/BattleRandom.h"
#include "cocos2d.h"
#include "common/Clock.h"
#include "effects/EffectFileList.h"
#include "entities/BattleLayerInterface.h"
#include "entities/BlockSprite.h"
#include "entities/BulletSprite.h"
#include "entities/SkillBulletSprite.h"
#include "result/BattleRewardSource.h"
#include "shell/BattleEventTarget.h"
#include "shell/ButtonPad.h"
#include "tables/LevelRecords.h"

class ActionProcessSprite;
class BlockAttackBullet;
class BulletSprite;
class ButtonSprite;
class SkillBulletSprite;
class TankSprite;
struct _RoomSeatInfo;
struct _item_data_Info;
struct UdpBattleEvent;
struct _skill_data_Info;
struct _Event_Data_Info;
struct _pyItemInfo;
struct _weapon_data_Info;
struct _weapon_postion_Info;

namespace com {
namespace Qandorix {
namespace protocol {
namespace game {
class ProtocolComputerCtrlEventInfo;
class ProtocolMonsterCtrlEvent_2500;
class ProtocolMonsterCtrlEventAck_2501;
class ProtocolMonsterShowEventAck_2511;
} // namespace game
} // namespace protocol
} // namespace Qandorix
} // namespace com

// A map cell of the spawn, exit and kind-7 point lists.
struct _monster_show_postion {
    int col = 0;
    int row = 0;
};

// The loading tip shown next: the row index of the tip table; -1 before the first battle.
extern int loadingTipIndex;

class GamePalyLayer : public cocos2d::Layer,
                      public BattleLayerInterface,
                      public BattleEventTarget,
                      public BattleRewardSource {
public:
    // Obstacle block types (obstacle.csv column 6) the battle tells apart.
    enum BlockKind : int {
        kBlockPlain = 0,
        kBlockDestructible = 1,
        kBlockHard = 2,
        kBlockHiding = 3,
        kBlockDestructible4 = 4,
        kBlockSpawnPoint = 5,
        kBlockExit = 6,
        kBlockBase = 7,
        kBlockInvisible = 8,
    };
    // The frame loop starts this long after init; the loading view shows meanwhile.
    static constexpr float kStartDelaySeconds = 2.0f;
    static constexpr int kFrameCounterWrap = 400;
    // The room keep-alive of a PvP room, seconds.
    static constexpr int kRoomHeartbeatSeconds = 16;
    // Items the battle rules name: the bomb and its two blasts.
    static constexpr int kBombItem = 500;
    static constexpr int kBlastItem = 501;
    static constexpr int kBlastItem2 = 502;
    // The appearance type whose tanks hurt what they touch.
    static constexpr int kContactDamageAppearance = 5;

    // ---- life cycle (GamePalyLayer.cpp) ----
    static cocos2d::Scene* createScene();
    CREATE_FUNC(GamePalyLayer);
    // The running scene's battle layer, or null.
    static GamePalyLayer* running();

    // What every new battle reads: the clock (the system's until set), the seed (from the
    // clock's seconds unless fixed; unfix with a negative value), and the physics outlines
    // (a debug view, off unless asked for).
    static void setClock(Clock clock);
    static const Clock& clock();
    static void setSeed(int64_t seed);
    static void setPhysicsOutlines(bool on);
    static bool physicsOutlines();
    // Sees each received event just before the replay applies it (a soak counts them and
    // measures how far a stop moves its tank); none unless set.
    static void setReplayWatcher(std::function<void(const _Event_Data_Info&)> watcher);

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void startFrameLoop(float dt);

    void pickLoadingTip();
    void setupLevel();
    void preloadResultEffects();
    void startBattle();
    void startHud();
    void refreshKillCounter();
    void enableInput() override { _inputEnabled = 1; }
    bool isInputEnabled() const override { return _inputEnabled != 0; }
    void onGameStartAck() { _startAcked = 1; }
    void setQuitting() override { _quitting = 1; }
    // The way back of a start that does not come: leaves the room for the room list.
    void leaveUnstartedBattle();

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchMoved(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    BattleRandom& random() { return _random; }
    int randomBelow(int bound) override { return _random.below(bound); }

    // ---- map and physics (GamePalyLayerMap.cpp) ----
    void loadMapFile(int mapId);
    void setCell(int column, int row, int id);
    void createMapBackground();
    void createBlock(int id, int column, int row);
    BlockSprite* findBlock(int column, int row) const;
    void setupPhysics();
    int getDepthForPosition(const cocos2d::Vec2& position) const;
    int getProjectileDepth(const cocos2d::Vec2& position, int direction) const;
    cocos2d::Vec2 snapToCellCentre(const cocos2d::Vec2& position) const;
    void snapOwnTankToCell() override;
    void clampToMap(TankSprite* tank);
    void sortTankDepth();
    void sortMonsterDepth();
    void sortProjectileDepth();
    void followOwnTank();
    void rotateForTeam();
    void addEffectAt(int effectId, const cocos2d::Vec2& position, int z);
    // One map cell in layer units: kMapCellSize x uiScale.
    float cellSize() const;
    float mapWidth() const { return _map.mapCols * cellSize(); }
    float mapHeight() const { return _map.mapRows * cellSize(); }

    // ---- tanks and seats (GamePalyLayerTanks.cpp) ----
    void createLocalTanks();
    void createRoomTanks();
    // The own seat, position, death and move-pending flag are read off getOwnTank by the
    // interface's own accessors.
    TankSprite* getOwnTank() const override { return _ownTank; }
    TankSprite* getWatchedTank() const override { return _watchedTank; }
    int getOwnTeam() const override { return _ownTeam != 0 ? 1 : 0; }
    void clearMovingFlags();
    TankSprite* findPlayerTankBySeat(int seat) const;
    TankSprite* findMonster(int monsterIndex) const;
    void tickChargeCounters();
    int getAttackChargePercent() const override;
    int getSkillChargePercent() const override;
    bool isAttackReady(int64_t playerId) const override;
    bool isSkillReady(int64_t playerId) const override;
    void resetAttackCharge(int64_t playerId) override;
    void resetSkillCharge(int64_t playerId) override;
    void refillCharges(int64_t playerId) override;
    bool checkTankDisabled(TankSprite* tank);
    // Removal by the node's tag (9 tank, 10 bullet, 11 block, 16-18 and 21 projectiles, 22 tower
    // shot, 23 map item). The entity records mark a finished object thus: bullets, map items
    // and tower shots `_removed`, projectiles (SkillBulletSprite) `_firstFlag` (isFinished),
    // blocks `_destroyed`, with `_removalScheduled` while an event's destruction runs.
    void destroyObject(cocos2d::Node* node);
    static bool isFinished(const SkillBulletSprite* projectile);
    void destroyObjectSafe(cocos2d::Node* node) override;
    void destroyPlayerTank(int seat);
    void destroyMonster(int monsterIndex);
    void destroyBlock(int column, int row, int dropValue);
    void onPlayerLeft(int seat);
    void pickWatchedTank() override;
    void removeSummonedTank(TankSprite* tank) override;
    void blinkThenDestroy(cocos2d::Node* node);

    // ---- the event list (GamePalyLayerEvents.cpp) ----
    // One received control event, from the TCP relay (1040) or a UDP copy: appended to the list
    // unless the sender may not say it (logged) or it is a second copy of one already taken.
    void queueBattleEvent(int kind, int lastMove, int x, int y, int seq, int lowByte, int code, int roomId, int seat,
                          int reserved, int unused, const std::vector<int32_t>& args, int direction);
    void queueBattleEvent(const UdpBattleEvent& event) override;
    void replayBattleEvent();
    void repositionTank(int64_t playerId, const cocos2d::Vec2& position);
    void applyStepSync(int kind, int seat, const cocos2d::Vec2& position);
    void onAttractionDone(cocos2d::Node* tank);
    void showAttractionMark(cocos2d::Node* tank);
    void burstTrappedTank(cocos2d::Node* tank);
    const BattleEventQueue& getEventQueue() const { return _events; }

    // ---- end of battle (GamePalyLayerEnd.cpp) ----
    void checkBattleEnd();
    void checkTeamWipe();
    void onBattleReportAck();
    void showResult();
    void showExitMarker();
    void releaseKeptNodes();
    int getRewardId() const override { return _rewardId; }
    // Whether the running battle has ended and its result screen is up (the guide's test for
    // steps on the battle screen).
    static bool isResultScreenUp();
    bool isResultDecided() const override { return _resultDecided != 0; }
    void updateRadar();
    void showChatBubble(int seat, int roomId, int talkId);

    // ---- player actions (GamePalyLayerActions.cpp) ----
    void stepPlayerTanks();
    void playRemoteAction(int64_t playerId, int kind, int code, const cocos2d::Vec2& position, int direction,
                          const int32_t* args);
    void moveOwnTank(const cocos2d::Vec2& vector) override;
    void performAction(int64_t playerId, int kind, int value, const cocos2d::Vec2& position) override;
    void makeActionArguments(int kind, int id, std::vector<int32_t>& arguments) override;
    // ---- bomb mode (GamePalyLayerBombs.cpp) ----
    // A bomb records its cell when laid; the input layer's refusal on a bomb's cell holds back
    // only a second bomb there, so the owner can always walk off its own.
    void placeBomb(TankSprite* tank, const cocos2d::Vec2& point);
    // The end of a bomb's fuse, and the chain when a blast touches another bomb; null does nothing.
    void explodeCrossBomb(cocos2d::Node* bomb);
    void updateBombs();
    void scheduleBlockRemoval(cocos2d::Node* block);
    void onBlastDone(cocos2d::Node* blast);
    int hasBombAtCell(int column, int row) const;
    bool hasBombAtPosition(const cocos2d::Vec2& point) const override;
    const std::map<cocos2d::Sprite*, int>& getBombMap() const { return _bombMap; }
    const std::map<cocos2d::Sprite*, int>& getBlastMap() const { return _blastMap; }
    // ---- later chapters ----
    void updateTowers();
    // ---- weapon fire (GamePalyLayerFire.cpp) ----
    // The weapon shot of a tank: the facing its bullet shows, the world direction d it flies in,
    // from the event position p. `remote` is the form replayed from a battle event (every
    // client draws the same), else the local form of an offline command.
    void fireWeapon(TankSprite* tank, int weaponId, int facing, int direction, const cocos2d::Vec2& position,
                    bool remote);
    void onBulletTimeout(cocos2d::Node* pending);
    void onBulletDone(cocos2d::Node* bullet);
    void fireTransformedAttack(TankSprite* tank, const cocos2d::Vec2& point);
    void performComputerAttack(TankSprite* tank, int kind, int weaponId, const cocos2d::Vec2& point);
    // The effects of a weapon's hit: the first on tanks, the second on blocks.
    void addWeaponEffect(int weaponId, const cocos2d::Vec2& point);
    void addWeaponEffect2(int weaponId, const cocos2d::Vec2& point);
    // ---- tower blocks (GamePalyLayerTowers.cpp) ----
    // The ends of a beam's warm-up: the real bullet where the beam shows (the edge beam's also
    // carries the tower's position and its direction).
    void fireTowerBullet(cocos2d::Node* pending);
    void fireTowerBullet2(cocos2d::Node* pending);
    void removeTowerEffect(cocos2d::Node* node);
    // ---- contacts (GamePalyLayerContacts.cpp) ----
    // What a handler answers for an ordered pair (first, second).
    enum ContactResult : int {
        kContactPass = 0,          // no collision, nothing more
        kContactCollide = 1,       // the engine resolves the contact
        kContactDestroyFirst = 2,  // no collision; the first object is destroyed
        kContactDestroySecond = 3, // no collision; the second object is destroyed
        kContactDestroyBoth = 4,   // no collision; both, the first one first
        kContactNotHandled = 5,    // 5 or more: try the pair the other way round
    };
    bool onContactBegin(cocos2d::PhysicsContact& contact);
    bool onContactPreSolve(cocos2d::PhysicsContact& contact, cocos2d::PhysicsContactPreSolve& solve);
    void onContactSeparate(cocos2d::PhysicsContact& contact);
    int handleContact(cocos2d::Node* first, cocos2d::Node* second, const cocos2d::Vec2& point);
    // -1 (5 or more read unsigned) for a pair it does not handle.
    int handleContactPreSolve(cocos2d::Node* first, cocos2d::Node* second);
    // 0 when handled, 1 otherwise.
    int handleContactSeparate(cocos2d::Node* first, cocos2d::Node* second);
    // The local client speaks for the room (its seat is the owner's); finding the local seat
    // also stores it as ownerSeat.
    bool isRoomOwnerClient();
    // ---- battle items (GamePalyLayerItems.cpp) ----
    // One use of an item by a tank at a position (the event's for players, the tank's own for
    // computer tanks); the event, when there is one, carries the arguments every client shares.
    void useItem(TankSprite* tank, int itemId, const _Event_Data_Info* event, const cocos2d::Vec2& position);
    void monsterUseItem(TankSprite* tank, int itemId, const _Event_Data_Info* event);
    void applyMonsterItem(TankSprite* tank, int itemId, const cocos2d::Vec2& position);
    void onItemEffectEnd(cocos2d::Node* projectile);
    void spawnTimedItemProjectile(cocos2d::Node* projectile);
    void onItemProjectileLanded(cocos2d::Node* projectile);
    void applyStealthLook(cocos2d::Node* tank);
    // The follow-up of a type-43 item projectile, bound by destroyObject on its placeholder.
    void spawnItemProjectileForTeam(cocos2d::Node* placeholder);
    // A tank touching a map item (pre-solve): the pick-up; answers as a contact handler.
    int pickUpMapItem(BulletSprite* item, TankSprite* tank);
    // ---- projectile hits (GamePalyLayerHits.cpp) ----
    int itemProjectileHitsTank(SkillBulletSprite* projectile, TankSprite* tank);
    int skillProjectileHitsTank(SkillBulletSprite* projectile, TankSprite* tank);
    int secondaryProjectileHitsTank(SkillBulletSprite* projectile, TankSprite* tank);
    int followUpHitsTank(SkillBulletSprite* projectile, TankSprite* tank);
    // ---- monsters (GamePalyLayerMonsters.cpp) ----
    // The monster messages name a monster in 8 bits and carry a move's cells and move time in
    // 8 bits each: a level may queue at most this many monsters, and moves stay within these.
    static constexpr size_t kMaxLevelMonsters = 256;
    static constexpr int kMaxMoveTime = 255;
    static constexpr int kMaxMoveCells = 255;
    void setupLevelMonsters();
    void setupDropItems(int dropSetId);
    cocos2d::Vec2 showNextSpawnPoint();
    cocos2d::Vec2 showSpawnPoint(int spawnPointIndex);
    void onSpawnEffectDone(TankSprite* tank);
    int getDropPoolSize() const { return _dropPoolSize; }
    int getSpawnCursor() const { return _spawnCursor; }
    int getPendingSpawnCount() const { return _pendingSpawnCount; }
    int getMaxAliveMonsters() const { return _maxAliveMonsters; }
    void updateHudAndSpawns();
    // Level monster `monsterIndex` at the spawn point, unless it is outside the list or already
    // on the map; true when it was made.
    bool spawnMonster(int monsterIndex, int spawnPointIndex);
    // The room's spawn answer: each named monster once, at most the level's count per message;
    // then the pending request is over and the cursor follows the answer.
    void applyMonsterShowEvents(const com::Qandorix::protocol::game::ProtocolMonsterShowEventAck_2511& message);
    void clearSpawnPending() { _pendingSpawnCount = 0; }
    void setSpawnCursor(int index) { _spawnCursor = index; }
    // ---- skills (GamePalyLayerSkills.cpp) ----
    // Casts one skill of the tank at the point. `arguments` are the 50 argument words of the
    // control event that carried the cast, or null (offline casts, computer tanks).
    void castSkill(TankSprite* tank, int skillId, const int32_t* arguments, const cocos2d::Vec2& position);
    void applyMonsterSkill(TankSprite* tank, int skillId, const cocos2d::Vec2& position);
    // One strike of a live effect-list entry (kinds 4, 7, 42, 46, 49). `facing` is the entry's
    // value: the caster's facing, with kStrikeWordsGiven added when the cast carried words.
    void launchSkillProjectiles(int kind, TankSprite* tank, int skillId, int facing, int word,
                                const cocos2d::Vec2& point) override;
    void clearMovingWhenDone(cocos2d::Node* tank);
    void removeNodeWhenDone(cocos2d::Node* node);
    void addStoredSkillAttack(cocos2d::Node* tank);
    static constexpr int kStrikeWordsGiven = 0x100;
    // ---- skill projectiles (GamePalyLayerSkillShots.cpp) ----
    void onSkillCastDelayDone(cocos2d::Node* placeholder);
    void spawnSkillSecondProjectile(cocos2d::Node* placeholder);
    void spawnTimedSkillProjectile(cocos2d::Node* placeholder);
    void spawnTimedSkillProjectile2(cocos2d::Node* placeholder);
    void startSkillLifetime(cocos2d::Node* projectile);
    void hideLinkedNode(cocos2d::Node* projectile);
    void onTeleportDone(cocos2d::Node* projectile);
    void onSkillProjectileDone(cocos2d::Node* projectile);
    void spawnSkillProjectileForTeam(cocos2d::Node* placeholder);
    // ---- computer tank attacks (GamePalyLayerAttacks.cpp) ----
    // The local shot and the shot replayed from the room owner's decision.
    void fireComputerWeapon(TankSprite* tank, int d, int weaponId);
    void applyMonsterFire(TankSprite* tank, int d, int weaponId);
    void fireBossAttackType2(TankSprite* tank, int d, int weaponId);
    void fireBossAttackType3(TankSprite* tank, int d, int weaponId);
    void fireBossAttackType4(TankSprite* tank, int unused, int weaponId);
    void fireBossAttackType6(TankSprite* tank, int unused, int weaponId);
    void fireBossAttackType7Plus(TankSprite* tank, int unused, int weaponId);
    // ---- computer tank AI (GamePalyLayerAi.cpp) ----
    // The move action of a computer tank; a shot's hold stops it.
    static constexpr int kComputerMoveTag = 1000;
    void stepLocalMonsters();
    void stepSummonedTanks();
    void stepComputerTank(TankSprite* tank);
    void stepMonsterAi(TankSprite* tank);
    void stepAllyAi(TankSprite* tank);
    // 0 nothing to shoot, 1 a target block within the scan range ahead, 2 a player or a base
    // block anywhere ahead in the same row or column.
    int findTargetInLine(TankSprite* tank);
    TankSprite* findNearestMonster(TankSprite* tank);
    TankSprite* findNearestPlayerTank(TankSprite* tank);
    // With host 1 the decisions go into the batch (the room owner's 2500) instead of moving.
    void chaseTarget(TankSprite* tank, int host, com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch,
                     int* counter);
    void wanderRandomly(TankSprite* tank, int host, com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch,
                        int* counter);
    void moveComputerTank(TankSprite* tank);
    void turnComputerTank(TankSprite* tank, TankSprite* target);
    void onMonsterMoveDone(TankSprite* tank);
    // ---- hosted monster control (GamePalyLayerHosted.cpp) ----
    void runMonsterHost();
    void addMonsterDecision(TankSprite* tank, com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch,
                            int* counter);
    void decideMonsterAction(TankSprite* tank, com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch,
                             int* counter);
    void addMonsterCtrlEntry(int kind, int monsterIndex, int durationHundredths, int cells, int moveTime,
                             const cocos2d::Vec2& position, int direction,
                             com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);
    void addMonsterFireEntry(TankSprite* tank, int direction, int weaponId,
                             com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);
    void addMonsterItemEntry(TankSprite* tank, int facing, int itemId,
                             com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);
    void addMonsterSkillEntry(TankSprite* tank, int facing, int skillId,
                              com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);
    void applyMonsterCtrlEvents(const com::Qandorix::protocol::game::ProtocolMonsterCtrlEventAck_2501& message);

    // ---- what tests, the battle tool and the HUD read ----
    int getFrameCounter() const { return _frameCounter; }
    bool isMatchRunning() const { return _isRunning != 0; }
    bool isLoading() const { return _isLoading != 0; }
    bool hasStartBeenSent() const { return _startSent != 0; }
    bool isStartAcked() const { return _startAcked != 0; }
    bool hasBattleEnded() const { return _battleEnded != 0; }
    int getResult() const { return _result; }
    int getOwnSeatIndex() const { return _ownSeatIndex; }
    int getMusicId() const { return _musicId; }
    int getPreloadTotal() const { return _preloadTotal; }
    const BattleMapGrid& getMap() const { return _map; }
    const cocos2d::Vec2& getCameraPosition() const { return _cameraPosition; }
    const cocos2d::Vector<TankSprite*>& getPlayerTanks() const { return _playerTanks; }
    const cocos2d::Vector<TankSprite*>& getComputerTanks() const { return _computerTanks; }
    const cocos2d::Vector<TankSprite*>& getSummonedTanks() const { return _summonedTanks; }
    const cocos2d::Vector<BlockSprite*>& getBlocks() const { return _blocks; }
    const cocos2d::Vector<BulletSprite*>& getBullets() const { return _bullets; }
    const cocos2d::Vector<SkillBulletSprite*>& getSkillProjectiles() const { return _skillProjectiles; }
    const cocos2d::Vector<BulletSprite*>& getMapItems() const { return _mapItems; }
    const std::vector<_monster_show_postion>& getSpawnPoints() const { return _spawnPoints; }
    const std::vector<_monster_show_postion>& getExitPoints() const { return _exitPoints; }
    const std::vector<_monster_show_postion>& getKind7Points() const { return _kind7Points; }
    const std::vector<_monster_data_Info>& getLevelMonsters() const { return _levelMonsters; }
    cocos2d::PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    ButtonSprite* getWayBackButton() const { return _wayBackButton; }
    cocos2d::Label* getLoadingLabel() const { return _loadingLabel; }
    cocos2d::Label* getTipLabel() const { return _tipLabel; }
    ActionProcessSprite* getProgressBar() const { return _progressBar; }

    ~GamePalyLayer() override;

protected:
    GamePalyLayer();

private:
    // Life cycle steps.
    void updateLoading();
    void preloadNextFile();
    void startMatch();
    void removeLoadingView();
    void tick();
    void ownTankUpkeep();
    void roomKeepAlive();
    void showWayBackWhenDue();
    int nowSeconds() const;
    void addLevelRowEffects(const _monster_data_Info (&blocks)[6]);
    void addEffects(std::initializer_list<int> effectIds);
    void addItemEffects(int itemId);
    void addWeaponEffects(int weaponId);
    void addSkillEffects(int skillId);

    // Tank helpers.
    TankSprite* firstPlayerTankByPlayerId(int64_t playerId) const;
    void destroyTank(TankSprite* tank);
    void destroyPlayerSide(TankSprite* tank);
    void showDeathEffect(int effectId, const cocos2d::Vec2& position);
    void destroyBlockSprite(BlockSprite* block);
    void dropItemFromBlock(BlockSprite* block, int depth);
    void destroyBullet(BulletSprite* bullet);
    void destroySkillProjectile(SkillBulletSprite* projectile);
    void destroyItemProjectile(SkillBulletSprite* projectile);
    void destroyMapItem(BulletSprite* item);
    // The placeholder of a follow-up shot: off the map, with the ended projectile's position
    // (`_landingPoint`) and its owner's (`_ownerPoint`).
    SkillBulletSprite* placeFollowUp(SkillBulletSprite* ended, const std::string& image, int bodyKind);
    void stopProjectileSound(int32_t& soundId);
    // Takes a node out of the battle: actions stopped, children and itself removed, the
    // creator's reference given back when it holds one.
    void takeOut(cocos2d::Node* node);
    void takeOutUnknown(cocos2d::Node* node);

    // Action helpers. The actor of a command: its seat and its living tank, whose command lock
    // is cleared and whose attack shows; null when there is none.
    TankSprite* findActor(int64_t playerId, _RoomSeatInfo** seat);
    float moveStep(const TankSprite* tank) const;
    void stepBySeat(TankSprite* tank, int motionKind, float step);

    // Bomb helpers.
    void growArm(SkillBulletSprite* blast, int index, ActionProcessSprite* arm);
    void layBlastSegment(SkillBulletSprite* blast, int index, const cocos2d::Vec2& position, int n);

    // Weapon fire helpers.
    void fireBeam(TankSprite* tank, const _weapon_data_Info& weapon, int facing, int direction,
                  const cocos2d::Vec2& position, bool remote);
    void fireBullet(TankSprite* tank, const _weapon_data_Info& weapon, int facing, int direction,
                    const cocos2d::Vec2& position, bool remote);
    // A tank's item projectile that stands where it lands (the transformed throw, a bomb): tag
    // 17, kind 2, the item's block damage, placed and turned, not yet added.
    SkillBulletSprite* createItemThrow(TankSprite* tank, int itemId, const _item_data_Info& item, int bodyKind,
                                       const cocos2d::Vec2& at);

    // Event helpers.
    bool senderMaySay(const _Event_Data_Info& record) const;
    void replayStateSync(const _Event_Data_Info& r);
    void replayItemPicked(const _Event_Data_Info& r);
    BulletSprite* findMapItem(int dropIndex) const;

    // Skill helpers (GamePalyLayerSkills.cpp, GamePalyLayerSkillShots.cpp).
    int flightDirectionOf(int facing) const;
    void turnForOwnTeam(cocos2d::Node* node) const;
    bool isLiveTank(const TankSprite* tank) const;
    // An effect of the row on the tank at its centre, z 10; null when it cannot be made.
    cocos2d::Node* addCentreEffect(TankSprite* tank, int effectId);
    void summonSkillCopy(TankSprite* caster, const cocos2d::Vec2& position);
    void castSkyStrike(const _skill_data_Info& row, TankSprite* tank, const cocos2d::Vec2& position);
    // The projectile kinds of a cast; false for a kind that launches nothing.
    bool castSkillShot(const _skill_data_Info& row, TankSprite* tank, const cocos2d::Vec2& position, int facing,
                       int direction);
    void castMissileAfterDelay(const _skill_data_Info& row, TankSprite* tank, const cocos2d::Vec2& position, int f,
                               int d);
    void castSecondaryShot(const _skill_data_Info& row, TankSprite* tank, cocos2d::Vec2 position, int f, int d);
    void castTimedShot(const _skill_data_Info& row, TankSprite* tank, int f, int d);
    void castFlyingShot(const _skill_data_Info& row, TankSprite* tank, const cocos2d::Vec2& position, int f, int d);
    void castCellShots(const _skill_data_Info& row, TankSprite* tank, const cocos2d::Vec2& position, int f, int d);
    void castBeam(const _skill_data_Info& row, TankSprite* tank, const cocos2d::Vec2& position, int f, int d);
    void castRestingShot(const _skill_data_Info& row, TankSprite* tank, const cocos2d::Vec2& position, int f, int d);
    void castTimedShotAtCaster(const _skill_data_Info& row, TankSprite* tank, int f, int d);
    // The placeholder of a delayed launch (kinds 0 and 51): parked off the map until the row's
    // launch delay hands it to `launch`.
    void parkForLaunch(const _skill_data_Info& row, TankSprite* tank, int f, int d, const cocos2d::Vec2& launchPoint,
                       int z, void (GamePalyLayer::*launch)(cocos2d::Node*));
    // Table times are hundredths of a second.
    static float skillSeconds(int hundredths) { return float(hundredths) / 100.0f; }
    // The teleporting caster shown again where its projectile is.
    void bringTeleportedOwnerBack(SkillBulletSprite* projectile);
    // A skill projectile of the image, added to the layer at z; null when it cannot be made.
    SkillBulletSprite* makeSkillShot(const std::string& image, int facing, int bodyKind, TankSprite* owner, int skillId,
                                     int team, int tag, int kind, int z);
    void playSkillShotSound(SkillBulletSprite* projectile, const _skill_data_Info& row);
    // Runs the step, then the layer's callback with the node.
    void runThen(cocos2d::Node* node, cocos2d::FiniteTimeAction* step, void (GamePalyLayer::*callback)(cocos2d::Node*));
    // Tower helpers.
    void fireTower(BlockSprite* tower, const _pyItemInfo& row);
    void startTowerBeam(BlockSprite* tower, const _pyItemInfo& row, int direction, int effectId);
    void fireTowerBeamBullet(BlockAttackBullet* pending, bool fromEdge);
    void fireTowerArc(BlockSprite* tower, const _pyItemInfo& row);
    // A one-pass effect on the layer, turned by `rotation` (not by the view's turn).
    void addPlainEffect(int effectId, const cocos2d::Vec2& position, int z, float rotation);

    // Computer tank helpers: the flags the decisions and shots read.
    static bool isComputerTankSilenced(const TankSprite* tank);
    static bool isComputerTankDisabled(const TankSprite* tank);
    static bool isGuardBound(const TankSprite* tank);
    static void bobComputerTank(TankSprite* tank);
    // Attack helpers.
    void shootComputerWeapon(TankSprite* tank, int d, int weaponId, bool replay);
    // The weapon's row and placement row, and the shot's hold; null when either row is missing.
    const _weapon_postion_Info* prepareComputerShot(TankSprite* tank, int weaponId, const _weapon_data_Info** weapon,
                                                    bool stopAll);
    void fireOrdinaryShot(TankSprite* tank, const _weapon_data_Info& weapon, int d, int f);
    void fireBossPattern(TankSprite* tank, int direction, int beamFacing, int weaponId, int bullets);
    BulletSprite* makeComputerBullet(TankSprite* tank, int weaponId, int facing);
    BulletSprite* addPendingBeamBullet(TankSprite* tank, int weaponId, int createFacing);
    void startPendingBeam(TankSprite* tank, const _weapon_data_Info& weapon, BulletSprite* pending,
                          const cocos2d::Vec2& effectAt, int direction, int z);
    void flyComputerBullet(BulletSprite* bullet, const _weapon_data_Info& weapon, const cocos2d::Vec2& from,
                           int direction, float startOffset, float reach, float seconds);
    void computerShotReach(const TankSprite* tank, const _weapon_data_Info& weapon, float* reach, float* seconds) const;
    int upwardBeamDepth(float y) const;
    // AI helpers.
    enum class ScanTargets { None, Shoot, AllyRequest };
    BlockSprite* blockAt(int column, int row) const;
    bool cellInBounds(int direction, int column, int row, bool chaseBounds) const;
    void tankCell(const TankSprite* tank, int& column, int& row) const;
    int chooseItemSlot(const TankSprite* tank);
    int randomDirection();
    int directionTowards(const TankSprite* tank, const cocos2d::Vec2& target, int* cells) const;
    int scanMove(TankSprite* tank, int direction, int limit, bool chaseBounds, ScanTargets targets, int host,
                 com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);
    void runComputerMove(TankSprite* tank, int direction, int cells, bool tagged, int host,
                         com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);
    // Hosted control helpers.
    void hostMonsterStep();
    void animateHostedMonsters();
    void placeHostedMonster(TankSprite* tank);
    com::Qandorix::protocol::game::ProtocolComputerCtrlEventInfo* newMonsterEntry(
        com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);
    void addMonsterActionEntry(int kind, TankSprite* tank, int direction, int id,
                               com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500* batch, int* counter);

    // Monster helpers.
    void requestMonsterSpawn();
    void spawnLocalMonsters();
    // Level monster `index` on the map: at the given spawn point with the boss bar when the room
    // announced it (2511), else at the next spawn point. Null when it cannot be made.
    TankSprite* createMonster(int index, int spawnPointIndex, bool announced);
    cocos2d::Vec2 showSpawnPointAt(int k, int markZ);

    // End helpers.
    void decide(int result);
    void report(int fieldSix);
    bool levelCleared() const;

    // ---- life-cycle members ----
    int _bombMode = 0;
    int _lastRoomHeartbeat = 0;
    uint8_t _startAcked = 0;
    uint8_t _startSent = 0;
    int64_t _ownPlayerId = 0;
    int _ownSeatIndex = -1;
    int _musicId = 0;
    cocos2d::Label* _loadingLabel = nullptr;
    int _dotFrameCounter = 0;
    int _dotPhase = 0;
    cocos2d::Sprite* _loadingBackground = nullptr;
    EffectFileList _preloadList;
    int _preloadIndex = 0;
    cocos2d::Scene* _scene = nullptr;
    cocos2d::PhysicsWorld* _physicsWorld = nullptr;
    cocos2d::Size _winSize;
    cocos2d::Vec2 _visibleOrigin;
    int _ownTeam = 0;
    uint8_t _quitting = 0;
    int _frameCounter = 0;
    ActionProcessSprite* _progressBar = nullptr;
    uint8_t _isRunning = 0;
    uint8_t _isLoading = 0;
    int _preloadTotal = 0;
    cocos2d::ParticleSystem* _progressParticle = nullptr; // one extra reference until removed
    uint8_t _inputEnabled = 0;
    cocos2d::Label* _tipLabel = nullptr;
    int _ownerSeat = 0;
    int _awaitingSince = -1;      // when the start packet went out; -1 before
    ButtonSprite* _wayBackButton = nullptr; // a child, in the pad while shown
    ButtonPad _wayBackPad{this};
    BattleRandom _random;

    // ---- map members ----
    cocos2d::Vec2 _cameraPosition;
    std::map<int, BlockSprite*> _blockMap; // by cell key; the blocks are held by _blocks
    std::vector<_monster_show_postion> _spawnPoints;
    std::vector<_monster_show_postion> _kind7Points;
    std::vector<_monster_show_postion> _exitPoints;
    cocos2d::Vector<BlockSprite*> _blocks;
    BattleMapGrid _map;

    // ---- tank members ----
    TankSprite* _watchedTank = nullptr;
    TankSprite* _ownTank = nullptr;
    cocos2d::Vector<TankSprite*> _playerTanks;
    cocos2d::Vector<TankSprite*> _computerTanks;
    cocos2d::Vector<TankSprite*> _summonedTanks;
    cocos2d::Vector<BulletSprite*> _mapItems;
    cocos2d::Vector<SkillBulletSprite*> _skillProjectiles;
    cocos2d::Vector<BulletSprite*> _bullets;

    // ---- event members ----
    BattleEventQueue _events;

    // ---- bomb mode: the bombs on the map and the blasts still growing (value always 1);
    // emptied when the battle ends ----
    std::map<cocos2d::Sprite*, int> _bombMap;
    std::map<cocos2d::Sprite*, int> _blastMap;

    // ---- action members: the player tanks of the frame's walk, held while it runs ----
    cocos2d::Vector<TankSprite*> _stepTanks;
    // ---- tower members: the clock's second of the last tower pass ----
    int _lastTowerPass = 0;

    // ---- end members ----
    uint8_t _lowerBaseLost = 0;
    uint8_t _upperBaseLost = 0;
    uint8_t _endReported = 0;
    int _result = -1;
    int _rewardId = 0;
    cocos2d::Vec2 _radarCentre;
    uint8_t _battleEnded = 0;
    uint8_t _exitShown = 0;
    uint8_t _resultDecided = 0;

    // ---- monster members (the level list; spawning belongs to the monster chapter) ----
    std::vector<_monster_data_Info> _levelMonsters;
    int _spawnPointCursor = 0;
    int _spawnCursor = 0;
    int _maxAliveMonsters = 0;
    int _pendingSpawnCount = 0;
    int _dropPoolSize = 0;
    uint8_t _monsterLinkDownLogged = 0; // the owner's 2500 found no connection (logged once)

    // Contact helpers (GamePalyLayerContacts.cpp).
    bool actOnContact(int code, cocos2d::Node* first, cocos2d::Node* second);
    int tankMeetsTank(TankSprite* a, TankSprite* b);
    int bulletHitsTank(TankSprite* tank, BulletSprite* bullet);
    int bulletHitsBlock(BulletSprite* bullet, cocos2d::Sprite* block, const cocos2d::Vec2& point);
    int towerShotHitsTank(cocos2d::Node* shot, TankSprite* tank);
    int tankMeetsBlock(TankSprite* tank, cocos2d::Sprite* block);
    int tankInsideBlock(TankSprite* tank, cocos2d::Sprite* block);
    // After a tank was put down without a path (a remote stop, a step sync): whether it stands in
    // a hiding block, from where it stands alone.
    void settleInHidingBlock(TankSprite* tank);
    // The key a projectile's hit map keeps for a tank.
    static uint64_t hitKey(const TankSprite* tank);

    // Item helpers (GamePalyLayerItems.cpp).
    SkillBulletSprite* newItemProjectile(TankSprite* user, const _item_data_Info& row, const std::string& image,
                                         int direction, int bodyKind, int z, int tag);
    void launchItemProjectile(TankSprite* user, const _item_data_Info& row, int d, const cocos2d::Vec2& at,
                              unsigned sound);
    void sweepItemProjectiles(TankSprite* user, const _item_data_Info& row, int d, const cocos2d::Vec2& at,
                              unsigned sound);
    void placeItemProjectile(TankSprite* user, const _item_data_Info& row, int d, const cocos2d::Vec2& at,
                             unsigned sound);
    void layStationaryItem(TankSprite* user, const _item_data_Info& row, int d, unsigned sound);
    void disguiseAsBlock(TankSprite* user, const _item_data_Info& row, const _Event_Data_Info* event,
                         const cocos2d::Vec2& at);
    void summonCopy(TankSprite* user, const _item_data_Info& row, const cocos2d::Vec2& at);
    void teleport(TankSprite* user, const _item_data_Info& row, int d, const cocos2d::Vec2& at);
    void liftTank(TankSprite* user, const _item_data_Info& row);
    void spawnItemFollowUp(SkillBulletSprite* p, bool atLaunchDepth, float life);
    int launchDepth(int d, const cocos2d::Vec2& at, int sideZ) const;
    bool isLocalPlayersTank(const TankSprite* tank) const;
    // The tank while it is still in one of the battle's lists, else null: a projectile's owner
    // may have left the battle (and been freed) while the projectile flew.
    TankSprite* liveTank(TankSprite* tank) const;

    // Hit helpers (GamePalyLayerHits.cpp).
    void damageByItem(TankSprite* tank, SkillBulletSprite* projectile, int damage);
    int itemHitTail(SkillBulletSprite* projectile, TankSprite* tank, const _item_data_Info& row);
    void pushTank(TankSprite* tank, int direction, const _item_data_Info& row);
    int skillDeath(TankSprite* tank, int effectId);
    void turnIntoSheep(TankSprite* tank, const _item_data_Info* row);

    // ---- contact members ----
    uint8_t _leavingLevel = 0; // the training exit was taken: the next level is on its way

    friend class BattleLayerTestAccess;
};
