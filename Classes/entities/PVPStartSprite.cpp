/*
 * Plays a start countdown on one timeline: three digits in turn, then two side pictures that slide
 * to the centre and vanish. The side pictures must be added before playCountdown, which starts the
 * actions for whatever halves exist at that moment. Each picture carries its own delayed sequence,
 * so nothing here uses an update method, and the pictures remove themselves when done.
 */
#include "entities/PVPStartSprite.h"

#include "base/AutoreleaseCreate.h"
#include "common/ResourcePath.h"
#include "effects/EffectSprite.h"
#include "sound/SoundPlayback.h"

USING_NS_CC;

namespace {

const int kTickSound = 9161;
const int kGoSound = 9160;
const int kBurstEffect = 941;
const float kMeetAt = 3.0f;
const float kSlideSeconds = 0.2f;

} // namespace

PVPStartSprite* PVPStartSprite::create(const std::string& imageName)
{
    return autoreleaseIfInit(new PVPStartSprite(), [&](PVPStartSprite* p) { return p->initWithImage(imageName); });
}

PVPStartSprite::~PVPStartSprite() = default;

bool PVPStartSprite::init()
{
    return Sprite::init();
}

bool PVPStartSprite::initWithImage(const std::string& imageName)
{
    if (!initWithFile(resolveGameEffectPath(imageName))) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    return true;
}

Sprite* PVPStartSprite::addImage(const std::string& imageName, const Vec2& position)
{
    Sprite* image = Sprite::create(resolveGameEffectPath(imageName));
    if (!image) return nullptr;
    image->setPosition(position);
    addChild(image, 1);
    return image;
}

void PVPStartSprite::addLeftImage(const std::string& imageName, const Vec2& position)
{
    // A picture that does not load leaves null here, and the countdown then runs without this
    // half.
    _leftImage = addImage(imageName, position);
}

void PVPStartSprite::addRightImage(const std::string& imageName, const Vec2& position)
{
    _rightImage = addImage(imageName, position);
}

void PVPStartSprite::showDigit(const std::string& imageName, float at)
{
    Sprite* digit = addImage(imageName, Vec2(_width / 2, _height / 2));
    if (!digit) return;
    // Hidden until its delay ends, since all three digits are added at the same moment and place.
    digit->setVisible(false);
    // Delay, show, tick, half a second of fading, removal: the digits started at 0.1, 1.0 and 2.0
    // are gone by about 0.6, 1.5 and 2.5, so they do not overlap.
    digit->runAction(Sequence::create(DelayTime::create(at), Show::create(),
                                      CallFunc::create([] { playSoundEffect(kTickSound, false); }),
                                      FadeTo::create(0.5f, 80), RemoveSelf::create()));
}

void PVPStartSprite::meetInTheMiddle(Sprite* half, bool bursts)
{
    if (!half) return;
    auto arrive = CallFuncN::create([this, bursts](Node* node) {
        // Both halves arrive at about 3.2 seconds, and only the one started with bursts set adds
        // the effect, so there is a single burst.
        if (bursts) {
            if (EffectSprite* burst = EffectSprite::create(1, kBurstEffect, 0, 1)) {
                burst->setPosition(_width / 2, _height / 2);
                addChild(burst, 100);
                burst->releaseCreatorReference(); // added and forgotten
            }
        }
        // The member is cleared before the node is removed, because removal may free the picture
        // and leave the pointer dangling.
        auto leave = CallFuncN::create([this](Node* gone) {
            if (gone == _leftImage) _leftImage = nullptr;
            if (gone == _rightImage) _rightImage = nullptr;
            gone->removeFromParentAndCleanup(true);
        });
        // The fade ends at 0.15 and the growth at 0.2 seconds; the removal follows the growth, so
        // it cannot cut the fade short.
        node->runAction(Spawn::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), leave), FadeTo::create(0.15f, 80)));
    });
    half->runAction(Sequence::create(DelayTime::create(kMeetAt),
                                     MoveTo::create(kSlideSeconds, Vec2(_width / 2, _height / 2)), arrive));
}

void PVPStartSprite::playCountdown()
{
    showDigit("effect_digital_three.png", 0.1f);
    showDigit("effect_digital_two.png", 1.0f);
    showDigit("effect_digital_one.png", 2.0f);
    // A hidden timer far off screen carries the go sound.
    if (Sprite* timer = Sprite::create(resolveGameEffectPath("effect_digital_one.png"))) {
        // Actions run on invisible nodes too. The timer exists only if this picture loads;
        // otherwise the go sound is not played.
        timer->setVisible(false);
        timer->setPosition(-4096, -4096);
        // It has to be a child, because the actions of a node outside the running scene stay
        // paused.
        addChild(timer);
        timer->runAction(Sequence::create(DelayTime::create(kMeetAt),
                                          CallFunc::create([] { playSoundEffect(kGoSound, false); }),
                                          RemoveSelf::create()));
    }
    meetInTheMiddle(_leftImage, false);
    // Only the right half brings the burst, so without a right picture the left one arrives and
    // leaves with no effect.
    meetInTheMiddle(_rightImage, true);
}
