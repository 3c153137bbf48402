/*
 * Drives a battle frame by frame on a clock computed from a frame counter and on seeded random
 * sources, and records what the battle does. Constructing the harness hooks its clock and random
 * sources into the game's static setters, start() brings the battle scene up, and step() then
 * advances time, runs booked actions, turns the engine's main loop and drains the send queue.
 * Incoming messages skip the network and go straight to the dispatch table. With tracing on, each
 * frame becomes a line of text folded into a running hash, so two runs can be compared by one
 * number. The classes at the end place monsters, blocks and spawn points directly in the layer's
 * own lists.
 */
#include "BattleHarness.h"

#include <cstdio>
#include <memory>

#include "DispatchTable.h"
#include "Game.pb.h"
#include "battle/BattleScenes.h"
#include "battle/GamePalyLayer.h"
#include "common/ScreenId.h"
#include "effects/EffectSprite.h"
#include "entities/BattlePhysics.h"
#include "entities/BlockSprite.h"
#include "entities/BossBloodSprite.h"
#include "entities/TankSprite.h"
#include "net/MessageCommand.h"
#include "net/NetFrameHeader.h"
#include "net/SafeQueue.h"
#include "net/WordPacking.h"
#include "net/_NetPacketInfo.h"
#include "shell/EventLayer.h"
#include "shell/MessageDispatcher.h"
#include "shell/SceneRegistry.h"
#include "shell/ScreenLookup.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr float kInputDelaySeconds = 4.0f;

