/*
 * Builds the town screen once in init, keeps its clouds circling through a check on every update,
 * and passes taps on buildings to the overlay by feature tag. All scenery goes through place,
 * which turns design offsets from the screen's centre into scaled positions and lets a picture
 * that failed to load pass as null. Name plates are found again by tag when badges are added or
 * removed. The lists of buildings and clouds hold plain pointers to children of this layer, so
 * they must be emptied together with the children.
 */
#include "town/MainMenuLayer.h"

#include "SimpleAudioEngine.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "entities/QZSprite.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "result/BattleResultGlobals.h"
#include "shell/GuideGlobals.h"
#include "shell/GuideLayer.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "town/MainMenuExtLayer.h"
#include "town/TownBuildingSprite.h"

USING_NS_CC;

namespace {
// Indexes of kTownBuildings.
constexpr int kHome = 0, kArena = 1, kMail = 2, kCastle = 3, kMine = 4, kHeroBuild = 5, kShop = 6, kNotice = 7,
              kRocket = 8, kGeyser = 9;

struct Cloud {
    const char* image;
    float dx, dy;
    // Time for a pass as long as the x of the end point; the first pass starts on screen and gets
    // a proportionally shorter time in startCloud.
    float passSeconds;
    // Unlike dx, this is a plain layer position: neither the centre nor the scale is applied to
    // it.
    float restartX; // where a cloud starts again once it has passed
};
const Cloud kClouds[] = {
    {"SandUI/effect_cloud_0.png", -451, 300, 60, -200},
    {"SandUI/effect_cloud_1.png", -154, 259, 100, -400},
    {"SandUI/effect_cloud_0.png", 423, 292, 80, -400},
};

struct TownEffect {
    int id; // effect id, or frame number
    float dx, dy;
};
const TownEffect kTownEffects[] = {{772, 404, -33}, {771, -85, -278}, {773, -21, 190}};
// The two guards, by frame number.
const TownEffect kGuards[] = {{0, -160, -78}, {1, 147, -79}};
constexpr int kArenaEffectId = 1108;
constexpr float kRocketBob = 10;
constexpr float kRocketBobSeconds = 1;

// Which plate shows the badge of each kind, by the building's feature tag.
const int kBadgePlates[] = {kScreenMail, kScreenShop, kScreenSkillShop, kScreenHeroHouse};

bool hasUnreadMail()
{
    // One mail with a positive state in any slot is enough; a zeroed slot does not count.
    for (const _PlayerMailInfo& mail : playerInfo.mails)
        if (mail.state > 0) return true;
    return false;
}
} // namespace

Scene* MainMenuLayer::createScene()
{
    MainMenuLayer* town = MainMenuLayer::create();
    MainMenuExtLayer* overlay = MainMenuExtLayer::create();
    if (!town || !overlay) return nullptr;
    Scene* scene = Scene::create();
    // The tags are how others reach these layers: findOnScreen looks up the overlay and the town
    // by them. The guide is optional, so the scene is shown without it when its creation fails.
    scene->addChild(town, 2, kScreenTown);
    scene->addChild(overlay, 3, kTagTownOverlay);
    if (GuideLayer* guide = GuideLayer::create()) scene->addChild(guide, 4, kTagGuideLayer);
    return scene;
}

MainMenuLayer::MainMenuLayer()
{
    GameType = kGameTypePveStage;
    editedMapId = 0;
}

