// GamePalyLayer: the scene, the loading view and preload, the start handshake, the start of
// the match per game type, the frame loop and the exit.
#include "battle/GamePalyLayer.h"

#include "battle/BattleHud.h"
#include "battle/BattleLevelRow.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "entities/TankSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "shell/ActionProcessSprite.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenLookup.h"
#include "shell/TransitionLoadingLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

// Lives outside the layer so that successive battles walk through the tips; -1 means no tip has
// been picked yet.
int loadingTipIndex = -1;

namespace {

const char kLoadingTextKey[] = "LoadingYourLife";
const char kWayBackImage[] = "battle/battle_loading_back.png";
const Vec2 kParkedPosition(-4096, -4096);

// Settings that outlive a single battle. A negative seed means that init takes the wall clock
// instead.
struct BattleSettings {
    Clock clock;
    int64_t seed = -1;
    bool physicsOutlines = false;
};

// A function-local static is built on first use, so a setter may be called before other statics of
// the program are ready.
BattleSettings& settings()
{
    static BattleSettings s;
    return s;
}

// Null when the picture cannot be resolved; init then tries number 0 and, failing that, goes on
// without a background.
Sprite* loadingBackground(int n)
{
    std::string path = resolveBackgroundPath("resource_loading_" + std::to_string(n) + ".png");
    return path.empty() ? nullptr : Sprite::create(path);
}

} // namespace

// ---- settings ------------------------------------------------------------------------------

void GamePalyLayer::setClock(Clock clock)
{
    settings().clock = std::move(clock);
}

const Clock& GamePalyLayer::clock()
{
    return settings().clock;
}

// Read in init, so a change counts from the next battle layer on. 0 is a valid fixed seed.
void GamePalyLayer::setSeed(int64_t seed)
{
    settings().seed = seed;
}

void GamePalyLayer::setPhysicsOutlines(bool on)
{
    // createScene reads this when it sets the debug mask, so a scene that already exists does not
    // change.
    settings().physicsOutlines = on;
}

bool GamePalyLayer::physicsOutlines()
{
    return settings().physicsOutlines;
}

int GamePalyLayer::nowSeconds() const
{
    return int(clock().wallSeconds());
}

// ---- scene and construction ------------------------------------------------------------

Scene* GamePalyLayer::createScene()
{
    Scene* scene = Scene::createWithPhysics();
    PhysicsWorld* world = scene->getPhysicsWorld();
    if (world) {
        world->setDebugDrawMask(physicsOutlines() ? PhysicsWorld::DEBUGDRAW_ALL : PhysicsWorld::DEBUGDRAW_NONE);
        // The field is seen from above, so no body may fall towards the bottom of the screen.
        world->setGravity(Vec2::ZERO);
    }
    // The input layer is built before the battle layer, whose init reads nothing of it.
    if (Layer* hud = BattleHud::createLayer()) scene->addChild(hud, 3, kTagBattleInput);
    // create() has already run init when the scene and its world are handed over, so init must not
    // use either of them. The first use of the world is in startFrameLoop. The tag is what
    // running() searches for.
    if (GamePalyLayer* layer = GamePalyLayer::create()) {
        layer->_scene = scene;
        layer->_physicsWorld = world;
        scene->addChild(layer, 2, kScreenBattle);
    }
    // The z orders stack the guide (4) over the input layer (3) over the battle (2).
    if (GuideLayer* guide = GuideLayer::create()) scene->addChild(guide, 4, kTagGuideLayer);
    return scene;
}

GamePalyLayer* GamePalyLayer::running()
{
    return findOnScreen<GamePalyLayer>(kScreenBattle);
}

GamePalyLayer::GamePalyLayer()
{
    soundEnabled = 1;
    _wayBackPad.setOnRelease([this](int) { leaveUnstartedBattle(); });
}

GamePalyLayer::~GamePalyLayer()
{
    // Gives back the reference init took, for a layer destroyed while still loading;
    // removeLoadingView sets the pointer to null once it has released it.
    if (_progressParticle) _progressParticle->release();
}