// The caller passes the hash so far, so texts can be chained. Reading bytes as unsigned char
// matters: a signed byte of 0x80 or above would be sign-extended and flip the upper bits in the
// XOR.
uint64_t fnv1a(uint64_t hash, const std::string& text)
{
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace

// ---- RecordingHud -------------------------------------------------------------------------

int RecordingHud::count(const std::string& call) const
{
    // Matches the whole recorded text, arguments included: "showBattleScore 3/10" counts only that
    // score, and plain "showBattleScore" counts nothing.
    int n = 0;
    for (const std::string& c : _calls) n += c == call;
    return n;
}

void RecordingHud::buildHud()
{
    _calls.push_back("buildHud");
}

void RecordingHud::playPvpStartEffect()
{
    _calls.push_back("playPvpStartEffect");
    scheduleOnce(
        [](float) {
            // The layer is looked up when the timer fires, not when it is set, because the battle
            // may have ended during the delay.
            if (GamePalyLayer* layer = GamePalyLayer::running()) layer->enableInput();
        },
        kInputDelaySeconds, "enableInput");
}

void RecordingHud::showBattleScore(int killed, int total)
{
    _calls.push_back("showBattleScore " + std::to_string(killed) + "/" + std::to_string(total));
}

void RecordingHud::scheduleBattleResult()
{
    _calls.push_back("scheduleBattleResult");
}

void RecordingHud::showEndBanner(int result)
{
    _calls.push_back("showEndBanner " + std::to_string(result));
}

void RecordingHud::refreshItemButtons()
{
    _calls.push_back("refreshItemButtons");
}

void RecordingHud::resetLastMoveCommand()
{
    _calls.push_back("resetLastMoveCommand");
}

void RecordingHud::clearRadar()
{
    // The three radar methods share one counter and stay out of _calls, so radar traffic does not
    // bury the other entries.
    ++_radarCalls;
}

void RecordingHud::setRadarCenter(const Vec2&)
{
    ++_radarCalls;
}

void RecordingHud::setRadarPoint(int, const Vec2&, int)
{
    ++_radarCalls;
}

void RecordingHud::setHeroBloodPercent(int64_t playerId, float percent)
{
    // Only an exact zero is logged, as the sign of a death; 0.5 percent leaves no entry.
    if (percent == 0) _calls.push_back("setHeroBloodPercent " + std::to_string(playerId) + " 0");
}

void RecordingHud::setItemButton(int slot, int itemId, int count)
{
    _calls.push_back("setItemButton " + std::to_string(slot) + " " + std::to_string(itemId) + " " +
                     std::to_string(count));
}

void RecordingHud::setSpeedStat(int trend, int value)
{
    _calls.push_back("setSpeedStat " + std::to_string(trend) + " " + std::to_string(value));
}

void RecordingHud::setAttackStat(int trend, int value)
{
    _calls.push_back("setAttackStat " + std::to_string(trend) + " " + std::to_string(value));
}

void RecordingHud::setEffectAttackIcon()
{
    _calls.push_back("setEffectAttackIcon");
}

void RecordingHud::showRadar(int flag)
{
    _calls.push_back("showRadar " + std::to_string(flag));
}

void RecordingHud::addBossBloodBar(BossBloodSprite* bar)
{
    _calls.push_back("addBossBloodBar");
    // A null bar is still recorded as a call but not attached.
    if (bar) addChild(bar);
}

// ---- BattleHarness ------------------------------------------------------------------------

BattleHarness::BattleHarness(uint32_t seed, int64_t startMicros)
    : _start(startMicros), _now(startMicros)
{
    // The clock handed out here points back at this harness, so the static setters hold a link to
    // it until the destructor replaces it.
    const Clock frames = clock();
    GamePalyLayer::setClock(frames);
    GamePalyLayer::setSeed(seed);
    MessageCommand::getInstance()->setClock(frames);
    EventLayer::setClock(frames);
    TankSprite::setClock(frames);
    // The effects' own wandering draws nothing from the battle: a fixed sequence keeps the
    // pictures the same from run to run.
    auto draws = std::make_shared<uint32_t>(seed);
    // Both lambdas share one state through the shared_ptr, so a draw by either moves the other's
    // sequence on, and the state outlives the constructor. Unsigned arithmetic wraps at 32 bits;
    // the shift drops the lowest bit and leaves a non-negative int. With seed 0 the first state is
    // 12345 and the first draw 6172.
    EffectSprite::setRandomSource([draws] {
        *draws = *draws * 1103515245u + 12345u;
        return int((*draws >> 1) & 0x7FFFFFFF);
    });
    TransitionLoadingLayer::setRandomSource([draws] {
        *draws = *draws * 1103515245u + 12345u;
        return int((*draws >> 1) & 0x7FFFFFFF);
    });
}

// Undoes the constructor's hooks and the HUD factory from start(). Without this the game's statics
// would keep calling a clock whose harness is gone.
BattleHarness::~BattleHarness()
{
    GamePalyLayer::setClock(Clock());
    GamePalyLayer::setSeed(-1);
    MessageCommand::getInstance()->setClock(Clock());
    EventLayer::setClock(Clock());
    TankSprite::setClock(Clock());
    EffectSprite::setRandomSource(nullptr);
    TransitionLoadingLayer::setRandomSource(nullptr);
    BattleHud::setFactory(nullptr);
}

Clock BattleHarness::clock() const
{
    // Reads _now at each call, so advancing it in step() moves every holder of this clock at once.
    return Clock([this] { return _now; });
}

GamePalyLayer* BattleHarness::start()
{
    // Registration must come before setFactory below, or its own HUD factory would replace the
    // recording one.
    registerBattleScenes();
    // The HUD that records, in place of the input layer the registration hands in.
    BattleHud::setFactory([] { return RecordingHud::create(); });
    EventLayer::installDispatcher(&gameDispatchTable());
    // As the lobby does: through the loading transition, which loads the battle's sprite sheets
    // and switches on its first frame.
    // From an empty scene, so that a battle's frames count the same whatever ran before.
    Director* director = Director::getInstance();
    // replaceScene needs a running scene, hence the two branches. Either way the empty scene takes
    // over only in the next main loop, which the single step below provides.
    if (director->getRunningScene()) director->replaceScene(Scene::create());
    else director->runWithScene(Scene::create());
    step(1);
    if (!TransitionLoadingLayer::switchTo(kScreenBattle)) return nullptr;
    // Returns null to the caller if no battle layer is running after three frames.
    stepUntil([this] { return layer() != nullptr; }, 3);
    return layer();
}

GamePalyLayer* BattleHarness::layer() const
{
    return GamePalyLayer::running();
}

RecordingHud* BattleHarness::hud() const
{
    return findOnScreen<RecordingHud>(kTagBattleInput);
}

void BattleHarness::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        // Advancing first means an action booked for the current frame or an earlier one is never
        // run. Time is derived from the total: frames 1, 2 and 3 give 16666, 33333 and 50000
        // microseconds, where adding 16666 each time would reach only 49998.
        ++_frame;
        // Counted from the frames, so no rounding piles up.
        _now = _start + int64_t(_frame) * 1000000 / 60;
        // Due actions are moved out and erased before any runs, so an action may itself call runAt
        // without disturbing this loop. They run ahead of the main loop, so the battle sees their
        // effect in the same frame.
        auto due = _due.equal_range(_frame);
        std::vector<std::function<void()>> actions;
        for (auto it = due.first; it != due.second; ++it) actions.push_back(std::move(it->second));
        _due.erase(_frame);
        for (auto& action : actions) action();
        Director::getInstance()->mainLoop();
        // Drained even when tracing is off, so that each sent frame is stamped with the frame that
        // produced it.
        takeSentFrames();
        if (!_tracing) continue;
        std::string line = "f" + std::to_string(_frame) + " " + describe();
        // The hash covers all earlier lines too, so one differing frame changes every later value;
        // the stored lines show where two runs part.
        _hash = fnv1a(_hash, line);
        _trace.push_back(std::move(line));
    }
}

