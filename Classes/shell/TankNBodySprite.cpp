/*
 * Builds a hero from separate part sprites laid over a base picture, all centred on the same
 * point. Tables per model type decide which parts exist, their files and their z-order, and the
 * loading code walks those tables instead of naming parts itself. A turn stops the parts' actions,
 * recentres them, swaps their pictures and picks the matching decoration. The walk and the bob are
 * actions on the part nodes, and each checks for running actions before it starts.
 */
#include "shell/TankNBodySprite.h"

#include <algorithm>
#include <vector>

#include "base/AutoreleaseCreate.h"
#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr float kFootFrameSeconds = 0.1f;

struct PartPicture {
    TankNBodySprite::Part part;
    const char* file;
    int z;
};

// The parts of each model type in loading order, with their z-orders.
const PartPicture kModel0Parts[] = {
    {TankNBodySprite::kBody, "body.png", 2},    {TankNBodySprite::kEyes, "biaoqing.png", 3},
    {TankNBodySprite::kTrousers, "kuzi.png", 2}, {TankNBodySprite::kHead, "head.png", 4},
    {TankNBodySprite::kFoot, "foot.png", 1},    {TankNBodySprite::kWeapon, "weapon.png", 5},
};
const PartPicture kModel1To5Parts[] = {
    {TankNBodySprite::kBody, "body.png", 2}, {TankNBodySprite::kEyes, "eye.png", 3},
    {TankNBodySprite::kHead, "head.png", 4}, {TankNBodySprite::kFoot, "foot.png", 1},
    {TankNBodySprite::kWeapon, "weapon.png", 5},
};

// Returns a copy, so the type 5 change stays out of the shared table: there the foot moves from z
// 1 to 10, in front of the weapon at 5. An unknown model type gives an empty list, which makes the
// loops over it do nothing.
std::vector<PartPicture> partsOf(int modelType)
{
    if (modelType == 0) return {std::begin(kModel0Parts), std::end(kModel0Parts)};
    if (modelType < 1 || modelType > 5) return {};
    std::vector<PartPicture> parts(std::begin(kModel1To5Parts), std::end(kModel1To5Parts));
    if (modelType == 5) {
        for (auto& p : parts)
            if (p.part == TankNBodySprite::kFoot) p.z = 10;
    }
    return parts;
}

// The file stem before the part: F/FW for model type 0, F/F_W_ for the others.
std::string stem(const std::string& folder, int modelType, int direction)
{
    const std::string word = TankNBodySprite::directionWord(modelType, direction);
    // With folder "abc" facing left, type 0 gives "abc/abcleft" and type 2 gives "abc/abc_left_";
    // the part's file name follows directly.
    if (modelType == 0) return folder + "/" + folder + word;
    return folder + "/" + folder + "_" + word + "_";
}

Sprite* loadPicture(const std::string& name)
{
    const std::string path = resolveHeroPath(name);
    return path.empty() ? nullptr : Sprite::create(path);
}

} // namespace

TankNBodySprite* TankNBodySprite::create(int heroId)
{
    return autoreleaseIfInit(new TankNBodySprite(), [&](TankNBodySprite* s) { return s->initWithHero(heroId); });
}

bool TankNBodySprite::initWithHero(int heroId)
{
    if (!initWithFile("herobk.png")) return false;
    const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(heroId);
    if (!hero) return false;
    // Taken before scaling, because children are placed in the figure's own unscaled coordinates;
    // setScale() then enlarges them along with it.
    _width = getContentSize().width;
    _height = getContentSize().height;
    _folder = hero->resName;
    _footFrames = hero->footFrames;
    _decorationHeight = hero->markHeight;
    _heroValue14 = hero->value14;
    _heroValue16 = hero->weaponFrames;
    _heroValue17 = hero->value17;
    _heroValue18 = hero->value18;
    setScale(uiScale);
    return true;
}

std::string TankNBodySprite::directionWord(int modelType, int direction)
{
    switch (direction) {
    case kLeft: return "left";
    case kRight: return "right";
    case kUp: return modelType == 0 ? "back" : "up";
    case kDown: return "down";
    default: return "";
    }
}