// Resets the battle's state, builds the loading view and fills the preload list. The battle itself
// is not built here: update() runs the loading steps and startMatch builds the field once the
// start is acknowledged.
bool GamePalyLayer::init()
{
    if (!Layer::init()) return false;
    mapScale = 1.0f;
    _bombMode = battleRoomInfo.roomGameMode;
    battleOverFlag = 0;
    _result = 0;
    levelAtBattleStart = playerInfo.values[_PlayerInfo::kValueLevel];
    battleResultCode = kBattleResultNone;

    // A fixed seed makes the draws repeatable; otherwise the start second serves as the seed.
    const int64_t seed = settings().seed >= 0 ? settings().seed : clock().wallSeconds();
    _random.reseed(uint32_t(seed));

    _blockMap.clear();
    // Clears the numbers left by the previous battle, so they are not carried into this one.
    for (_RoomSeatInfo& seat : battleRoomInfo.seats) seat.lastCtrlSeq = 0;
    _ownPlayerId = playerInfo.playerId;
    // Offline battles seat nobody: -1 then.
    _ownSeatIndex = battleRoomInfo.seatOfPlayer(_ownPlayerId);

    Director* director = Director::getInstance();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    auto* listener = EventListenerTouchOneByOne::create();
    // Swallowing applies to touches that onTouchBegan claims; the others go on to the layers
    // below.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = CC_CALLBACK_2(GamePalyLayer::onTouchBegan, this);
    listener->onTouchMoved = CC_CALLBACK_2(GamePalyLayer::onTouchMoved, this);
    listener->onTouchEnded = CC_CALLBACK_2(GamePalyLayer::onTouchEnded, this);
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    // Set here as well as in onPlayGameAck, so a battle entered without that reply also passes the
    // handlers' screen test.
    currentSceneId = kScreenBattle;
    // The value is dropped, but the draw still advances the generator: taking it out would shift
    // the later draws of a given seed.
    _random.next();

    const float w = _winSize.width, h = _winSize.height, s = uiScale;
    _loadingBackground = loadingBackground(loadingBackgroundIndex);
    if (!_loadingBackground) _loadingBackground = loadingBackground(0);
    if (_loadingBackground) {
        _loadingBackground->setPosition(Vec2(w / 2, h / 2 + 68 * s));
        _loadingBackground->setScale(s);
        addChild(_loadingBackground, 1);
    }
    _progressBar = ActionProcessSprite::create("login_excessive1.png");
    if (_progressBar) {
        _progressBar->addBar("login_excessive2.png", Vec2(0, 1), Vec2(1, 0));
        _progressBar->setAnchorPoint(Vec2(0.5f, 0.5f));
        _progressBar->setPosition(Vec2(w / 2, h / 2 - 150 * s));
        _progressBar->setScale(s);
        _progressBar->setPercent(0);
        addChild(_progressBar, 1);
    }
    _progressParticle = ParticleSystemQuad::create("effect/effect_jindu.plist");
    if (_progressParticle) {
        // This extra reference keeps the particle system alive apart from its parent;
        // removeLoadingView or the destructor releases it.
        _progressParticle->retain();
        _progressParticle->setScale(s);
        // The particles sit at the head of the bar, or where the bar would be when its picture is
        // missing.
        _progressParticle->setPosition(_progressBar ? _progressBar->getHeadPosition() : Vec2(w / 2, h / 2 - 150 * s));
        addChild(_progressParticle, 2);
    }
    _loadingLabel = Label::createWithSystemFont(getLocalizedText(kLoadingTextKey), "", 22, Size(130, 30),
                                                TextHAlignment::LEFT, TextVAlignment::TOP);
    _loadingLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _loadingLabel->setScale(s);
    _loadingLabel->setPosition(Vec2(w / 2, h / 2 - 150 * s - 40 * s));
    addChild(_loadingLabel, 1);

    const int own = battleRoomInfo.seatOfPlayer(_ownPlayerId);
    // The seat index is tested first because an offline battle has none and -1 must not index the
    // seats. startBattle and tick repeat this check, so an owner flag set later is noticed.
    if (own >= 0 && battleRoomInfo.seats[own].isOwner == 1) _ownerSeat = own;
    pickLoadingTip();

    // These two flags send update() into updateLoading until startMatch turns them round.
    _isRunning = 0;
    _isLoading = 1;
    setupLevel();
    // Taken after setupLevel has filled the list. With a total of 0 updateLoading goes straight to
    // the start handshake and preloadNextFile, which divides by the total, is not called.
    _preloadTotal = _preloadList.GetCount();
    scheduleOnce(CC_SCHEDULE_SELECTOR(GamePalyLayer::startFrameLoop), kStartDelaySeconds);
    return true;
}

