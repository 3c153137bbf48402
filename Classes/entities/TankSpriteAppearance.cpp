// TankSprite: the paper-doll parts per appearance type and facing, their frame animations,
// expressions, bob and recoil, the layout of bars and bubble, decorations and the team mark.
//
// Part pictures live in the hero's folder (N = the hero's resource word, D = the facing word):
//   appearance type 0:     N/N<D><part>.png     e.g. lumo/lumoleftbody.png, "back" for up
//   appearance types 1-15: N/N_<D>_<part>.png   e.g. drone/drone_left_eye.png
#include <algorithm>
#include <vector>

#include "entities/BattleLayerInterface.h"
#include "entities/TankSprite.h"

#include "common/ResourcePath.h"
#include "effects/EffectSprite.h"
#include "shell/TankNBodySprite.h"

USING_NS_CC;

namespace {

constexpr int kMaxAppearanceType = 15;
constexpr float kFrameSeconds = 0.1f;
constexpr float kExpressionType0Seconds = 0.2f;
constexpr float kRecoilSeconds = 0.03f;
// The up decoration sits above body, head and weapon, whose z runs from 2 to 5. The other three
// take -1: cocos2d draws children with a negative z before their parent, so they lie behind the
// tank's own picture as well as behind the parts.
constexpr int kDecorationUpZ = 10;
constexpr int kDecorationZ = -1;
constexpr int kTeamMarkZ = -2;
// Ground marks by team-mark kind: team 0, team 1, monsters.
constexpr int kTeamMarkEffects[] = {688, 687, 783};

// Pairs a part with the end of its file name; partFileName puts the stem for hero and facing in
// front.
struct PartFile {
    TankSprite::Part part;
    const char* file;
};
// The parts of each set in loading order.
const PartFile kType0Parts[] = {
    {TankSprite::kBody, "body.png"}, {TankSprite::kFace, "biaoqing.png"}, {TankSprite::kTrousers, "kuzi.png"},
    {TankSprite::kHead, "head.png"}, {TankSprite::kFoot, "foot.png"},     {TankSprite::kWeapon, "weapon.png"},
};
// There is no trousers entry, so that slot of _parts stays null for types 1 to 15 and every walk
// over the parts has to test for null.
const PartFile kOtherParts[] = {
    {TankSprite::kBody, "body.png"}, {TankSprite::kFace, "eye.png"}, {TankSprite::kHead, "head.png"},
    {TankSprite::kFoot, "foot.png"}, {TankSprite::kWeapon, "weapon.png"},
};

// A type outside 0 to 15 gets an empty list: loadPartImages then builds nothing and partFileName
// answers with an empty name.
std::vector<PartFile> partsOf(int type)
{
    if (type == 0) return {std::begin(kType0Parts), std::end(kType0Parts)};
    if (type < 1 || type > kMaxAppearanceType) return {};
    return {std::begin(kOtherParts), std::end(kOtherParts)};
}

// Body and trousers share z 2, and cocos2d draws equal z in the order of addChild, so the loading
// order of kType0Parts puts the trousers over the body. Type 5's foot covers the other parts, and
// type 11's face lies under its head (3 against 4).
int partZ(int type, TankSprite::Part part)
{
    switch (part) {
    case TankSprite::kBody: return 2;
    case TankSprite::kTrousers: return 2;
    case TankSprite::kHead: return 4;
    case TankSprite::kWeapon: return 5;
    case TankSprite::kFoot: return type == 5 ? 10 : 1;
    case TankSprite::kFace: return type <= 1 ? 10 : (type == 11 ? 3 : 6);
    default: return 0;
    }
}

// Body frame loops by appearance type; 0: none.
int bodyFrameCount(int type)
{
    switch (type) {
    case 7: return 4;
    case 8: return 6;
    case 9: return 2;
    case 10: return 7;
    case 11: return 6;
    case 13: return 5;
    default: return 0;
    }
}

// The index of a facing's decoration (left, right, up, down), or -1.
int decorationIndex(int facing)
{
    // Up (4) gives 4 - 2 = 2, the third slot; kFacingNone (0) gives -1. The slots therefore rely
    // on the Facing values staying consecutive from left to down.
    return (facing >= TankSprite::kFacingLeft && facing <= TankSprite::kFacingDown) ? facing - TankSprite::kFacingLeft
                                                                                      : -1;
}

// Numbers start at 0: stem "a_", count 2 and suffix ".png" give a_0.png and a_1.png. The count is
// capped at kMaxFootFrames for every kind of animation, not just the foot's; a count of 0 or less
// gives no names.
std::vector<std::string> numberedNames(const std::string& stem, int count, const std::string& suffix)
{
    std::vector<std::string> names;
    const int n = std::min(count, TankNBodySprite::kMaxFootFrames);
    for (int i = 0; i < n; ++i) names.push_back(stem + std::to_string(i) + suffix);
    return names;
}

// The viewing side's team, -1 outside a battle.
int ownTeam()
{
    BattleLayerInterface* layer = BattleLayerInterface::running();
    return layer ? layer->getOwnTeam() : -1;
}

} // namespace