bool MainMenuLayer::init()
{
    if (!BaseLayer::init()) return false;
    // The handler of the player values compares this id before it refreshes the town's panel.
    currentSceneId = kScreenTown;
    currentHeroId = playerInfo.heroId;
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // The frames must be in the cache before buildTown, which creates the guards by frame name.
    frames->addSpriteFramesWithFile("IronmaulSand.plist", "IronmaulSand.png");
    frames->addSpriteFramesWithFile("data/res/resources/IronmaulResourceIcon.plist",
                                    "data/res/resources/IronmaulResourceIcon.png");
    unpackPlayerWord();

    // What a battle carries from one to the next starts afresh in the town.
    ctrlEventSeq = 1;
    trainingLevelCounter = 0;
    trainingPass = 0;
    trainingScore = 0;
    trainingCarriedHp = 0;
    trainingCarriedArmour = 0;
    battleResultCode = kBattleResultNone;
    battleRoomInfo.setRoomId(0);
    editedMapId = 0;
    battleRoomInfo.clear();

    addOwnTouchListener(true);
    Director* director = Director::getInstance();
    // The visible size has to be known before buildTown, since place and the clouds' end point are
    // worked out from it.
    _visibleSize = director->getVisibleSize();
    _winSize = director->getWinSize();
    _visibleOrigin = director->getVisibleOrigin();
    buildTown();

    logDebug("PlayerID:%llu", static_cast<unsigned long long>(playerInfo.playerId));
    logDebug("m_szRoleName:%s", playerInfo.getName().c_str());
    for (int i = 0; i < _PlayerInfo::kValueCount; ++i) logDebug("attr[%d]:%d", i, playerInfo.values[i]);

    playMusic(kTownMusic);
    scheduleUpdate();
    // Comes after buildTown because a badge is a child of its plate, and the plate is looked up by
    // tag.
    refreshBuildingBadges();
    return true;
}

void MainMenuLayer::onExit()
{
    CocosDenshion::SimpleAudioEngine::getInstance()->stopBackgroundMusic();
    BaseLayer::onExit();
    // The children go first, then the pointers to them, so that neither list nor _geyser is left
    // pointing at a freed sprite. Only init builds the town, so nothing here fills the layer again
    // if it is entered a second time. The purge is last because it drops only cached resources
    // that are no longer in use.
    removeAllChildren();
    _touchable.clear();
    _clouds.clear();
    _geyser = nullptr;
    Director::getInstance()->purgeCachedData();
}

void MainMenuLayer::unpackPlayerWord()
{
    const int32_t word = playerInfo.values[_PlayerInfo::kValueConfigWord];
    // Without a positive word the options keep the values they have now.
    if (word <= 0) return;
    const PlayerConfig config = unpackPlayerConfigWord(word);
    musicVolume = config.musicVolume;
    effectsVolume = config.effectsVolume;
    joystickSizePercent = config.joystickSizePercent;
    joystickStyle = config.joystickStyle;
    floatingJoystick = config.floatingJoystick;
}

Sprite* MainMenuLayer::place(Sprite* sprite, float dx, float dy, int z, int tag)
{
    if (!sprite) return nullptr;
    const float t = sandTableScale();
    // With a visible size of 960 x 640 and a scale of 0.5, the offset (404, -33) becomes (480 +
    // 202, 320 - 16.5) = (682, 303.5).
    sprite->setPosition(Vec2(_visibleSize.width / 2 + dx * t, _visibleSize.height / 2 + dy * t));
    addChild(sprite, z, tag);
    return sprite;
}