void GamePalyLayer::onEnter()
{
    Layer::onEnter();
}

void GamePalyLayer::onExit()
{
    mapScale = 1.0f;
    CocosDenshion::SimpleAudioEngine::getInstance()->stopAllEffects();
    CocosDenshion::SimpleAudioEngine::getInstance()->stopBackgroundMusic(false);
    Layer::onExit();
    // The children go before the purge: textures they still hold count as used and would stay in
    // the cache.
    removeAllChildrenWithCleanup(true);
    Director::getInstance()->purgeCachedData();
}

// ---- loading view ---------------------------------------------------------------------------

void GamePalyLayer::pickLoadingTip()
{
    TablesManager* tables = TablesManager::getInstance();
    const int n = tables->GetLoadingGameDescriptionCount();
    // The first tip skips the table's first and last rows; a table of fewer than three rows
    // has no such middle, so the first tip is then its first row.
    if (loadingTipIndex == -1) loadingTipIndex = n >= 3 ? _random.next() % (n - 2) + 1 : 0;
    // Starts again after the last tip: with 10 rows, index 9 is followed by 10, which becomes 0.
    if (loadingTipIndex < 0 || loadingTipIndex >= n) loadingTipIndex = 0;
    const _loading_game_description* row = tables->GetLoadingGameDescriptionByIndex(loadingTipIndex);
    // Moves on before the row is tested, so the next battle tries the next tip even when this one
    // is missing.
    ++loadingTipIndex;
    if (!row) return;
    const float w = _winSize.width, h = _winSize.height, s = uiScale;
    _tipLabel = Label::createWithSystemFont(row->text, "", 22);
    _tipLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _tipLabel->setScale(s);
    _tipLabel->setPosition(Vec2(w / 2, h / 2 - 150 * s - 90 * s));
    addChild(_tipLabel, 100);
}

void GamePalyLayer::addEffects(std::initializer_list<int> effectIds)
{
    for (int id : effectIds) _preloadList.AddEffectFiles(id);
}

// Queues the files of the item's effects; an item without a table row adds nothing. The weapon and
// skill versions work the same way.
void GamePalyLayer::addItemEffects(int itemId)
{
    if (const _item_data_Info* r = TablesManager::getInstance()->GetItemDataInfo(itemId))
        addEffects({r->effectId26, r->effectId28, r->effectId29, r->effectId41, r->effectId42});
}

void GamePalyLayer::addWeaponEffects(int weaponId)
{
    if (const _weapon_data_Info* r = TablesManager::getInstance()->GetWeaponDataInfo(weaponId))
        addEffects({r->flightEffectId, r->hitEffectId, r->effectId27, r->effectId33, r->effectId30, r->effectId31});
}

void GamePalyLayer::addSkillEffects(int skillId)
{
    if (const _skill_data_Info* r = TablesManager::getInstance()->GetSkillDataInfo(skillId))
        addEffects({r->castEffectId, r->enemyEffectId, r->casterEffectId, r->effectId, r->effectId48, r->effectId49});
}

