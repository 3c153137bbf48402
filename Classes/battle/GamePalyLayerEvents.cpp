// GamePalyLayer: the list of received battle events, its replay (one event a frame) and the
// position syncs.
#include "battle/BattleHud.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BulletSprite.h"
#include "entities/TankSprite.h"
#include "net/HeartbeatTiming.h"
#include "net/PlayerInfo.h"
#include "net/SocketManager.h"
#include "net/WordPacking.h"
#include "shell/ActionProcessSprite.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

// Takes battle events from the network into a queue and plays them back on the local tanks,
// monsters and items. queueBattleEvent builds a record and senderMaySay decides whether it enters
// _events; replayBattleEvent then removes one per call, updates the seat's motion and hands the
// rest to a handler chosen by kind. Sender checks happen only on entry, so the handlers rely on
// them and test just whether their target still exists. A caught tank is followed across several
// events and a countdown action, tied together by child and action tags.
USING_NS_CC;

namespace {

// Kind 13's sub-kinds.
constexpr int kDestroyedPlayer = 0;
constexpr int kDestroyedMonster = 1;
// Unlike the two kinds above, this one is not held to the room owner by senderMaySay.
constexpr int kDestroyedBlock = 2;
// Kind 15's sub-kinds.
enum StateSync : int {
    // These values are compared with the received lowByte, so they must not be renumbered. A value
    // without an entry, such as 8 or 9, changes nothing.
    kSyncPlayer = 0,
    kSyncMonster = 1,
    kSyncSheep = 2,
    kSyncDisplaced = 3,
    kSyncItem118 = 4,
    kSyncItem113 = 5,
    kSyncSkillHit = 6,
    kSyncBeam = 7,
    kSyncCounter = 10,
    kSyncCaught = 12,
    kSyncRescued = 13,
    kSyncBurst = 14,
};
constexpr int kSheepItem = 105;
constexpr int kDisplaceItem = 119;
constexpr int kItem118 = 118;
constexpr int kItem113 = 113;
constexpr int kBeamSkill = 1001;
constexpr int kBombCountItem = 504;
constexpr int kBombLengthItem = 503;
constexpr int kPickSound = 9254;
constexpr int kReleaseEffect = 1127;
// The caught tank's children and its countdown action.
constexpr int kCaughtEffectTag = 666;
// The tags let a repeated caught event see that the effect and the countdown already exist, and
// let the rescue and the burst find them again.
constexpr int kCaughtCountdownTag = 667;
constexpr int kCaughtMarkTag = 668;
// Item effect types whose presence blocks a sync.
constexpr int kItemEffectReversed = 18;
constexpr int kItemEffectEncased = 41;

int low16(int32_t word)
{
    return int(uint32_t(word) & 0xFFFFu);
}

int high16(int32_t word)
{
    // The shift is done unsigned so that a negative word brings in no sign bits: 0xFFFF0001 gives
    // 65535, not -1.
    return int(uint32_t(word) >> 16);
}

// Used before an item sync is applied, so that a repeated event does not stack the same effect on
// a tank.
bool carriesItemEffect(const TankSprite* tank, int type)
{
    for (const _item_attack_data_info& e : tank->getItemAttacks()) {
        if (e.effectType == type) return true;
    }
    return false;
}

// An effect as a child of the tank.
EffectSprite* addTankEffect(TankSprite* tank, int effectId, int facing, int scaleToUi, const Vec2& at, int z, int tag = -1)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, facing, scaleToUi);
    if (!effect) return nullptr;
    effect->setPosition(at);
    if (tag >= 0) effect->setTag(tag);
    tank->addChild(effect, z);
    // The creator's reference is still held here, beside the one addChild took. The caller has to
    // drop it with releaseCreatorReference after handing the effect on.
    return effect;
}

std::function<void(const _Event_Data_Info&)>& replayWatcher()
{
    // A function-local static, so one watcher serves every layer and is built on first use.
    static std::function<void(const _Event_Data_Info&)> watcher;
    return watcher;
}

} // namespace