std::string TankNBodySprite::partFileName(const std::string& folder, int modelType, int direction, Part part)
{
    for (const PartPicture& p : partsOf(modelType))
        if (p.part == part) return stem(folder, modelType, direction) + p.file;
    return "";
}

std::string TankNBodySprite::footFrameName(const std::string& folder, int modelType, int direction, int frame)
{
    return stem(folder, modelType, direction) + "foot_" + std::to_string(frame) + ".png";
}

// The direction is recorded before its word is checked, so one without pictures is remembered but
// changes no part. Because an equal direction returns at once, changing the model type alone does
// not reload anything.
void TankNBodySprite::loadPartImages(int direction)
{
    if (direction == _direction) return;
    _direction = direction;
    if (directionWord(_modelType, direction).empty()) return;
    const bool facingAway = direction == kUp;
    for (const PartPicture& p : partsOf(_modelType)) {
        // A reference to the slot, so a sprite loaded below is stored in _parts directly.
        Sprite*& node = _parts[p.part];
        if (p.part == kEyes && facingAway) {
            // Seen from behind the figure has no face.
            if (node) node->setVisible(false);
            continue;
        }
        const std::string name = stem(_folder, _modelType, direction) + p.file;
        if (!node) {
            node = loadPicture(name);
            if (!node) continue;
            node->setPosition(getFigureCentre());
            addChild(node, p.z);
        } else if (Sprite* picture = loadPicture(name)) {
            // Swapping the frame keeps the node with its position, z-order and running actions;
            // the sprite loaded here just carries the new picture.
            node->setSpriteFrame(picture->getSpriteFrame());
        }
        // Brings the eyes back after the figure has faced away.
        node->setVisible(true);
    }
}

void TankNBodySprite::playPoseAnimation(int direction)
{
    Sprite* foot = _parts[kFoot];
    // The running-action test keeps repeated calls from stacking walks; type 5's endless walk
    // blocks new ones until the foot is stopped.
    if (!foot || foot->getNumberOfRunningActions() > 0 || _modelType < 0 || _modelType > 5) return;
    Animation* walk = Animation::create();
    // Frames count from 0, and one that cannot be found is skipped. Four loaded frames at 0.1 s
    // each make a walk of 0.4 s.
    const int frames = std::min(_footFrames, kMaxFootFrames);
    for (int i = 0; i < frames; ++i) {
        const std::string path = resolveHeroPath(footFrameName(_folder, _modelType, direction, i));
        if (!path.empty()) walk->addSpriteFrameWithFile(path);
    }
    if (walk->getFrames().empty()) return;
    walk->setDelayPerUnit(kFootFrameSeconds);
    Animate* once = Animate::create(walk);
    if (_modelType == 5) {
        foot->runAction(RepeatForever::create(once));
    } else {
        foot->runAction(once);
    }
}

void TankNBodySprite::setDirection(int direction)
{
    // Comes before the equality test, so calling again with the same direction restarts a walk
    // that has ended. On a real turn the foot is stopped again below.
    playPoseAnimation(direction);
    if (direction == _direction) return;
    // A figure without a direction only takes it on: it shows nothing to turn yet.
    if (_direction == kNoDirection) _direction = direction;
    if (Sprite* foot = _parts[kFoot]) foot->stopAllActions();
    layoutParts();
    // Must run before _direction is updated, since it returns early when the two are equal. That
    // also happens on the first call from kNoDirection, where the assignment above has made them
    // equal.
    loadPartImages(direction);
    _direction = direction;
    showDecorationFor(direction);
}

void TankNBodySprite::layoutParts()
{
    for (Part part : {kBody, kWeapon, kHead, kEyes, kTrousers, kFoot}) {
        if (Sprite* node = _parts[part]) {
            // A move still running would overwrite the centred position on the next frame.
            node->stopAllActions();
            node->setPosition(getFigureCentre());
        }
    }
}