// Taking the array by reference keeps its length of six in the type, so the loop needs no count.
// Entries with an id of 0 or less are unused places, and an item also needs an amount.
void GamePalyLayer::addLevelRowEffects(const _monster_data_Info (&blocks)[6])
{
    for (const _monster_data_Info& block : blocks) {
        for (const _monster_item& item : block.items) {
            if (item.itemId > 0 && item.amount != 0) addItemEffects(item.itemId);
        }
        for (int skill : block.skillIds) {
            if (skill > 0) addSkillEffects(skill);
        }
        for (int weapon : block.weaponIds) {
            if (weapon > 0) addWeaponEffects(weapon);
        }
    }
}

// Collects the effect files this battle may show, from the level row and from the players'
// equipment, so that they are loaded before the match and not in the middle of it.
void GamePalyLayer::setupLevel()
{
    // Training and unknown types preload the result effects only.
    if (GameType == kGameTypeTraining || GameType < kGameTypePveStage || GameType > kGameTypeUnionPve) {
        preloadResultEffects();
        return;
    }
    const bool pvpMap = GameType == kGameTypePvpRoom || GameType == kGameTypeUnionPvp;
    // PvE stages use pveStageId, the two PvP types pvpMapId, and co-op, boss war and union PvE
    // roomLevelId.
    const int levelId = GameType == kGameTypePveStage ? pveStageId : pvpMap ? pvpMapId : roomLevelId;
    const BattleLevelRow row = findBattleLevelRow(GameType, levelId);
    // A level row that is missing leaves the list empty, without even the result effects.
    if (!row.found()) return;
    _spawnCursor = 0;
    // On PvP maps the limit keeps the value it had.
    if (!pvpMap) _maxAliveMonsters = row.maxMonsters;
    addLevelRowEffects(*row.blocks);

    if (pvpMap) {
        // Other players' weapons, skills and items will be seen too, so the loop covers the whole
        // seat table; an empty place has id 0 and is skipped.
        for (const _RoomSeatInfo& seat : battleRoomInfo.seats) {
            for (int item : {seat.roomValue11, seat.roomValue12, seat.roomValue13, seat.roomValue14}) {
                if (item != 0) addItemEffects(item);
            }
            if (seat.weaponId != 0) addWeaponEffects(seat.weaponId);
            if (seat.skillId != 0) addSkillEffects(seat.skillId);
            if (seat.skillId2 != 0) addSkillEffects(seat.skillId2);
        }
    } else {
        const int32_t* values = playerInfo.values;
        if (values[_PlayerInfo::kValueWeaponId] != 0) addWeaponEffects(values[_PlayerInfo::kValueWeaponId]);
        addSkillEffects(values[_PlayerInfo::kValueSkillId]);
        for (int slot : {_PlayerInfo::kValueItemSlot1, _PlayerInfo::kValueItemSlot2, _PlayerInfo::kValueItemSlot3}) {
            // A slot word packs the item id in its high 16 bits and the count in its low 8:
            // 0x00050003 is item 5, three of them. The unsigned type keeps the shift from copying
            // a sign bit into the id.
            const uint32_t word = uint32_t(values[slot]);
            const int item = int(word >> 16), count = int(word & 0xFF);
            if (item != 0 && count != 0) addItemEffects(item);
        }
    }
    preloadResultEffects();
}

void GamePalyLayer::preloadResultEffects()
{
    addEffects({1102, 1101, 1103, 1100});
}

// ---- frame loop ---------------------------------------------------------------------------

void GamePalyLayer::startFrameLoop(float)
{
    // update() steps the world itself, so the engine's own stepping must be off or the bodies
    // would move twice a frame.
    if (_physicsWorld) _physicsWorld->setAutoStep(false);
    scheduleUpdate();
}

