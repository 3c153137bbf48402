// The effect sprite's parts: the small language of effect.csv rows. A part is a particle
// system (type 1), a frame animation (type 2) or one image with a built-in main action (types
// 3 to 19), placed on the sprite by its timeline entry, with an optional particle system under
// it, a secondary action, its sound, and its own removal time.
#include <cstdlib>

#include "common/ResourcePath.h"
#include "common/MapCell.h"
#include "common/ScreenScale.h"
#include "common/StringHelpers.h"
#include "effects/EffectMissingLog.h"
#include "effects/EffectSprite.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

USING_NS_CC;


namespace {

std::function<int()>& randomSource()
{
    static std::function<int()> source;
    return source;
}

int nextRandom()
{
    return randomSource() ? randomSource()() : std::rand();
}

float partTableSeconds(int hundredths)
{
    return static_cast<float>(hundredths / 100.0);
}

// One cycle repeated `count` times, or for ever for a negative count (-1 in the tables; other
// negative counts ran as an unsigned count, which is for ever in practice). A cycle of no length
// runs once: the end state is the same, and a large count would spin inside one frame.
ActionInterval* repeated(ActionInterval* cycle, int count)
{
    if (count < 0) return RepeatForever::create(cycle);
    if (cycle->getDuration() <= 0.0f && count > 1) count = 1;
    return Repeat::create(cycle, static_cast<unsigned int>(count));
}

CallFuncN* setScaleAtOnce(float scale)
{
    return CallFuncN::create([scale](Node* node) { node->setScale(scale); });
}

// A texture from the game-effect or another folder; a missing file is reported once and then
// skipped. An empty path is a refused name (the resolver logged it).
Texture2D* loadTexture(const std::string& path)
{
    if (path.empty() || EffectMissingLog::isKnown(path)) return nullptr;
    Texture2D* texture = TextureCache::getInstance()->addImage(path);
    if (!texture) EffectMissingLog::report(path);
    return texture;
}

Sprite* loadGameEffectImage(const std::string& name)
{
    Texture2D* texture = loadTexture(resolveGameEffectPath(name));
    return texture ? Sprite::createWithTexture(texture) : nullptr;
}

ParticleSystemQuad* loadParticles(const std::string& resName)
{
    std::string path = resolveEffectPath(resName + ".plist");
    if (path.empty() || EffectMissingLog::isKnown(path)) return nullptr;
    ParticleSystemQuad* particles = ParticleSystemQuad::create(path);
    if (!particles) EffectMissingLog::report(path);
    return particles;
}

} // namespace

void EffectSprite::setRandomSource(std::function<int()> source)
{
    randomSource() = std::move(source);
}

void EffectSprite::playEffectPart(const _overlay_effect_part& entry)
{
    const _effect_data_Info* row = TablesManager::getInstance()->GetEffectDataInfo(entry.effectId);
    if (!row) {
        EffectMissingLog::report("effect.csv row " + std::to_string(entry.effectId));
        return;
    }
    // The sound starts before anything else, also for a part whose files are missing.
    bool looping = false;
    unsigned int handle = startPartSound(*row, looping);

    Node* part = nullptr;
    bool removable = true;
    if (row->type == 1) {
        part = makeParticlePart(entry, *row);
    } else if (row->type == 2) {
        part = makeAnimationPart(entry, *row, removable);
    } else if (row->type >= 3 && row->type <= 19) {
        part = makeImagePart(entry, *row);
    }
    if (looping) {
        if (part) part->retain();
        _loops.push_back({part, handle});
    }
    if (part && removable) schedulePartRemoval(part, entry.life);
}

unsigned int EffectSprite::startPartSound(const _effect_data_Info& row, bool& looping)
{
    looping = false;
    if (row.soundId == 0) return 0;
    if (!TablesManager::getInstance()->GetSoundDataInfo(row.soundId)) {
        EffectMissingLog::report("sounds.csv row " + std::to_string(row.soundId));
        return 0;
    }
    std::string path = soundFilePath(row.soundId);
    if (path.empty() || EffectMissingLog::isKnown(path)) return 0;
    if (!FileUtils::getInstance()->isFileExist(path)) {
        EffectMissingLog::report(path);
        return 0;
    }
    unsigned int handle = playSoundEffect(row.soundId, row.soundLoop != 0);
    looping = row.soundLoop != 0 && handle != kNoSoundEffect;
    return looping ? handle : 0;
}