void GamePalyLayer::setReplayWatcher(std::function<void(const _Event_Data_Info&)> watcher)
{
    // Replaces the earlier watcher. An empty function switches watching off, because
    // replayBattleEvent tests it before the call.
    replayWatcher() = std::move(watcher);
}

// ---- queueing --------------------------------------------------------------------------------

void GamePalyLayer::queueBattleEvent(int kind, int lastMove, int x, int y, int seq, int lowByte, int code, int roomId,
                                     int seat, int reserved, int, const std::vector<int32_t>& args, int direction)
{
    _Event_Data_Info r;
    r.kind = kind;
    r.lastMove = lastMove;
    r.x = x;
    r.y = y;
    r.seq = seq;
    r.lowByte = lowByte;
    r.code = code;
    r.roomId = roomId;
    r.seat = seat;
    r.reserved = reserved;
    r.direction = direction;
    // Values beyond kArgCount are dropped; with fewer, the remaining slots keep the record's
    // initial content.
    for (size_t i = 0; i < args.size() && i < size_t(_Event_Data_Info::kArgCount); ++i) r.args[i] = args[i];
    // The receive time is kept with the record; nothing reads it back.
    const int64_t micros = clock().wallMicros() + heartbeatTiming.eventTimeOffset;
    // Splits microseconds into whole seconds and the rest: 12345678 becomes 12 and 345678.
    r.recvSec = int32_t(micros / 1000000);
    r.recvUsec = int32_t(micros % 1000000);
    if (!senderMaySay(r)) return;
    _events.push(r);
}

void GamePalyLayer::queueBattleEvent(const UdpBattleEvent& e)
{
    // The packed fields are spread out here: field 2 holds the code and the room, field 3 the low
    // byte and the direction.
    queueBattleEvent(e.kind, e.lastMove, e.x, e.y, e.seq, e.field3Low, e.field2Low, e.field2High, e.seat, 0, 0,
                     e.values, e.field3Mid);
}

bool GamePalyLayer::senderMaySay(const _Event_Data_Info& r) const
{
    const _RoomSeatInfo* seat = battleRoomInfo.seatAt(r.seat);
    // Replay indexes the seat array with r.seat and makes no test of its own, so a record without
    // a seat has to stop here.
    if (!seat) return false;
    // Hit points, deaths and the other players' states are the room owner's to decide; a
    // picked item is only its picker's to report.
    const bool ownersWord = r.kind == kBattleEventStateSync ||
        (r.kind == kBattleEventDestroyed && (r.code == kDestroyedPlayer || r.code == kDestroyedMonster));
    if (ownersWord && seat->isOwner != 1) {
        log("battle event of kind %d (%d) from seat %d dropped: only the room owner reports it", r.kind, r.code, r.seat);
        return false;
    }
    // The tank is looked up at queueing time and may be gone by the replay, which is why
    // replayItemPicked looks it up again.
    if (r.kind == kBattleEventItemPicked && !findPlayerTankBySeat(r.seat)) {
        log("battle event of kind %d from seat %d dropped: that seat has no tank to pick with", r.kind, r.seat);
        return false;
    }
    return true;
}

// ---- replay ----------------------------------------------------------------------------------