void MainMenuLayer::buildTown()
{
    // The sand table's scale: uiScale, or less on a screen too narrow for the whole table.
    const float u = sandTableScale();
    auto picture = [u](const char* file) {
        Sprite* s = Sprite::create(file);
        if (s) s->setScale(u);
        return s;
    };
    auto building = [this, u](int index, float dx, float dy, int z) -> QZSprite* {
        TownBuildingSprite* b = TownBuildingSprite::create(index);
        if (!b) return nullptr;
        b->setName(kTownBuildings[index].name);
        b->setFeatureTag(kTownBuildings[index].featureTag);
        // The base scale is set along with the scale, so the building's own idea of normal size
        // matches the size it has on the table.
        b->setBaseScale(u);
        b->setScale(u);
        place(b, dx, dy, z);
        return b;
    };
    auto plate = [&](const char* file, float dx, float dy, int z, int tag = -1) { place(picture(file), dx, dy, z, tag); };
    auto effect = [this](const TownEffect& e) {
        EffectSprite* s = EffectSprite::create(1, e.id, 0, 1);
        if (!s) return;
        // place adds the effect to the layer, which takes its own reference; only then may the
        // creator's reference be given up, or the sprite could be freed before it has a parent.
        place(s, e.dx, e.dy, 2);
        s->releaseCreatorReference();
    };

    battleOverFlag = 0;
    // The sea under the table fills the whole screen, whatever the table's scale.
    if (Sprite* sea = place(picture("SandUI/shapan0.png"), 0, 0, 0)) sea->setScale(uiScale);
    for (const Cloud& c : kClouds) {
        Sprite* cloud = place(picture(c.image), c.dx, c.dy, 0);
        if (cloud) _clouds.push_back(cloud);
    }
    // Clouds that failed to load leave gaps in neither list: start those that exist.
    for (size_t i = 0; i < _clouds.size(); ++i) startCloud(i, _clouds[i]->getPositionX());
    place(picture("SandUI/shapan.png"), 0, 0, 1);
    for (const TownEffect& e : kTownEffects) effect(e);

    QZSprite* home = building(kHome, 401, 71, 2);
    plate("SandUI/sandbox_name_house.png", 404, -6, 2);
    QZSprite* arena = building(kArena, -6, -46, 3);
    if (arena) {
        if (EffectSprite* glow = EffectSprite::create(1, kArenaEffectId, 0, 0)) {
            // The glow is a child of the arena, so its position is in the arena's own unscaled
            // coordinates, and it takes over the building's scale and movement.
            glow->setPosition(Vec2(arena->getContentSize().width / 2, arena->getContentSize().height / 2));
            arena->addChild(glow, 100);
            glow->releaseCreatorReference();
        }
    }
    plate("SandUI/sandbox_name_arena.png", -15, -136, 3);
    for (const TownEffect& g : kGuards) {
        Sprite* guard = Sprite::createWithSpriteFrameName(g.id == 0 ? "guard_0.png" : "guard_1.png");
        if (guard) guard->setScale(u);
        place(guard, g.dx, g.dy, 4);
    }
    QZSprite* mail = building(kMail, 142, 58, 2);
    // Only the four plates that can carry a badge get a tag; the others keep -1 and cannot be
    // found through getPlate.
    plate("SandUI/sandbox_name_mailbox.png", 142, 20, 2, kScreenMail);
    QZSprite* castle = building(kCastle, -30, 183, 2);
    plate("SandUI/sandbox_name_castle.png", -102, 62, 2);
    QZSprite* mine = building(kMine, -205, 35, 2);
    plate("SandUI/sandbox_name_technology.png", -252, -11, 2, kScreenSkillShop);
    QZSprite* heroBuild = building(kHeroBuild, -350, -98, 2);
    plate("SandUI/sandbox_name_union.png", -345, -240, 2, kScreenHeroHouse);
    QZSprite* shop = building(kShop, 333, -161, 2);
    plate("SandUI/sandbox_name_shop.png", 334, -283, 2, kScreenShop);
    QZSprite* notice = building(kNotice, -146, -277, 2);
    plate("SandUI/sandbox_name_bulletin.png", -152, -300, 2);
    QZSprite* rocket = building(kRocket, 292, 195, 2);
    if (rocket) {
        // Read after place has set it. Both moves aim at absolute points, so the rocket swings
        // between the same two heights and does not drift.
        const Vec2 at = rocket->getPosition();
        rocket->runAction(RepeatForever::create(Sequence::create(MoveTo::create(kRocketBobSeconds, at + Vec2(0, kRocketBob)),
                                                                 MoveTo::create(kRocketBobSeconds, at), nullptr)));
    }
    plate("SandUI/sandbox_name_spaceship.png", 292, 145, 2);
    // The geyser is kept apart from the tap list below, so touches ignore it and getBuilding does
    // not find it.
    _geyser = building(kGeyser, 10, -236, 4);

    // Tap order; a building whose frame is missing is simply not there.
    for (QZSprite* b : {home, arena, mail, castle, mine, heroBuild, shop, notice, rocket})
        if (b) _touchable.push_back(b);
}

void MainMenuLayer::startCloud(size_t index, float fromX)
{
    Sprite* cloud = _clouds[index];
    const float end = _visibleSize.width + 200 * uiScale;
    // Scales the time by the distance left, so the first pass runs at end / passSeconds. With a
    // visible width of 1000 and both scales 1, end is 1200; the first cloud starts at 500 - 451 =
    // 49 and gets 60 * 1151 / 1200, about 57.6 seconds.
    const float seconds = kClouds[index].passSeconds * (end - fromX) / end;
    cloud->runAction(MoveTo::create(seconds, Vec2(end, cloud->getPositionY())));
}