// ---- names --------------------------------------------------------------------------------

std::string TankSprite::facingWord(int facing) const
{
    return TankNBodySprite::directionWord(_appearanceType, facing);
}

// The stem for type 0 takes the part name directly, while the other types need a "_" in between,
// which callers add themselves. An empty stem means the facing has no word, and callers stop there
// instead of building a broken path.
std::string TankSprite::partStem(int facing) const
{
    const std::string word = facingWord(facing);
    if (word.empty()) return "";
    if (_appearanceType == 0) return _heroName + "/" + _heroName + word;
    return _heroName + "/" + _heroName + "_" + word;
}

std::string TankSprite::partFileName(Part part, int facing) const
{
    const std::string stem = partStem(facing);
    if (stem.empty()) return "";
    for (const PartFile& p : partsOf(_appearanceType))
        if (p.part == part) return _appearanceType == 0 ? stem + p.file : stem + "_" + p.file;
    return "";
}

// The count is part of the cache key, so the same stem with another count gets its own animation.
// The delay is not: the first call's delay stays with the cached animation, so one stem must be
// used with one delay.
Animation* TankSprite::heroFrames(const std::string& stem, int count, const std::string& suffix, float delay)
{
    return fileFrames(stem + "#" + std::to_string(count) + suffix, numberedNames(stem, count, suffix), delay);
}

// Files that do not resolve are skipped, which shortens the animation. A result without any frame
// is stored as null, so a missing set is not searched for again.
Animation* TankSprite::fileFrames(const std::string& key, const std::vector<std::string>& names, float delay)
{
    // Turns and foot refreshes come every few frames: each animation is resolved once.
    auto found = _frameCache.find(key);
    if (found != _frameCache.end()) return found->second;
    Animation* animation = Animation::create();
    for (const std::string& name : names) {
        const std::string path = resolveHeroPath(name);
        if (!path.empty()) animation->addSpriteFrameWithFile(path);
    }
    if (animation->getFrames().empty()) {
        animation = nullptr;
    } else {
        animation->setDelayPerUnit(delay);
        // Animation::create returns an autoreleased object; without this reference the cached
        // pointer would dangle once the pool is drained.
        animation->retain();
    }
    _frameCache[key] = animation;
    return animation;
}

// Looks only among frames already in the shared SpriteFrameCache and loads no file. The result is
// autoreleased and not kept by the tank, so the caller has to hand it to an Animate straight away.
// An empty result is not remembered: frames added to the cache later are found by the next call.
Animation* TankSprite::cachedFrameNames(const std::string& stem, int count, float delay)
{
    Animation* animation = Animation::create();
    for (const std::string& name : numberedNames(stem, count, ".png"))
        if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
            animation->addSpriteFrame(frame);
    if (animation->getFrames().empty()) return nullptr;
    animation->setDelayPerUnit(delay);
    return animation;
}

SpriteFrame* TankSprite::partFrame(const std::string& name)
{
    // A monster turns every few frames: each part picture is looked up and loaded once per tank,
    // not resolved on disk at every turn.
    auto found = _partFrames.find(name);
    if (found != _partFrames.end()) return found->second;
    SpriteFrame* frame = nullptr;
    const std::string path = resolveHeroPath(name);
    if (Texture2D* texture = path.empty() ? nullptr : TextureCache::getInstance()->addImage(path)) {
        const Size& size = texture->getContentSize();
        frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
        frame->retain();
    }
    // A null is stored too, so a picture that is missing once counts as missing for the life of
    // this tank.
    _partFrames[name] = frame;
    return frame;
}