// The condition is tested after each step, so at least one frame runs even if it already holds. A
// return of maxFrames can mean success on the last frame or no success at all; callers that care
// must test the condition again. With maxFrames at zero or below, nothing runs.
int BattleHarness::stepUntil(const std::function<bool()>& done, int maxFrames)
{
    int n = 0;
    while (n < maxFrames) {
        step(1);
        ++n;
        if (done()) break;
    }
    return n;
}

int BattleHarness::stepUntilRunning(int maxFrames)
{
    return stepUntil([this] { return layer() && layer()->isMatchRunning(); }, maxFrames);
}

void BattleHarness::deliver(int msgId, const google::protobuf::MessageLite& message)
{
    deliver(msgId, message.SerializeAsString());
}

// The body is the bare message without a frame header, and it is dispatched during this call
// rather than on the next step.
void BattleHarness::deliver(int msgId, const std::string& body)
{
    _NetPacketInfo record;
    record.msgId = msgId;
    record.body = body;
    gameDispatchTable().dispatch(record);
}

void BattleHarness::deliverAt(int frame, int msgId, const std::string& body)
{
    // The body is captured by value, so the caller's string need not live until the frame arrives.
    runAt(frame, [this, msgId, body] { deliver(msgId, body); });
}

void BattleHarness::runAt(int frame, std::function<void()> action)
{
    // The frame is an absolute number: to act five frames from now, pass the current frame plus
    // five.
    _due.emplace(frame, std::move(action));
}

std::string BattleHarness::controlEventBody(int kind, int seat, int x, int y, int value, int seq, int low, int facing,
                                            const std::vector<int32_t>& args)
{
    ControlEvent e;
    e.kind = kind;
    e.seat = seat;
    e.x = x;
    e.y = y;
    // The room is read when the body is built. A body made before the room id is set, then booked
    // with deliverAt, keeps the old id.
    e.roomId = battleRoomInfo.roomId;
    e.value = value;
    e.sequence = seq;
    e.facing = facing;
    e.low = low;
    const ControlEventWords words = packControlEvent(e);
    com::Qandorix::protocol::game::ProtocolUserCtrlEventAck_1040 ack;
    ack.set_field1(words.word);
    ack.set_field2(words.field2);
    ack.set_field3(words.field3);
    for (int32_t a : args) ack.add_field4(a);
    return ack.SerializeAsString();
}

// Moves everything queued into two lists: _sent grows until takeSent empties it, while _frameSent
// holds just the latest frame's messages for describe().
void BattleHarness::takeSentFrames()
{
    _frameSent.clear();
    while (_NetPacketInfo* record = sendQueue.get()) {
        // Takes ownership at once, so the early continue frees the record as well.
        std::unique_ptr<_NetPacketInfo> owned(record);
        // Decoding needs a full header, so shorter records are dropped. One of exactly kSize bytes
        // passes, with an empty body.
        if (record->body.size() < NetFrameHeader::kSize) continue;
        const NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(record->body.data()));
        _sent.push_back({_frame, h.msgId, h.roomId, record->body.substr(NetFrameHeader::kSize)});
        _frameSent.push_back(_sent.back());
    }
}

std::vector<HarnessSentFrame> BattleHarness::takeSent()
{
    std::vector<HarnessSentFrame> out;
    // The swap leaves _sent empty, so each message is handed out once; sentOf() copies and leaves
    // the list alone, but sees nothing already taken.
    out.swap(_sent);
    return out;
}