void GamePalyLayer::replayBattleEvent()
{
    if (_events.empty()) return;
    // Copied and removed before any handler runs, so an early return in a handler cannot leave the
    // record at the head of the queue.
    const _Event_Data_Info r = _events.front();
    _events.popFront();
    if (replayWatcher()) replayWatcher()(r);
    const Vec2 p(float(r.x), float(r.y));
    _RoomSeatInfo& seat = battleRoomInfo.seats[r.seat];
    const int64_t player = seat.playerId;
    // False for every seat once the own tank is gone; the own seat's events are then replayed like
    // anyone else's.
    const bool ownSeat = _ownTank && _ownTank->getSeatIndex() == r.seat;

    // Despite the switch's name this applies to all seats. A stop is left out, so lastMoveKind
    // keeps the last real direction.
    if (r.kind >= kBattleEventMoveLeft && r.kind <= kBattleEventMoveDown && skipOwnSeatReplay == 0)
        seat.lastMoveKind = uint8_t(r.kind);
    // Only a stop puts the tank at the sent position; a move changes just the motion kind. The own
    // tank is skipped in both, as a late echo would overwrite its newer state. The range tests
    // need the stop kind to lie below the four move kinds.
    if (r.kind == kBattleEventStop && !ownSeat) repositionTank(player, p);
    if (r.kind >= kBattleEventStop && r.kind <= kBattleEventMoveDown && !ownSeat) seat.motionKind = uint8_t(r.kind);

    switch (r.kind) {
    case kBattleEventFire:
    case kBattleEventSkill:
    case kBattleEventItem1:
    case kBattleEventItem2:
    case kBattleEventItem3:
        playRemoteAction(player, r.kind, r.code, p, r.direction, r.args);
        if (BattleHud* hud = BattleHud::running()) hud->refreshItemButtons();
        break;
    case kBattleEventDestroyed:
        if (r.code == kDestroyedPlayer) destroyPlayerTank(r.args[0]);
        else if (r.code == kDestroyedMonster) destroyMonster(r.args[0]);
        else if (r.code == kDestroyedBlock) destroyBlock(r.x, r.y, r.args[0]);
        break;
    case kBattleEventItemPicked:
        replayItemPicked(r);
        break;
    case kBattleEventStateSync:
        replayStateSync(r);
        break;
    default:
        break;
    }
}

void GamePalyLayer::replayItemPicked(const _Event_Data_Info& r)
{
    // Released before the item lookup, because that can return early and would leave the own tank
    // locked out of later pickups.
    if (_ownTank && _ownTank->getSeatIndex() == r.seat) _ownTank->_pickupLock = 0;
    BulletSprite* item = findMapItem(r.args[1]);
    if (!item) return;
    if (BattleHud* hud = BattleHud::running()) hud->refreshItemButtons();
    if (item->_removed) return;
    playSoundEffect(kPickSound, false);
    if (_bombMode == 1) {
        TankSprite* tank = findPlayerTankBySeat(r.seat);
        _RoomSeatInfo& seat = battleRoomInfo.seats[r.seat];
        if (tank && item->_itemId == kBombCountItem) {
            // Tank and seat record are raised together, both held at the cap: with a cap of 8, 7
            // becomes 8 and 8 stays 8.
            tank->_maxBombs = std::min(tank->_maxBombs + 1, MaxBombModeBombCount);
            seat.raiseBombCount(MaxBombModeBombCount);
        } else if (tank && item->_itemId == kBombLengthItem) {
            tank->_bombLength = std::min(tank->_bombLength + 1, nMaxBombModeBombLength);
            seat.raiseBombLength(nMaxBombModeBombLength);
        }
    }
    destroyObject(item);
}