void MainMenuLayer::moveClouds()
{
    // Must be the same end point as in startCloud: a cloud aimed at a nearer one would never pass
    // the test below and would stay there.
    const float end = _visibleSize.width + 200 * uiScale;
    for (size_t i = 0; i < _clouds.size(); ++i) {
        Sprite* cloud = _clouds[i];
        if (cloud->getPositionX() < end) continue;
        cloud->setPositionX(kClouds[i].restartX);
        // A later pass takes the full passSeconds although it starts left of zero. With end at
        // 1200 the first cloud covers 1400 units in 60 seconds, a little faster than its first
        // pass.
        cloud->runAction(MoveTo::create(kClouds[i].passSeconds, Vec2(end, cloud->getPositionY())));
    }
}

MainMenuExtLayer* MainMenuLayer::overlay() const
{
    return findOnScreen<MainMenuExtLayer>(kTagTownOverlay);
}

QZSprite* MainMenuLayer::getBuilding(int featureTag) const
{
    for (QZSprite* b : _touchable)
        if (b->getFeatureTag() == featureTag) return b;
    return nullptr;
}

bool MainMenuLayer::onTouchBegan(Touch* touch, Event*)
{
    const Vec2 point = convertTouchToNodeSpace(touch);
    MainMenuExtLayer* ext = overlay();
    // Returning false declines the touch, so its end is not delivered here either.
    if (ext && ext->isBusy()) return false;
    return QZSprite::pressAt(_touchable, point) != nullptr;
}

void MainMenuLayer::onTouchEnded(Touch* touch, Event*)
{
    const Vec2 point = convertTouchToNodeSpace(touch);
    MainMenuExtLayer* ext = overlay();
    // Asked again because the overlay may have become busy while the finger was down.
    if (ext && ext->isBusy()) return;
    QZSprite* tapped = QZSprite::releaseAt(_touchable, point);
    if (!tapped) return;
    // The guide moves on before the feature opens, since opening it may replace this scene.
    advanceGuideStep();
    if (ext) ext->openFeature(tapped->getFeatureTag());
}

void MainMenuLayer::refreshBuildingBadges()
{
    // The order must follow BadgeKind and kBadgePlates, as one index serves all three. The mail
    // entry comes from the mails themselves, the others from single bits of newContentFlags.
    const bool wanted[] = {hasUnreadMail(), (newContentFlags >> kNewContentShop & 1u) != 0,
                           (newContentFlags >> kNewContentSkillShop & 1u) != 0,
                           (newContentFlags >> kNewContentHeroHouse & 1u) != 0};
    for (int kind = kBadgeMail; kind <= kBadgeHeroHouse; ++kind) {
        Node* plate = getPlate(kBadgePlates[kind]);
        // This pass only adds badges. One whose reason has gone stays until removeBuildingBadge,
        // and the tag check prevents a second badge on the same plate.
        if (!wanted[kind] || !plate || plate->getChildByTag(kBadgeTag)) continue;
        Sprite* badge = Sprite::create("SandUI/sandbox_new.png");
        if (!badge) continue;
        const Size size = plate->getContentSize();
        // The offsets are in the plate's own coordinates, so they shrink and grow with the plate's
        // scale.
        badge->setPosition(Vec2(size.width / 2 + 33, size.height / 2 + 10));
        plate->addChild(badge, 10, kBadgeTag);
    }
}

void MainMenuLayer::removeBuildingBadge(int kind)
{
    // Keeps both the table index and the shift below in range.
    if (kind < kBadgeMail || kind > kBadgeHeroHouse) return;
    if (Node* plate = getPlate(kBadgePlates[kind])) plate->removeChildByTag(kBadgeTag);
    // Kind 2 clears the bit worth 4, so flags of 6 become 2; the kind numbers must therefore equal
    // the bit numbers read in refreshBuildingBadges. The bit goes even when the plate is missing.
    // A mail badge returns at the next refresh while a mail still has a positive state.
    newContentFlags &= ~(1u << kind);
}