std::vector<HarnessSentFrame> BattleHarness::sentOf(int msgId) const
{
    std::vector<HarnessSentFrame> out;
    for (const HarnessSentFrame& f : _sent) {
        if (f.msgId == msgId) out.push_back(f);
    }
    return out;
}

// This text is what the trace hash is built from, so changing any field, its order or its
// precision changes every recorded hash.
std::string BattleHarness::describe() const
{
    GamePalyLayer* battle = layer();
    if (!battle) return "no battle";
    const _BattleRoomInfo& room = battleRoomInfo;
    char head[200];
    std::snprintf(head, sizeof head, "run=%d fc=%d ev=%zu k=%d/%d t1=%d/%d t0=%d/%d res=%d end=%d",
                  battle->isMatchRunning() ? 1 : 0, battle->getFrameCounter(), battle->getEventQueue().size(),
                  room.monstersKilled, room.levelMonsterCount, room.team1Dead, room.team1Size, room.team0Dead,
                  room.team0Size, battle->getResult(), battle->hasBattleEnded() ? 1 : 0);
    std::string line = head;
    char part[120];
    for (TankSprite* tank : battle->getPlayerTanks()) {
        // Positions are rounded to one decimal, so a drift from 100.01 to 100.04 does not show:
        // both print as 100.0.
        std::snprintf(part, sizeof part, " p%d:%.1f,%.1f,%d,%d,%d", tank->getSeatIndex(), tank->getPositionX(),
                      tank->getPositionY(), tank->getHp(), tank->getArmour(), tank->_dead);
        line += part;
    }
    for (TankSprite* tank : battle->getComputerTanks()) {
        std::snprintf(part, sizeof part, " m%d:%.1f,%.1f,%d", tank->getMonsterId(), tank->getPositionX(),
                      tank->getPositionY(), tank->getHp());
        line += part;
    }
    for (const HarnessSentFrame& f : _frameSent) {
        // The body is reduced to 16 hex digits to keep the line short. Each starts from the same
        // value, so equal bodies print alike.
        std::snprintf(part, sizeof part, " >%d:%016llx", f.msgId,
                      static_cast<unsigned long long>(fnv1a(1469598103934665603ULL, f.body)));
        line += part;
    }
    return line;
}

// ---- test access ----------------------------------------------------------------------------

// The battle names this class its friend: the harness's one door to the lists the monster
// chapter fills.
class BattleLayerTestAccess {
public:
    // These accessors return references to the layer's live lists, so changes made through them
    // act on the battle itself.
    static std::vector<_monster_data_Info>& levelMonsters(GamePalyLayer* layer) { return layer->_levelMonsters; }
    static Vector<TankSprite*>& computerTanks(GamePalyLayer* layer) { return layer->_computerTanks; }
    // The tag alone picks the list, and the casts are unchecked, so an object's tag must agree
    // with its real class. Objects with other tags are ignored.
    static void track(GamePalyLayer* layer, Sprite* object)
    {
        switch (object->getTag()) {
        case kBattleTagBullet:
            layer->_bullets.pushBack(static_cast<BulletSprite*>(object));
            break;
        case kBattleTagMapItem:
            layer->_mapItems.pushBack(static_cast<BulletSprite*>(object));
            break;
        case kBattleTagSkillProjectile:
        case kBattleTagItemProjectile:
        case kBattleTagOtherProjectile:
        case kBattleTagFollowUpProjectile:
            layer->_skillProjectiles.pushBack(static_cast<SkillBulletSprite*>(object));
            break;
        default:
            break;
        }
    }
    static bool baseLost(GamePalyLayer* layer, bool lowerHalf)
    {
        return (lowerHalf ? layer->_lowerBaseLost : layer->_upperBaseLost) != 0;
    }
    static Vector<TankSprite*>& summonedTanks(GamePalyLayer* layer) { return layer->_summonedTanks; }
    static auto& blocks(GamePalyLayer* layer) { return layer->_blocks; }
    static auto& blockMap(GamePalyLayer* layer) { return layer->_blockMap; }
    static std::vector<_monster_show_postion>& spawnPoints(GamePalyLayer* layer) { return layer->_spawnPoints; }
    static void clearMap(GamePalyLayer* layer)
    {
        layer->_spawnPoints.clear();
        layer->_kind7Points.clear();
        layer->_blockMap.clear();
        // The list is cleared only after this loop, which still needs its pointers. The cell map
        // holds the same blocks, so it is emptied too, leaving no cell that refers to a removed
        // block.
        for (BlockSprite* block : layer->_blocks) {
            block->removeFromParentAndCleanup(true);
            block->releaseCreatorReference();
        }
        layer->_blocks.clear();
    }
};