Node* EffectSprite::makeParticlePart(const _overlay_effect_part& entry, const _effect_data_Info& row)
{
    ParticleSystemQuad* part = loadParticles(row.resName);
    if (!part) return nullptr;
    part->setPositionType(row.particleFree == 0 ? ParticleSystem::PositionType::RELATIVE
                                                : ParticleSystem::PositionType::FREE);
    placePart(part, entry, entry.zOrder, row);
    if (row.directional == 1) turnByFacing(part);
    runPartActions(part, row.extraAction, 1, &row);
    return part;
}

Node* EffectSprite::makeAnimationPart(const _overlay_effect_part& entry, const _effect_data_Info& row,
                                      bool& removable)
{
    Sprite* part = loadGameEffectImage(row.resName + ".png");
    if (!part) return nullptr;
    placePart(part, entry, entry.zOrder, row);

    // Frames by facing mode: the plain frames, or the direction frames (right reuses the left
    // ones mirrored). Pictures are drawn facing left.
    std::string stem;
    bool animate = true;
    if (row.directional == 0 || row.directional == 1) {
        stem = row.resName + "_";
    } else if (row.directional == 2) {
        if (_facing == 2 || _facing == 3) stem = row.resName + "_left_";
        else if (_facing == 4) stem = row.resName + "_up_";
        else if (_facing == 5) stem = row.resName + "_down_";
        if (_facing == 3) part->setFlippedX(true);
    } else {
        // Held on its first picture until the whole effect goes.
        animate = false;
        removable = false;
    }
    if (animate && !stem.empty()) {
        Animation* animation = Animation::create();
        animation->setDelayPerUnit(partTableSeconds(row.frameDelay));
        int frames = std::min(row.frameCount, kMaxPartFrames);
        for (int i = 0; i < frames; ++i) {
            if (Texture2D* t = loadTexture(resolveGameEffectPath(stem + intToString(i) + ".png")))
                animation->addSpriteFrameWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
        }
        if (!animation->getFrames().empty()) part->runAction(repeated(Animate::create(animation), row.repeat));
    }
    if (row.directional == 1) turnByFacing(part);
    runPartActions(part, row.extraAction, 2, &row);
    return part;
}

