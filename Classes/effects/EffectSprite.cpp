// The effect sprite's timeline: creation, the entry timers and the self-removal. The parts
// themselves are built in EffectSpriteParts.cpp.
#include "effects/EffectSprite.h"

#include "common/ScreenScale.h"
#include "effects/EffectMissingLog.h"
#include "sound/SoundPlayback.h"
#include "tables/TablesManager.h"

USING_NS_CC;


namespace {

const char kBaseImage[] = "effectbk.png";
const int kEntryCount = 10;

// Table times are hundredths of a second, turned into seconds in double precision.
float tableSeconds(int hundredths)
{
    return static_cast<float>(hundredths / 100.0);
}

} // namespace

EffectSprite* EffectSprite::create(int kind, int effectId, int facing, int scaleToUi)
{
    EffectSprite* sprite =
        holdIfInit(new EffectSprite(), [&](EffectSprite* s) { return s->initWithKind(kind, effectId, facing); });
    if (!sprite) return nullptr;
    sprite->startTimeline();
    if (scaleToUi == 1) sprite->setScale(uiScale);
    return sprite;
}

EffectSprite::~EffectSprite()
{
    stopAllLoops();
}

bool EffectSprite::init()
{
    return Sprite::init();
}

bool EffectSprite::initWithKind(int kind, int effectId, int facing)
{
    if (EffectMissingLog::isKnown(kBaseImage) || !initWithFile(kBaseImage)) {
        EffectMissingLog::report(kBaseImage);
        return false;
    }
    _baseWidth = getContentSize().width;
    _baseHeight = getContentSize().height;
    _kind = kind;
    _effectId = effectId;
    _facing = facing;
    return true;
}

void EffectSprite::update(float)
{
}

void EffectSprite::onExit()
{
    stopAllLoops();
    CreatorHeldSprite::onExit();
}

void EffectSprite::startTimeline()
{
    if (_kind != 1 && _kind != 2) return;
    _timelineRow = TablesManager::getInstance()->GetOverlayEffectDataInfo(_effectId);
    if (!_timelineRow) {
        // A missing row shows nothing, and still ends: a fire-and-forget caller never removes it.
        EffectMissingLog::report("effect_time.csv row " + std::to_string(_effectId));
        scheduleRemoval(0);
        return;
    }
    for (int i = 0; i < kEntryCount; ++i) {
        const _overlay_effect_part& entry = _timelineRow->parts[i];
        if (entry.effectId != 0) scheduleSubEffect(i, tableSeconds(entry.delay));
    }
    scheduleRemoval(tableSeconds(_timelineRow->endTime));
}

// Each timer counts from the sprite's start on its own, so entries may stand in any order.
void EffectSprite::scheduleSubEffect(int index, float delay)
{
    runAction(Sequence::create(DelayTime::create(delay), CallFuncN::create([this, index](Node*) { playSubEffect(index); })));
}

void EffectSprite::playSubEffect(int index)
{
    // Read again when the timer fires: a table reload since the start must not leave it
    // pointing at a freed row.
    _timelineRow = TablesManager::getInstance()->GetOverlayEffectDataInfo(_effectId);
    if (!_timelineRow || _timelineRow->parts[index].effectId == 0) return;
    playEffectPart(_timelineRow->parts[index]);
}

void EffectSprite::scheduleRemoval(float delay)
{
    runAction(Sequence::create(DelayTime::create(delay), CallFuncN::create([this](Node*) { removeSelf(); })));
}

void EffectSprite::removeSelf()
{
    stopAllActions();
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
}