// Runs loading steps until the match has started, then one battle frame: game logic, charge
// counters, physics, flags. startMatch is called from the loading branch, so the first tick comes
// a frame later.
void GamePalyLayer::update(float dt)
{
    if (!_isRunning) {
        updateLoading();
        return;
    }
    _frameCounter = (_frameCounter + 1) % kFrameCounterWrap;
    tick();
    tickChargeCounters();
    // The layer steps its world itself, once per frame after the tick, so contacts are
    // reported inside this update.
    if (_physicsWorld) _physicsWorld->step(1.0f);
    // Cleared after the physics step, so contacts reported during the step still see which tanks
    // moved in this frame.
    clearMovingFlags();
}

void GamePalyLayer::updateLoading()
{
    if (_progressBar) _progressBar->update(0);
    // The dots change once in ten frames; phases 0, 1 and 2 show one, two and three dots.
    if (++_dotFrameCounter % 10 == 0) {
        _dotFrameCounter = 0;
        if (_loadingLabel)
            _loadingLabel->setString(getLocalizedText(kLoadingTextKey) + std::string(size_t(_dotPhase + 1), '.'));
        _dotPhase = (_dotPhase + 1) % 3;
    }
    if (!_isLoading) return;
    // One file per frame, so the loading view keeps moving while the list is worked off.
    if (_preloadIndex < _preloadTotal) {
        preloadNextFile();
        return;
    }
    // No server takes part in an offline battle, so it acknowledges itself and starts in this same
    // frame. Online, the request goes out once and the following frames wait for the answer.
    if (isOfflineGameType(GameType)) {
        _startAcked = 1;
    } else if (!_startSent) {
        _startSent = 1;
        // Start of the wait that showWayBackWhenDue measures.
        _awaitingSince = nowSeconds();
        MessageCommand::getInstance()->SendGameStart(battleRoomInfo.roomId & 0xFFFF);
    }
    if (_startAcked) {
        startMatch();
        return;
    }
    showWayBackWhenDue();
}

void GamePalyLayer::preloadNextFile()
{
    // The index moves on before the name is tested, so an empty name uses up one frame and cannot
    // stall the loading.
    const std::string name = _preloadList.GetFile(_preloadIndex++);
    if (name.empty()) return;
    // Creating the sprite puts its texture into the cache before the first effect shows it.
    if (Sprite* sprite = Sprite::create(name)) {
        sprite->setPosition(kParkedPosition);
        addChild(sprite, -1);
        // Removed at once: the texture stays in the cache without the sprite.
        sprite->removeFromParentAndCleanup(true);
    }
    if (_progressBar) {
        // The index already counts this file: the 7th of 40 gives 700 / 40 = 17, and the last one
        // gives 100.
        _progressBar->setPercent(_preloadIndex * 100 / _preloadTotal);
        _progressBar->update(0);
        if (_progressParticle) _progressParticle->setPosition(_progressBar->getHeadPosition());
    }
}

void GamePalyLayer::showWayBackWhenDue()
{
    // The server may refuse the start or never answer: after the waiting boxes' time-out the
    // loading view offers the way back to the room list instead of holding the player.
    if (_wayBackButton || _awaitingSince < 0 || nowSeconds() - _awaitingSince < waitingSeconds) return;
    _wayBackButton = ButtonSprite::create(kWayBackImage, kWayBackImage, "");
    // If the button cannot be made the pointer stays null, and the next frame tries again.
    if (!_wayBackButton) return;
    _wayBackButton->setUseFrameCache(false);
    _wayBackButton->setBaseScale(uiScale);
    // 300 design units below the centre, under the loading text (190) and the tip (240).
    _wayBackButton->setPosition(Vec2(_winSize.width / 2, _winSize.height / 2 - 150 * uiScale - 150 * uiScale));
    addChild(_wayBackButton, 101);
    _wayBackPad.add(_wayBackButton);
}

void GamePalyLayer::leaveUnstartedBattle()
{
    // Once the match runs, a late release of the button must not throw the player out of it.
    if (_isRunning) return;
    _quitting = 1;
    const int seat = battleRoomInfo.seatOfPlayer(_ownPlayerId);
    // A player without a seat has no room to leave, so no packet is sent.
    if (seat >= 0) MessageCommand::getInstance()->SendUserExitRoom(battleRoomInfo.roomId, seat);
    TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
}