Node* EffectSprite::makeImagePart(const _overlay_effect_part& entry, const _effect_data_Info& row)
{
    Sprite* part = loadGameEffectImage(row.resName + ".png");
    if (!part) return nullptr;
    const int type = row.type;
    placePart(part, entry, type <= 6 ? entry.zOrder : 1, row);

    const float t = partTableSeconds(row.frameDelay);
    const float half = static_cast<float>(row.frameDelay / 100.0 / 2.0);
    ActionInterval* cycle = nullptr;
    switch (type) {
    case 3:
        part->setScale(0.01f);
        cycle = Sequence::create(ScaleTo::create(t, 1.0f), setScaleAtOnce(0.01f));
        break;
    case 4:
        part->setScale(1.0f);
        cycle = Sequence::create(ScaleTo::create(t, 0.0f), setScaleAtOnce(1.0f));
        break;
    case 5:
        part->setScale(0.01f);
        cycle = Sequence::create(ScaleTo::create(t, 1.0f), ScaleTo::create(t, 0.01f));
        break;
    case 6:
        part->setScale(1.0f);
        cycle = Sequence::create(ScaleTo::create(t, 0.01f), ScaleTo::create(t, 1.0f));
        break;
    case 7: cycle = RotateBy::create(t, 360.0f); break;
    case 8: cycle = Blink::create(t, 100); break;
    case 9: cycle = TintTo::create(t, 255, 255, 255); break;
    case 10: cycle = FadeTo::create(t, 128); break;
    case 11: cycle = DelayTime::create(t); break;
    case 12: cycle = FadeIn::create(t); break;
    case 13: cycle = FadeOut::create(t); break;
    case 14:
        // Turned first, then the hold and a move of moveDistance to the left, cycle after cycle.
        if (row.directional == 1) mirrorByFacing(part);
        cycle = Sequence::create(DelayTime::create(t), MoveBy::create(t, Vec2(-static_cast<float>(row.moveDistance), 0)));
        break;
    case 15: cycle = Sequence::create(FadeTo::create(half, 80), FadeTo::create(half, 255)); break;
    case 16: cycle = Sequence::create(TintTo::create(t, 255, 255, 255), TintTo::create(t, 0, 0, 0)); break;
    case 17:
    case 18:
        part->setOpacity(20);
        cycle = Sequence::create(FadeTo::create(half, 255), FadeTo::create(half, 80));
        break;
    default: cycle = RotateBy::create(t, -360.0f); break; // 19
    }
    part->runAction(repeated(cycle, row.repeat));
    if (type == 18) {
        // Once, beside the fade: one map cell in a random direction over two cycles.
        const float cell = kMapCellSize * uiScale;
        static const Vec2 kSteps[] = {Vec2(-1, 0), Vec2(1, 0), Vec2(0, 1), Vec2(0, -1)};
        int r = nextRandom() % 4;
        if (r < 0) r += 4;
        part->runAction(MoveTo::create(2 * t, part->getPosition() + kSteps[r] * cell));
    }

    if (row.directional == 1 && type != 14) {
        if (type == 11) turnByFacing(part);
        else mirrorByFacing(part);
    }
    if (type == 11 && row.directional == 2) showDirectionImage(part, row);
    runPartActions(part, row.extraAction, 2, &row);
    return part;
}

// Position by the entry's anchor on the base picture, add at z, and the particle underneath.
void EffectSprite::placePart(Node* part, const _overlay_effect_part& entry, int z, const _effect_data_Info& row)
{
    switch (entry.anchor) {
    case 0: part->setPosition(_baseWidth / 2, _baseHeight / 2); break;
    case 1: part->setPosition(_baseWidth, _baseHeight / 2); break;
    case 2: part->setPosition(0, _baseHeight / 2); break;
    case 3: part->setPosition(_baseWidth / 2, _baseHeight); break;
    case 4: part->setPosition(_baseWidth / 2, 0); break;
    default: break; // stays at the sprite's origin
    }
    addChild(part, z);
    addParticlePart(part, row.attachedParticleId, row.attachAtEdge);
}

// A part lives its own lifetime, whatever its main action does; none at all ends it at once.
void EffectSprite::schedulePartRemoval(Node* part, int partLifetime)
{
    if (partLifetime <= 0) {
        removePart(part);
        return;
    }
    part->runAction(Sequence::create(DelayTime::create(partTableSeconds(partLifetime)),
                                     CallFuncN::create([this](Node* node) { removePart(node); })));
}

// Particles, frame animations and held images turn with the facing.
void EffectSprite::turnByFacing(Node* part) const
{
    if (_facing == 3) part->setRotation(180.0f);
    else if (_facing == 4) part->setRotation(90.0f);
    else if (_facing == 5) part->setRotation(-90.0f);
}

// Image parts are mirrored for the right, turned for up and down.
void EffectSprite::mirrorByFacing(Sprite* part) const
{
    if (_facing == 3) part->setFlippedX(true);
    else if (_facing == 4) part->setRotation(90.0f);
    else if (_facing == 5) part->setRotation(-90.0f);
}

void EffectSprite::showDirectionImage(Sprite* part, const _effect_data_Info& row) const
{
    std::string suffix;
    if (_facing == 2 || _facing == 3) suffix = "_left.png";
    else if (_facing == 4) suffix = "_up.png";
    else if (_facing == 5) suffix = "_down.png";
    else return;
    if (_facing == 3) part->setRotation(180.0f);
    if (Texture2D* texture = loadTexture(resolveGameEffectPath(row.resName + suffix)))
        part->setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())));
}