Animation* TankSprite::expressionFrames(int kind)
{
    const std::string stem = partStem(_facing);
    if (stem.empty()) return nullptr;
    std::string first;
    std::string rest;
    float delay = kFrameSeconds;
    if (_appearanceType == 0) {
        static const char* const kMoods[] = {"biaoqing_nomal_", "biaoqing_hurt_", "biaoqing_attack_"};
        if (kind < kExpressionNormal || kind > kExpressionAttack) return nullptr;
        first = stem + kMoods[kind];
        rest = stem + "biaoqing.png";
        delay = kExpressionType0Seconds;
    } else if (_appearanceType == 1) {
        first = stem + "_eye_"; // one blink whatever the kind
        rest = stem + "_eye.png";
    } else {
        return nullptr;
    }
    std::vector<std::string> names = numberedNames(first, 2, ".png");
    names.push_back(rest);
    return fileFrames(first + "|" + rest, names, delay);
}

// ---- parts --------------------------------------------------------------------------------

Vec2 TankSprite::restPosition(const Sprite* part) const
{
    const Size& size = part->getContentSize();
    const float y = _centreParts ? _lift + (_spriteHeight - size.height) / 2 : float(_lift);
    return Vec2((_spriteWidth - size.width) / 2, y);
}

void TankSprite::placeAtRest(Sprite* part)
{
    part->setAnchorPoint(Vec2(0, 0));
    part->setPosition(restPosition(part));
}

// The pictures come first because playBodyAnimation needs the body node, which the first
// loadPartImages creates.
void TankSprite::buildParts(int facing)
{
    _weaponAnimMode = 0;
    loadPartImages(facing);
    playBodyAnimation(facing);
}

void TankSprite::loadPartImages(int facing)
{
    if (_removed || facing == _facing) return;
    // Both facings are recorded before the word is checked, so a facing without a word still
    // counts as the current one while the parts keep their old pictures.
    _builtFacing = facing;
    _facing = facing;
    if (facingWord(facing).empty()) return;
    for (const PartFile& p : partsOf(_appearanceType)) {
        // A reference to the slot, so that a sprite created below is stored in _parts directly.
        Sprite*& node = _parts[p.part];
        const bool face = p.part == kFace;
        if (face && facing == kFacingUp) {
            // Seen from behind the figure has no face.
            if (node) node->setVisible(false);
            continue;
        }
        SpriteFrame* picture = partFrame(partFileName(p.part, facing));
        // A part without a picture for this facing stays unmade and is tried again at the next
        // change of facing, under that facing's file name.
        if (!node) {
            node = picture ? Sprite::createWithSpriteFrame(picture) : nullptr;
            if (!node) continue;
            placeAtRest(node);
            node->setVisible(true);
            addChild(node, partZ(_appearanceType, p.part));
            continue;
        }
        // A node that exists keeps its previous picture when the new facing has none.
        if (picture) node->setSpriteFrame(picture);
        if (!face) continue;
        if (_status.stealthed) {
            // A stealthed hero's face shows faintly to its own side only.
            if (ownTeam() == _team) {
                node->setVisible(true);
                node->setOpacity(100);
            } else {
                node->setVisible(false);
            }
        } else if (_appearanceType != 0) {
            // The face hidden while facing up comes back with the turn.
            node->setVisible(!_invisible);
        }
        // Type 0: of the sheep and cloak rules that follow, the cloak's decides.
        if (_appearanceType == 0) node->setVisible(!_status.cloaked);
    }
    if (_appearanceType == 11) {
        if (Sprite* body = _parts[kBody]) {
            const std::string stem = _heroName + "_" + facingWord(facing) + "_";
            if (Animation* frames = heroFrames(stem, 6, ".png", kFrameSeconds))
                body->runAction(RepeatForever::create(Animate::create(frames)));
        }
    }
}