// Applies one state sync chosen by lowByte. The meaning of code and args changes with it: code is
// a monster's number for the monster sync and a seat for the others, and many args hold two 16-bit
// values in one word.
void GamePalyLayer::replayStateSync(const _Event_Data_Info& r)
{
    TablesManager* tables = TablesManager::getInstance();
    const int sub = r.lowByte;
    // The room owner's client set these hit points itself when it reported them; its own report,
    // coming back after later hits, would put lost points back (a dead hero's bar refilling).
    if ((sub == kSyncPlayer || sub == kSyncMonster) && isRoomOwnerClient() && r.seat == _ownerSeat) return;
    // Handled before the seat range test below, since a monster's number may exceed 7.
    if (sub == kSyncMonster) {
        TankSprite* monster = findMonster(r.code);
        if (!monster) return;
        // Hit points sit in the low half and armour in the high half: 0x00050064 means 100 hit
        // points and 5 armour.
        monster->setHp(low16(r.args[0]));
        monster->setArmour(high16(r.args[0]));
        if (monster->getHp() == 0) destroyMonster(r.code);
        return;
    }
    if (r.code > 7 || r.code < 0) return;
    TankSprite* t = findPlayerTankBySeat(r.code);
    const float s = cellSize();
    switch (sub) {
    case kSyncPlayer:
        if (!t) return;
        t->setHp(low16(r.args[0]));
        t->setArmour(high16(r.args[0]));
        if (t->getHp() == 0) destroyObject(t);
        break;
    case kSyncSheep: {
        const _item_data_Info* row = tables->GetItemDataInfo(kSheepItem);
        if (!row || !t || t->_status.sheepForm) return;
        turnIntoSheep(t, row);
        break;
    }
    case kSyncDisplaced: {
        const _item_data_Info* row = tables->GetItemDataInfo(kDisplaceItem);
        if (!row || !t) return;
        // The target is reckoned from the sent start, not from where the tank stands here, so
        // clients that differ slightly end at the same point. With start (200, 120), distance 2,
        // cells of 40 and direction 3 it is (280, 120), reached in 0.6 s.
        const Vec2 start(float(low16(r.args[1])), float(high16(r.args[1])));
        const float d = row->distance * s;
        Vec2 target = start;
        switch (high16(r.args[0])) {
        case 2: target.x -= d; break;
        case 3: target.x += d; break;
        case 4: target.y += d; break;
        case 5: target.y -= d; break;
        default: break;
        }
        // Stays set while the tank is moved; onAttractionDone clears it as the last step of the
        // sequence.
        t->_status.stunned = 1;
        t->runAction(Sequence::create(MoveTo::create(s > 0 ? d / s * 0.3f : 0, target),
                                      CallFuncN::create([this](Node* n) { onAttractionDone(n); }), nullptr));
        t->addItemEffect(row);
        t->addItemAttack(row, nullptr);
        break;
    }
    case kSyncItem118: {
        const _item_data_Info* row = tables->GetItemDataInfo(kItem118);
        if (!row || !t || carriesItemEffect(t, kItemEffectEncased)) return;
        t->stopAllActions();
        // Rows are counted from the top for the draw order, so lower tanks get a higher z: with 13
        // rows, cells of 40 and y = 100 it is 13 - 2 = 11.
        addEffectAt(row->effectId29, t->getPosition(), _map.mapRows - int(t->getPositionY() / s));
        EffectSprite* effect = addTankEffect(t, row->effectId28, 0, 1,
                                             Vec2(t->getSpriteWidth() / 2, t->getSpriteHeight() / 2), 10);
        t->addItemAttack(row, effect);
        if (effect) effect->releaseCreatorReference();
        break;
    }
    case kSyncItem113: {
        const _item_data_Info* row = tables->GetItemDataInfo(kItem113);
        if (!row || !t || carriesItemEffect(t, kItemEffectReversed)) return;
        EffectSprite* effect =
            addTankEffect(t, row->effectId28, 0, 1, Vec2(t->getSpriteWidth() / 2, t->getSpriteHeight()), 0);
        t->addItemAttack(row, effect);
        if (effect) effect->releaseCreatorReference();
        break;
    }
    case kSyncSkillHit: {
        const _skill_data_Info* row = tables->GetSkillDataInfo(low16(r.args[0]));
        if (!row || !t) return;
        const int attacker = high16(r.args[0]);
        // Read before the damage is applied, because the comparison below needs the old value: a
        // hit of 50 on 50 points counts as deadly, on 51 it does not.
        const int hpBefore = t->getHp();
        t->applyHitDamage(row->projectileValue, attacker);
        if (row->projectileValue >= hpBefore) addEffectAt(row->deathEffectId, t->getPosition(), t->getLocalZOrder() - 1);
        // A result below 1 is taken as the tank standing on, so it receives the skill's lasting
        // effects; otherwise it is destroyed.
        if (t->reportDeath(attacker, 1) < 1) {
            t->addSkillAttack(row, nullptr);
            if (row->stopOnHit != 0) t->stopAllActions();
            t->addSkillEffect(row);
        } else {
            addEffectAt(row->deathEffectId, t->getPosition(), t->getLocalZOrder());
            destroyObject(t);
        }
        break;
    }
    case kSyncBeam: {
        const _skill_data_Info* row = tables->GetSkillDataInfo(kBeamSkill);
        if (!row || !t) return;
        const Vec2 a(float(low16(r.args[0])), float(high16(r.args[0])));
        const Vec2 b(float(low16(r.args[1])), float(high16(r.args[1])));
        ActionProcessSprite* beam = ActionProcessSprite::create("effect_skill_attraction_arc.png");
        if (!beam) return;
        for (const char* bar : {"effect_skill_attraction_arc_0.png", "effect_skill_attraction_arc_1.png",
                                "effect_skill_attraction_arc_2.png"})
            beam->addBar(bar, Vec2(0, 1), Vec2(1, 0));
        beam->setAnchorPoint(Vec2(0, 0.5f));
        beam->addTailEffect(650);
        beam->addHeadEffect(652);
        beam->setPosition(a);
        // Only level and upright beams are turned. A slanted one, or one whose ends coincide,
        // keeps the angle it was created with.
        if (a.x != b.x && a.y == b.y) beam->setAngle(a.x < b.x ? 0 : 180);
        else if (a.x == b.x && a.y != b.y) beam->setAngle(a.y < b.y ? -90 : 90);
        const float width = beam->getWidth();
        // The bar is filled to the distance as a share of its full width: 150 out of 600 gives 25.
        // A width of 0 gives 0 instead of a division by zero.
        beam->setPercent(width > 0 ? int(std::trunc(a.distance(b)) / width * 100) : 0);
        addChild(beam, 100);
        beam->setStep(1);
        t->_status.chargeBeam = 1;
        t->addSkillAttack(row, beam);
        break;
    }
    case kSyncCounter: {
        const _skill_data_Info* row = tables->GetSkillDataInfo(low16(r.args[0]));
        if (!row) return;
        // The roles are turned round: the shooter in the high half takes the damage, and the seat
        // in code is passed as the attacker. A missing tank at that seat only skips the hit
        // effect.
        if (TankSprite* shooter = findPlayerTankBySeat(high16(r.args[0]))) {
            shooter->applyHitDamage(low16(r.args[1]), r.code);
            if (shooter->reportDeath(r.code, 0) > 0) destroyObject(shooter);
        }
        if (t) t->addSkillHitEffect(row);
        break;
    }
    case kSyncCaught: {
        const _item_data_Info* row = tables->GetItemDataInfo(kBlastItem);
        if (!row || !t) return;
        // These coordinates are sent unscaled, unlike those of the displacement and the beam:
        // (100, 200) at a uiScale of 1.5 is (150, 300).
        const Vec2 q(low16(r.args[1]) * uiScale, high16(r.args[1]) * uiScale);
        if (!t->getChildByTag(kCaughtEffectTag)) {
            EffectSprite* effect =
                addTankEffect(t, row->effectId28, 1, 0,
                              Vec2(t->getSpriteWidth() / 2, t->getSpriteHeight() / 2 + 40), 100, kCaughtEffectTag);
            if (effect) effect->releaseCreatorReference();
        }
        t->setPosition(q);
        t->_trapped = 1;
        // A repeated event moves the tank but does not restart the clock.
        if (!t->getActionByTag(kCaughtCountdownTag)) {
            // Kept on the tank because showAttractionMark gets only the node. The mark appears
            // after 0.1 s and the burst follows BombModeHeroDeaDeley seconds later, so a delay of
            // 5 bursts the tank at 5.1 s.
            t->_markEffectId = row->effectId29;
            Action* countdown = Sequence::create(
                DelayTime::create(0.1f), CallFuncN::create([this](Node* n) { showAttractionMark(n); }),
                DelayTime::create(float(BombModeHeroDeaDeley)),
                CallFuncN::create([this](Node* n) { burstTrappedTank(n); }), nullptr);
            countdown->setTag(kCaughtCountdownTag);
            t->runAction(countdown);
        }
        break;
    }
    case kSyncRescued: {
        if (!tables->GetItemDataInfo(kBlastItem) || !t) return;
        t->removeChildByTag(kCaughtEffectTag);
        t->removeChildByTag(kCaughtMarkTag);
        // Without this the countdown would still burst the rescued tank.
        t->stopActionByTag(kCaughtCountdownTag);
        t->_trapped = 0;
        // The offset is reversed for own team 0: at a uiScale of 1.5 it is -60 there and 60
        // otherwise.
        const float rise = 40 * uiScale * (_ownTeam == 0 ? -1 : 1);
        addEffectAt(kReleaseEffect, t->getPosition() + Vec2(0, rise), t->getLocalZOrder() + 1);
        break;
    }
    case kSyncBurst:
        if (!tables->GetItemDataInfo(kBlastItem) || !t) return;
        t->stopActionByTag(kCaughtCountdownTag);
        t->removeChildByTag(kCaughtEffectTag);
        t->_trapped = 0;
        burstTrappedTank(t);
        break;
    default:
        break;
    }
}