// Goes from loading to the match. startBattle comes before startHud because the HUD's score needs
// the number of level monsters, and buildHud comes before the start effect and the score that are
// shown on it.
void GamePalyLayer::startMatch()
{
    _isRunning = 1;
    startBattle();
    _isLoading = 0;
    removeLoadingView();
    if (BattleHud* hud = BattleHud::running()) hud->buildHud();
    startHud();
}

void GamePalyLayer::removeLoadingView()
{
    // The generic lambda takes each pointer by reference in its own type, so the member itself
    // becomes null and a second call does nothing.
    auto drop = [](auto*& node) {
        if (node) node->removeFromParentAndCleanup(true);
        node = nullptr;
    };
    drop(_loadingBackground);
    drop(_progressBar);
    drop(_loadingLabel);
    drop(_tipLabel);
    drop(_wayBackButton);
    // The button is gone, so the pad must not offer it to later touches.
    _wayBackPad.clear();
    if (_progressParticle) {
        _progressParticle->stopSystem();
        _progressParticle->removeFromParentAndCleanup(true);
        _progressParticle->release();
        // Null after the release, so the destructor does not release it a second time.
        _progressParticle = nullptr;
    }
}

void GamePalyLayer::startHud()
{
    BattleHud* hud = BattleHud::running();
    if (hud) hud->playPvpStartEffect();
    // The counts are stored even without a HUD, since refreshKillCounter reads them later.
    battleRoomInfo.levelMonsterCount = int32_t(_levelMonsters.size());
    battleRoomInfo.monstersKilled = 0;
    if (hud) hud->showBattleScore(0, battleRoomInfo.levelMonsterCount);
}

void GamePalyLayer::refreshKillCounter()
{
    if (BattleHud* hud = BattleHud::running())
        hud->showBattleScore(battleRoomInfo.monstersKilled, battleRoomInfo.levelMonsterCount);
}

// Builds the field for the game type. The map is loaded before the physics and the tanks, and the
// online types report to the server last, when their side is ready to play.
void GamePalyLayer::startBattle()
{
    const int own = battleRoomInfo.seatOfPlayer(_ownPlayerId);
    if (own >= 0 && battleRoomInfo.seats[own].isOwner == 1) _ownerSeat = own;
    MessageCommand* sender = MessageCommand::getInstance();
    const int room = battleRoomInfo.roomId & 0xFFFF;
    switch (GameType) {
    case kGameTypePveStage:
    case kGameTypeTraining:
        loadMapFile(battleMapId);
        setupPhysics();
        // An offline battle has no seat to take a team from, so it is set by hand.
        _ownTeam = 1;
        createLocalTanks();
        createMapBackground();
        setupLevelMonsters();
        playMusic(_musicId);
        break;
    case kGameTypePvpRoom:
    case kGameTypeCoopPve:
    case kGameTypeBossWar:
        loadMapFile(battleMapId);
        setupPhysics();
        createRoomTanks();
        createMapBackground();
        rotateForTeam();
        setupLevelMonsters();
        playMusic(_musicId);
        sender->SendPVPStartPacket(room, 0);
        if (GameType == kGameTypePvpRoom) {
            // The first heartbeat goes out now; roomKeepAlive counts its interval from this
            // moment.
            _lastRoomHeartbeat = nowSeconds();
            sender->SendPlayerRoomHeart(room);
        }
        break;
    case kGameTypeUnionPvp:
    case kGameTypeUnionPve:
        // Unlike in the other types the monsters come first here, so setupLevelMonsters must not
        // count on this battle's map, physics or tanks being there.
        setupLevelMonsters();
        loadMapFile(battleMapId);
        setupPhysics();
        createRoomTanks();
        createMapBackground();
        rotateForTeam();
        playMusic(_musicId);
        sender->SendPVPStartPacket(room, 0);
        break;
    default:
        break;
    }
}