// Stopping comes before the frame count is checked, so a type without a body loop is left with its
// still picture. The endless loop counts as a running action, so while it plays playBobAnimation
// leaves body, face and trousers alone.
void TankSprite::playBodyAnimation(int facing)
{
    if (_removed) return;
    Sprite* body = _parts[kBody];
    if (!body) return;
    body->stopAllActions();
    const int count = bodyFrameCount(_appearanceType);
    const std::string stem = partStem(facing);
    if (count == 0 || stem.empty()) return;
    if (Animation* frames = heroFrames(stem + "_body_", count, ".png", kFrameSeconds))
        body->runAction(RepeatForever::create(Animate::create(frames)));
}

// The path of a turn: layoutParts ends the old facing's actions and puts the parts at rest,
// buildParts swaps the pictures and starts the body loop, then the foot starts and the matching
// decoration is shown. A frame animation left running from the old facing would overwrite the new
// picture. Called with the current facing, it only resets the weapon mode and keeps the foot
// going.
void TankSprite::setDirection(int facing)
{
    if (_removed) return;
    _weaponAnimMode = 0;
    playFootFrames(facing);
    if (facing == _facing) return;
    if (_facing == kFacingNone) {
        // No parts to turn yet: the battle builds them with buildParts.
        _facing = facing;
        return;
    }
    if (_appearanceType != 5)
        if (Sprite* foot = _parts[kFoot]) foot->stopAllActions();
    layoutParts();
    buildParts(facing);
    _weaponAnimMode = 0;
    // The foot action started at the top was ended by the stops above, so it is started again for
    // the new facing.
    playFootFrames(facing);
    _facing = facing;
    // -1 matches no slot, so an invisible tank turns with all four decorations hidden.
    const int shown = _invisible ? -1 : decorationIndex(facing);
    for (int i = 0; i < 4; ++i)
        if (_decorations[i]) _decorations[i]->setVisible(i == shown);
}

void TankSprite::playFootAnimation(int facing)
{
    _weaponAnimMode = 0;
    playFootFrames(facing);
}

void TankSprite::refreshFootAnimation()
{
    playFootAnimation(_facing);
}

void TankSprite::playFootFrames(int facing)
{
    if (_removed) return;
    Sprite* foot = _parts[kFoot];
    const int count = _frameCounts[1];
    // A foot that is busy is left alone, so calling this each frame does not restart a step: 4
    // frames run their full 0.4 seconds. The waiting sequence playBobAnimation puts on the foot
    // counts as busy too, so whichever of the two starts first holds the foot until it ends.
    if (!foot || count <= 0 || foot->getNumberOfRunningActions() > 0) return;
    const std::string stem = partStem(facing);
    if (stem.empty()) return;
    Animation* frames = heroFrames(_appearanceType == 0 ? stem + "foot_" : stem + "_foot_", count, ".png", kFrameSeconds);
    if (!frames) return;
    Animate* walk = Animate::create(frames);
    // Type 5 walks for ever; the others step once and the per-frame refresh starts them again.
    if (_appearanceType == 5) {
        foot->runAction(RepeatForever::create(walk));
    } else {
        foot->runAction(walk);
    }
}

// Mode 1 plays once from the shared frame cache, for types 2 to 15; mode 0 loops over files in the
// hero folder, for types 2 to 5; other modes do nothing. A running loop blocks mode 1 until
// something stops the weapon's actions, as layoutParts does.
void TankSprite::playWeaponAnimation()
{
    if (_removed) return;
    const int count = _frameCounts[2];
    Sprite* weapon = _parts[kWeapon];
    if (count <= 0 || !weapon || weapon->getNumberOfRunningActions() > 0) return;
    const std::string stem = partStem(_facing);
    if (stem.empty()) return;
    if (_weaponAnimMode == 1) {
        if (_appearanceType < 2 || _appearanceType > kMaxAppearanceType) return;
        if (Animation* frames = cachedFrameNames(stem + "_weapon_", count, kFrameSeconds))
            weapon->runAction(Animate::create(frames));
    } else if (_weaponAnimMode == 0) {
        if (_appearanceType < 2 || _appearanceType > 5) return;
        if (Animation* frames = heroFrames(stem + "_weapon_", count, ".png", kFrameSeconds))
            weapon->runAction(RepeatForever::create(Animate::create(frames)));
    }
}

void TankSprite::setExpression(int kind)
{
    // Facing up the face is hidden, so there is nothing to animate.
    if (_removed || _facing == kFacingUp) return;
    Sprite* face = _parts[kFace];
    if (!face) return;
    if (Animation* frames = expressionFrames(kind)) face->runAction(Animate::create(frames));
}