BulletSprite* GamePalyLayer::findMapItem(int dropIndex) const
{
    for (BulletSprite* item : _mapItems) {
        // Null means no item has that slot, for instance because it was already taken;
        // replayItemPicked then stops.
        if (item->_dropSlot == dropIndex) return item;
    }
    return nullptr;
}

// ---- position syncs and the caught tank ------------------------------------------------------

void GamePalyLayer::repositionTank(int64_t playerId, const Vec2& position)
{
    if (TankSprite* tank = firstPlayerTankByPlayerId(playerId)) {
        tank->setPosition(position);
        // Called after the move so that it works from the new position.
        settleInHidingBlock(tank);
    }
}

// Takes effect at once, without the queue, and makes no exception for the own seat.
void GamePalyLayer::applyStepSync(int kind, int seat, const Vec2& position)
{
    _RoomSeatInfo* record = battleRoomInfo.seatAt(seat);
    if (!record) return;
    record->motionKind = uint8_t(kind);
    repositionTank(record->playerId, position);
}

void GamePalyLayer::onAttractionDone(Node* node)
{
    if (auto* tank = dynamic_cast<TankSprite*>(node)) tank->_status.stunned = 0;
}

void GamePalyLayer::showAttractionMark(Node* node)
{
    auto* tank = dynamic_cast<TankSprite*>(node);
    if (!tank) return;
    EffectSprite* mark = addTankEffect(tank, tank->_markEffectId, 1, 0,
                                       Vec2(tank->getSpriteWidth() / 2, tank->getSpriteHeight() / 2 + 40), 100,
                                       kCaughtMarkTag);
    if (mark) mark->releaseCreatorReference();
}

// Reached from the countdown's last step and from the burst sync, so it stops the countdown and
// removes the effect itself. It does not destroy the tank node.
void GamePalyLayer::burstTrappedTank(Node* node)
{
    auto* tank = dynamic_cast<TankSprite*>(node);
    if (!tank) return;
    tank->stopActionByTag(kCaughtCountdownTag);
    tank->removeChildByTag(kCaughtEffectTag);
    const float rise = 40 * uiScale * (_ownTeam == 0 ? -1 : 1);
    addEffectAt(kReleaseEffect, tank->getPosition() + Vec2(0, rise), tank->getLocalZOrder() + 1);
    // Both values are cleared before reportDeath runs, with _lastAttacker passed as the attacker.
    tank->setHp(0);
    tank->setArmour(0);
    tank->reportDeath(tank->_lastAttacker, 0);
}