void TankNBodySprite::playBobAnimation(float duration)
{
    Sprite* body = _parts[kBody];
    if (!body) return;
    const Vec2 centre = getFigureCentre();
    // Each part runs the sequence that captures it, so the pointer lives as long as the call can
    // happen. The final jump to the centre keeps offsets from building up when a bob started off
    // centre.
    auto backToCentre = [centre](Node* part) { return CallFunc::create([part, centre] { part->setPosition(centre); }); };
    // The body's state decides for all three sinking parts, and they share its position as their
    // start and end.
    if (body->getNumberOfRunningActions() == 0) {
        const Vec2 p = body->getPosition();
        // The body, the face and the trousers sink together and rise together.
        const std::pair<Part, float> sinking[] = {{kBody, 4}, {kEyes, 4}, {kTrousers, 3}};
        for (const auto& s : sinking) {
            Sprite* node = _parts[s.first];
            if (!node) continue;
            // Sink, hold and rise take three durations, the same as the three moves of head and
            // weapon below, so parts started together finish together: 0.6 s for a duration of
            // 0.2.
            node->runAction(Sequence::create(MoveTo::create(duration, p - Vec2(0, s.second)), DelayTime::create(duration),
                                             MoveTo::create(duration, p), backToCentre(node), nullptr));
        }
    }
    // Head and weapon swing a little further down before they come back.
    const std::pair<Part, float> swinging[] = {{kHead, 6}, {kWeapon, 7}};
    for (const auto& s : swinging) {
        Sprite* node = _parts[s.first];
        if (!node || node->getNumberOfRunningActions() > 0) continue;
        const Vec2 q = node->getPosition();
        // The head goes to 4 and then 6 below its start, the weapon to 4 and then 7.
        node->runAction(Sequence::create(MoveTo::create(duration, q - Vec2(0, 4)), MoveTo::create(duration, q - Vec2(0, s.second)),
                                         MoveTo::create(duration, q), backToCentre(node), nullptr));
    }
}

void TankNBodySprite::showDecorationFor(int direction)
{
    int shown = -1;
    switch (direction) {
    case kLeft: shown = kDecorationLeft; break;
    case kRight: shown = kDecorationRight; break;
    case kUp: shown = kDecorationUp; break;
    case kDown: shown = kDecorationDown; break;
    default: return; // other values leave the decorations as they are
    }
    for (int i = 0; i < kDecorationCount; ++i)
        if (_decorations[i]) _decorations[i]->setVisible(i == shown);
}

void TankNBodySprite::removeDecorations()
{
    // Iterates by reference so the slot itself is cleared; otherwise the destructor would give the
    // same reference back twice.
    for (EffectSprite*& decoration : _decorations) {
        if (!decoration) continue;
        decoration->removeFromParentAndCleanup(true);
        decoration->releaseCreatorReference();
        decoration = nullptr;
    }
}

void TankNBodySprite::setDecorations(int leftEffectId, int rightEffectId, int upEffectId, int downEffectId)
{
    removeDecorations();
    const int ids[kDecorationCount] = {leftEffectId, rightEffectId, upEffectId, downEffectId};
    // Centred across the base picture and 30 above the hero's mark height: a width of 100 and a
    // height of 80 give (50, 110).
    const Vec2 position(_width / 2, float(_decorationHeight + 30));
    for (int i = 0; i < kDecorationCount; ++i) {
        // 0: the item has no decoration; no effect is looked up (nor reported missing).
        if (ids[i] == 0) continue;
        EffectSprite* decoration = EffectSprite::create(1, ids[i], 0, 1);
        if (!decoration) continue;
        if (!decoration->getTimelineRow()) {
            // No effect of that id (an item without one passes 0): the slot stays empty.
            decoration->releaseCreatorReference();
            continue;
        }
        decoration->setPosition(position);
        decoration->setVisible(i == kDecorationDown);
        // The up decoration lies in front of the parts at z 10; the others have a negative z,
        // which cocos2d draws behind the figure itself.
        addChild(decoration, i == kDecorationUp ? 10 : -1);
        _decorations[i] = decoration;
    }
}

TankNBodySprite::~TankNBodySprite()
{
    // The decorations go with the figure; their creator's references go back with them.
    for (EffectSprite* decoration : _decorations)
        if (decoration) decoration->releaseCreatorReference();
}