// One frame of game logic. Offline types move their monsters locally; the online ones also replay
// received events, and the order inside each case decides what a step sees of this frame's
// changes.
void GamePalyLayer::tick()
{
    // After the end the frame just lets go of kept nodes and bombs; the early return also keeps
    // checkBattleEnd from running again.
    if (_battleEnded) {
        releaseKeptNodes();
        _bombMap.clear();
        return;
    }
    switch (GameType) {
    case kGameTypePveStage:
    case kGameTypeTraining:
        ownTankUpkeep();
        stepLocalMonsters();
        sortTankDepth();
        sortMonsterDepth();
        followOwnTank();
        updateHudAndSpawns();
        stepSummonedTanks();
        break;
    case kGameTypePvpRoom:
    case kGameTypeCoopPve:
    case kGameTypeBossWar:
    // Union PvE starts like union PvP but runs like the room battles, with monsters hosted by a
    // client.
    case kGameTypeUnionPve:
        stepPlayerTanks();
        sortTankDepth();
        followOwnTank();
        updateRadar();
        updateHudAndSpawns();
        stepSummonedTanks();
        // Received events are applied after the tanks have been stepped, so what they change is
        // moved from the next frame on.
        replayBattleEvent();
        runMonsterHost();
        if (GameType == kGameTypePvpRoom) roomKeepAlive();
        break;
    case kGameTypeUnionPvp:
        stepPlayerTanks();
        sortTankDepth();
        followOwnTank();
        updateRadar();
        updateHudAndSpawns();
        stepSummonedTanks();
        // Specific to union PvP, and done before this frame's event is replayed.
        checkTeamWipe();
        replayBattleEvent();
        break;
    default:
        break;
    }
    updateBombs();
    sortProjectileDepth();
    const int own = battleRoomInfo.seatOfPlayer(_ownPlayerId);
    if (own >= 0 && battleRoomInfo.seats[own].isOwner == 1) _ownerSeat = own;
    updateTowers();
    // Last, so the end is judged on the state after this frame's bombs and towers.
    checkBattleEnd();
}

// The own tank's share of an offline frame. Readiness rises by one a frame: 17 becomes 18, and the
// next step, 19, is past the limit and is set to full.
void GamePalyLayer::ownTankUpkeep()
{
    TankSprite* tank = _ownTank;
    if (!tank) return;
    if (!tank->_dead && !tank->isMoving()) tank->playBobAnimation(0.2f);
    // Readiness counts to 20; a value above 18 is taken as full.
    tank->_readiness = tank->_readiness + 1 > 18 ? TankSprite::kReadinessFull : tank->_readiness + 1;
    tank->clearImmobilized();
    tank->updateEffects();
}

void GamePalyLayer::roomKeepAlive()
{
    const int now = nowSeconds();
    if (now - _lastRoomHeartbeat < kRoomHeartbeatSeconds) return;
    // Set to now and not moved on by one interval, so a long pause is followed by one heartbeat
    // and not by a burst.
    _lastRoomHeartbeat = now;
    MessageCommand::getInstance()->SendPlayerRoomHeart(battleRoomInfo.roomId & 0xFFFF);
}

// ---- touches --------------------------------------------------------------------------------

bool GamePalyLayer::onTouchBegan(Touch* touch, Event*)
{
    // Claims the touch only when it hits the way-back button, so play touches reach the other
    // layers.
    return _wayBackPad.touchBegan(touch);
}

void GamePalyLayer::onTouchMoved(Touch* touch, Event*)
{
    _wayBackPad.touchMoved(touch);
}

void GamePalyLayer::onTouchEnded(Touch* touch, Event*)
{
    // The release may just have started leaving the battle, so nothing more is done with this
    // touch.
    if (_wayBackPad.touchEnded(touch)) return;
    if (_ownTank) _ownTank->handleLayerEvent(0);
}