void TankSprite::playIdleExpression()
{
    setExpression(kExpressionNormal);
}

// ---- layout, bob and recoil ---------------------------------------------------------------

void TankSprite::placeBars(float above)
{
    // Both bars share one point; the armour bar's higher z puts it in front. With a height of 100,
    // a lift of 70 and 40 above, y is 210.
    const Vec2 position(_spriteWidth / 2, _spriteHeight + above + _lift);
    if (_hpBar) _hpBar->setPosition(position);
    if (_armourBar) _armourBar->setPosition(position);
}

// Snaps the figure to rest and ends bob, recoil and expression. The body's frame loop ends here as
// well; in a turn buildParts starts it again.
void TankSprite::layoutParts()
{
    if (_removed) return;
    if (_overheadSprite) _overheadSprite->setPosition(_spriteWidth / 2, _spriteHeight + 85 + _lift);
    placeBars(40);
    for (int i = 0; i < kPartCount; ++i) {
        Sprite* part = _parts[i];
        if (!part) continue;
        // Type 5's foot walks for ever: stopping it would freeze the walk.
        if (!(i == kFoot && _appearanceType == 5)) part->stopAllActions();
        placeAtRest(part);
    }
}

CallFunc* TankSprite::backToRest(Sprite* part)
{
    // The sizes are read when the step ends, not when it is built, so a picture changed in between
    // is measured correctly. Unlike restPosition, x comes from the body's width for every part:
    // with a tank 100 wide and a body 60 wide, each part returns to x = 20.
    return CallFunc::create([this, part] {
        if (_removed) return;
        // Every part comes back centred on the body's width; the foot at the body's height.
        const Sprite* body = _parts[kBody];
        const Sprite* measured = (part == _parts[kFoot] && body) ? body : part;
        const float width = body ? body->getContentSize().width : part->getContentSize().width;
        const float y = _centreParts ? _lift + (_spriteHeight - measured->getContentSize().height) / 2 : float(_lift);
        part->setPosition((_spriteWidth - width) / 2, y);
    });
}

// Each part's sequence takes three steps, so parts started together finish together: 0.3 seconds
// for a step of 0.1. Only idle parts get a new sequence, so a call on every frame does not pile up
// moves.
void TankSprite::playBobAnimation(float step)
{
    if (_removed) return;
    Sprite* body = _parts[kBody];
    if (!body) return;
    if (_overheadSprite) _overheadSprite->setPosition(_spriteWidth / 2, _spriteHeight + 85 + _lift);
    placeBars(60);
    auto idle = [](const Sprite* part) { return part && part->getNumberOfRunningActions() == 0; };
    // Body, face and trousers sink together and come back to the body's place.
    const Vec2 b = body->getPosition();
    auto sink = [&](Sprite* part, float depth) {
        part->runAction(Sequence::create(MoveTo::create(step, b - Vec2(0, depth)), DelayTime::create(step),
                                         MoveTo::create(step, b), backToRest(part), nullptr));
    };
    // Face and trousers are started only with an idle body, because they move around b, the body's
    // position, which would be a point in mid-movement otherwise. A face still playing an
    // expression sits out this bob.
    if (idle(body)) {
        sink(body, 4);
        if (idle(_parts[kFace])) sink(_parts[kFace], 4);
        if (idle(_parts[kTrousers])) sink(_parts[kTrousers], 3);
    }
    // Head and weapon swing a little further down before they come back.
    auto swing = [&](Sprite* part, float depth) {
        const Vec2 p = part->getPosition();
        part->runAction(Sequence::create(MoveTo::create(step, p - Vec2(0, 4)), MoveTo::create(step, p - Vec2(0, depth)),
                                         MoveTo::create(step, p), backToRest(part), nullptr));
    };
    if (idle(_parts[kHead])) swing(_parts[kHead], 6);
    if (idle(_parts[kWeapon])) swing(_parts[kWeapon], 7);
    // The foot keeps the beat without moving.
    if (Sprite* foot = _parts[kFoot]; idle(foot))
        foot->runAction(Sequence::create(DelayTime::create(step), DelayTime::create(step), DelayTime::create(step),
                                         backToRest(foot), nullptr));
}