void EffectSprite::addParticlePart(Node* part, int attachedParticleId, int attachAtEdge)
{
    const _effect_data_Info* row = TablesManager::getInstance()->GetEffectDataInfo(attachedParticleId);
    if (!row) {
        if (attachedParticleId != 0) EffectMissingLog::report("effect.csv row " + std::to_string(attachedParticleId));
        return;
    }
    if (row->type != 1 || !part) return;
    ParticleSystemQuad* particles = loadParticles(row->resName);
    if (!particles) return;
    particles->setAnchorPoint(Vec2(0.5f, 0.5f));
    particles->setPositionType(ParticleSystem::PositionType::RELATIVE);
    const Size& size = part->getContentSize();
    particles->setPosition(attachAtEdge != 0 ? Vec2(size.width, size.height / 2) : Vec2(size.width / 2, size.height / 2));
    part->addChild(particles, -2);
}

void EffectSprite::runPartActions(Node* part, int extraAction, int context, const _effect_data_Info* row)
{
    if (extraAction == 0 || (context != 1 && context != 2) || !part || !row) return;
    const float x = partTableSeconds(row->extraActionTime);
    const int n = row->extraActionRepeat;
    // Actions 2 and 3 follow the main action's "for ever".
    const int scaleRepeat = row->repeat == -1 ? -1 : n;
    ActionInterval* action = nullptr;
    switch (extraAction) {
    case 1: action = repeated(RotateBy::create(x, 360.0f), n); break;
    case 2:
        part->setScale(0.01f);
        action = repeated(Sequence::create(ScaleTo::create(x, 1.0f), setScaleAtOnce(0.01f)), scaleRepeat);
        break;
    case 3:
        part->setScale(1.0f);
        action = repeated(Sequence::create(ScaleTo::create(x, 0.01f), setScaleAtOnce(1.0f)), scaleRepeat);
        break;
    case 4:
        part->setScale(0.01f);
        action = repeated(Sequence::create(ScaleTo::create(x, 1.0f), ScaleTo::create(x, 0.01f)), n);
        break;
    case 5:
        part->setScale(1.0f);
        action = repeated(Sequence::create(ScaleTo::create(x, 0.01f), ScaleTo::create(x, 1.0f)), n);
        break;
    case 6: action = Blink::create(x, n); break;
    case 7: action = repeated(TintTo::create(x, 255, 255, 255), n); break;
    case 8: action = repeated(FadeTo::create(x, 0), n); break;
    case 9: action = repeated(DelayTime::create(x), n); break;
    case 10: action = repeated(FadeIn::create(x), n); break;
    case 11: action = repeated(FadeOut::create(x), n); break;
    case 12: action = repeated(Sequence::create(FadeTo::create(x, 80), FadeTo::create(x, 255)), n); break;
    case 13: action = repeated(Sequence::create(TintTo::create(x, 255, 255, 255), TintTo::create(x, 0, 0, 0)), n); break;
    case 14: action = repeated(RotateBy::create(x, -360.0f), n); break;
    default: return;
    }
    part->runAction(action);
}

void EffectSprite::removePart(Node* part)
{
    if (!part) return;
    stopLoops(part);
    part->stopAllActions();
    part->setVisible(false);
    part->removeAllChildrenWithCleanup(true);
    removeChild(part, true);
}

void EffectSprite::stopLoops(const Node* part)
{
    for (size_t i = 0; i < _loops.size();) {
        if (_loops[i].part != part) {
            ++i;
            continue;
        }
        stopSoundEffect(_loops[i].handle);
        if (_loops[i].part) _loops[i].part->release();
        _loops.erase(_loops.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void EffectSprite::stopAllLoops()
{
    std::vector<LoopingSound> loops;
    loops.swap(_loops);
    for (const LoopingSound& loop : loops) {
        stopSoundEffect(loop.handle);
        if (loop.part) loop.part->release();
    }
}