void BattleHarness::track(GamePalyLayer* layer, Sprite* object)
{
    BattleLayerTestAccess::track(layer, object);
}

bool BattleHarness::baseLost(GamePalyLayer* layer, bool lowerHalf)
{
    return BattleLayerTestAccess::baseLost(layer, lowerHalf);
}

void BattleHarness::clearMap(GamePalyLayer* layer)
{
    BattleLayerTestAccess::clearMap(layer);
}

void BattleHarness::addSpawnPoint(GamePalyLayer* layer, int column, int row)
{
    // Spawn points are stored as grid cells, not as pixel positions.
    BattleLayerTestAccess::spawnPoints(layer).push_back({column, row});
}

// The index refers to the level's monster list, which must be filled first, for instance by
// setLevelMonsterCount. It also becomes the monster id that describe() prints after "m". Returns
// null for an index out of range or a tank that cannot be created.
TankSprite* BattleHarness::placeMonster(GamePalyLayer* layer, int monsterIndex, int column, int row)
{
    std::vector<_monster_data_Info>& monsters = BattleLayerTestAccess::levelMonsters(layer);
    if (monsterIndex < 0 || size_t(monsterIndex) >= monsters.size()) return nullptr;
    TankSprite* tank = TankSprite::create(monsters[monsterIndex].heroId);
    if (!tank) return nullptr;
    tank->setTeam(TankSprite::kTeamMonsters);
    tank->setTeamMark(TankSprite::kTeamMonsters);
    tank->setMonsterId(monsterIndex);
    tank->_maxHp = monsters[monsterIndex].hp;
    tank->setHp(monsters[monsterIndex].hp);
    tank->_active = 1;
    const float s = layer->cellSize();
    // Half a cell is added to reach the centre: with cells of 32, column 2 gives x = 80.
    tank->setPosition(Vec2((column + 0.5f) * s, (row + 0.5f) * s));
    layer->addChild(tank, 5);
    BattleLayerTestAccess::computerTanks(layer).pushBack(tank);
    return tank;
}

void BattleHarness::addSummonedTank(GamePalyLayer* layer, TankSprite* tank)
{
    BattleLayerTestAccess::summonedTanks(layer).pushBack(tank);
}

BlockSprite* BattleHarness::placeBlock(GamePalyLayer* layer, int obstacleId, int column, int row)
{
    const _pyItemInfo* obstacle = TablesManager::getInstance()->GetPyItemInfo(obstacleId);
    // An id missing from the tables gives a null obstacle, which must be caught before its image
    // is read; the caller then gets null.
    BlockSprite* block = obstacle ? BlockSprite::create(obstacleId, obstacle->blockImage) : nullptr;
    if (!block) return nullptr;
    block->_column = column;
    block->_row = row;
    const float s = layer->cellSize();
    block->setPosition(Vec2((column + 0.5f) * s, (row + 0.5f) * s));
    layer->addChild(block, 3);
    BattleLayerTestAccess::blocks(layer).pushBack(block);
    // The list and the cell map must both know the block. A second block on the same cell replaces
    // the map's entry, while both stay in the list and on the layer.
    BattleLayerTestAccess::blockMap(layer)[BattleMapGrid::cellKey(column, row)] = block;
    return block;
}

// With heroId 0 the existing entries are kept and the list is cut or padded with default ones;
// otherwise all entries are replaced by that hero with 300 hp. The count must not be negative,
// since it is cast to size_t.
void BattleHarness::setLevelMonsterCount(GamePalyLayer* layer, int count, int heroId)
{
    std::vector<_monster_data_Info>& monsters = BattleLayerTestAccess::levelMonsters(layer);
    if (heroId == 0) {
        monsters.resize(size_t(count));
    } else {
        _monster_data_Info monster;
        monster.heroId = heroId;
        monster.hp = 300;
        monsters.assign(size_t(count), monster);
    }
    // Kept equal to the list's size, because this is the total that kills are shown against in
    // describe().
    battleRoomInfo.levelMonsterCount = count;
}