void TankSprite::playAttackAnimation()
{
    if (_removed) return;
    // Layout goes first: it clears running moves so that the recoil starts from rest, and it would
    // stop the attack expression if it came after setExpression.
    layoutParts();
    Sprite* body = _parts[kBody];
    const Vec2 b = body ? restPosition(body) : Vec2::ZERO;
    setExpression(kExpressionAttack);
    if (!body) return;
    Vec2 first, second;
    // The push goes against the facing: a tank facing left jerks 6 to the right, then 3, then
    // back; one facing up drops by 4, then 2. Without a facing only the expression request above
    // takes effect.
    switch (_facing) {
    case kFacingLeft: first = Vec2(6, 0), second = Vec2(3, 0); break;
    case kFacingRight: first = Vec2(-6, 0), second = Vec2(-3, 0); break;
    case kFacingUp: first = Vec2(0, -4), second = Vec2(0, -2); break;
    case kFacingDown: first = Vec2(0, 4), second = Vec2(0, 2); break;
    default: return;
    }
    // The foot takes no part in the recoil. The moves aim at points around b, the body's rest
    // place, not around each part's own. One sequence takes 4 x 0.03 = 0.12 seconds.
    for (Part part : {kBody, kTrousers, kFace, kHead, kWeapon}) {
        Sprite* node = _parts[part];
        if (!node) continue;
        node->runAction(Sequence::create(MoveTo::create(kRecoilSeconds, b + first), DelayTime::create(kRecoilSeconds),
                                         MoveTo::create(kRecoilSeconds, b + second), MoveTo::create(kRecoilSeconds, b),
                                         nullptr));
    }
    body->runAction(Sequence::create(MoveTo::create(kRecoilSeconds, b + second), DelayTime::create(kRecoilSeconds * 2),
                                     MoveTo::create(kRecoilSeconds, b), nullptr));
}

// Gives a point in the parent's coordinates, taking getPosition() as the middle of the tank. A
// tank 100 x 100 at (300, 200) with a 60 x 80 body at (20, 0) gives (300, 190). Without a body the
// result is the zero point, not the tank's position.
Vec2 TankSprite::getBodyCenter() const
{
    const Sprite* body = _parts[kBody];
    if (!body) return Vec2::ZERO;
    const Size& size = body->getContentSize();
    return getPosition() + body->getPosition() + Vec2(size.width / 2, size.height / 2) -
           Vec2(_spriteWidth / 2, _spriteHeight / 2);
}

// ---- decorations and team mark ------------------------------------------------------------

EffectSprite* TankSprite::getDecoration(int facing) const
{
    const int i = decorationIndex(facing);
    return i < 0 ? nullptr : _decorations[i];
}

void TankSprite::setDecorations(int leftId, int rightId, int upId, int downId)
{
    if (_removed) return;
    const int ids[4] = {leftId, rightId, upId, downId};
    const Vec2 position(_spriteWidth / 2, _spriteHeight + _decorationOffset + _lift);
    for (int i = 0; i < 4; ++i) {
        // A filled slot is only moved, and its new id is ignored. A slot whose sprite could not be
        // created stays null and is tried again by the next call.
        if (_decorations[i]) {
            _decorations[i]->setPosition(position);
            continue;
        }
        EffectSprite* decoration = EffectSprite::create(2, ids[i], 0, 0);
        if (!decoration) continue;
        decoration->setPosition(position);
        // Decorations start hidden; setDirection shows the right one at the next change of facing.
        decoration->setVisible(false);
        addChild(decoration, i == decorationIndex(kFacingUp) ? kDecorationUpZ : kDecorationZ);
        _decorations[i] = decoration; // the tank keeps the creator's reference until it goes
    }
}

void TankSprite::updateDecorationPositions()
{
    if (_removed) return;
    const Vec2 position(_spriteWidth / 2, _spriteHeight + _decorationOffset + _lift);
    for (EffectSprite* decoration : _decorations)
        if (decoration) decoration->setPosition(position);
}

void TankSprite::setDecorationOpacity(int opacity)
{
    if (_removed) return;
    for (EffectSprite* decoration : _decorations)
        if (decoration) decoration->setOpacity(uint8_t(opacity & 0xff));
}

void TankSprite::setTeamMark(int kind)
{
    if (_removed) return;
    // The old mark goes before the kind is checked, so a kind outside 0 to 2 simply removes the
    // mark.
    removeChildByTag(kTeamMarkTag);
    if (kind < 0 || kind > 2) return;
    EffectSprite* mark = EffectSprite::create(2, kTeamMarkEffects[kind], 0, 0);
    if (!mark) return;
    // Slightly below the middle of the figure: a height of 100 and a lift of 70 give y = 70 + 50 -
    // 17 = 103. updateTeamMarkPosition repeats this formula, so the two must change together.
    mark->setPosition(_spriteWidth / 2, _lift + _spriteHeight * 0.5f - 17);
    addChild(mark, kTeamMarkZ, kTeamMarkTag);
    // Found by its tag from now on: the tank keeps no pointer to it.
    mark->releaseCreatorReference();
}

void TankSprite::hideTeamMark()
{
    if (_removed) return;
    if (Node* mark = getChildByTag(kTeamMarkTag)) mark->setVisible(false);
}

void TankSprite::showTeamMark()
{
    if (_removed) return;
    if (Node* mark = getChildByTag(kTeamMarkTag)) mark->setVisible(true);
}

void TankSprite::updateTeamMarkPosition()
{
    if (_removed) return;
    if (Node* mark = getChildByTag(kTeamMarkTag)) mark->setPosition(_spriteWidth / 2, _lift + _spriteHeight * 0.5f - 17);
}

// ---- whole figure -------------------------------------------------------------------------

void TankSprite::hideAllParts()
{
    if (_removed) return;
    for (Sprite* part : _parts)
        if (part) part->setVisible(false);
    if (_hpBar) _hpBar->setVisible(false);
    if (_armourBar) _armourBar->setVisible(false);
    if (Node* mark = getChildByTag(kTeamMarkTag)) mark->setVisible(false);
    // Set before setDirection so that a turn made there shows no decoration. When the facing is
    // unchanged setDirection returns before it reaches them, which is why the loop below hides
    // them itself.
    _invisible = 1;
    setDirection(_builtFacing);
    for (EffectSprite* decoration : _decorations)
        if (decoration) decoration->setVisible(false);
}

void TankSprite::showAllParts()
{
    if (_removed) return;
    for (int i = 0; i < kPartCount; ++i) {
        // Facing up the figure shows no face.
        if (_parts[i]) _parts[i]->setVisible(!(i == kFace && _facing == kFacingUp));
    }
    // A boss's health shows in the HUD, never over the figure.
    if (_hpBar) _hpBar->setVisible(_appearanceType <= 1);
    if (_armourBar) _armourBar->setVisible(true);
    if (Node* mark = getChildByTag(kTeamMarkTag)) mark->setVisible(true);
    _invisible = 0;
    setDirection(_builtFacing);
}

void TankSprite::setPartsOpacity(int opacity)
{
    if (_removed) return;
    _partOpacity = opacity;
    // Only the low byte counts: 255 is opaque, but 256 wraps to 0 and hides the parts.
    // _partOpacity keeps the number as it was passed.
    const uint8_t value = uint8_t(opacity & 0xff);
    for (Sprite* part : _parts)
        if (part) part->setOpacity(value);
    for (EffectSprite* decoration : _decorations)
        if (decoration) decoration->setOpacity(value);
}

// Black as a tint multiplies every colour to zero and leaves a silhouette. Stopping the actions
// freezes parts where they are, even in the middle of a bob, until they are laid out or moved
// again. Type 5's foot loop stops here too, unlike in layoutParts; the next playFootFrames finds
// the foot idle and restarts it.
void TankSprite::darkenParts()
{
    if (_removed) return;
    for (Sprite* part : _parts) {
        if (!part) continue;
        part->stopAllActions();
        part->setColor(Color3B::BLACK);
    }
}

// White is the neutral tint, so the pictures show their own colours again. The actions stopped
// here are not resumed: a body loop returns with the next playBodyAnimation, bob and foot with
// their next calls.
void TankSprite::restoreParts()
{
    if (_removed) return;
    for (Sprite* part : _parts) {
        if (!part) continue;
        part->stopAllActions();
        part->setColor(Color3B::WHITE);
    }
}
