/*
 * Draws a bar whose fill, head and tail move together, and can show several fills in turn. The
 * base image fixes the width and height at creation, and the head's positions are computed from
 * these and the percentage. setPercent is the single place that moves the fills and the head; grow
 * and shrink go through it. The display turn is separate: runTicks queues timed calls of update,
 * which changes only which fill is visible. A beam may also hold a linked node, with a pointer
 * back in that node's user data.
 */
#include "shell/ActionProcessSprite.h"

#include "base/AutoreleaseCreate.h"

#include <algorithm>

#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "shell/MyCCProgressTimer.h"

USING_NS_CC;

ActionProcessSprite* ActionProcessSprite::create(const std::string& imageName)
{
    return autoreleaseIfInit(new ActionProcessSprite(), [&](ActionProcessSprite* s) { return s->initWithImage(imageName); });
}

bool ActionProcessSprite::initWithImage(const std::string& imageName)
{
    std::string path = resolveGameEffectPath(imageName);
    if (path.empty() || !initWithFile(path)) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    return true;
}

ActionProcessSprite::~ActionProcessSprite()
{
    if (_tailEffect) _tailEffect->releaseCreatorReference();
    if (_headEffect) _headEffect->releaseCreatorReference();
    setLinkedNode(nullptr);
}

void ActionProcessSprite::setLinkedNode(Node* node)
{
    // The new node is retained before the old one is released, so linking the same node again
    // cannot destroy it. The pointer back is cleared only if it still names this beam, so a node
    // since taken over by another beam keeps its newer link.
    CC_SAFE_RETAIN(node);
    if (_linkedNode && _linkedNode->getUserData() == this) _linkedNode->setUserData(nullptr);
    CC_SAFE_RELEASE(_linkedNode);
    _linkedNode = node;
    if (_linkedNode) _linkedNode->setUserData(this);
}

ActionProcessSprite* ActionProcessSprite::linkedBeamOf(const Node* node)
{
    if (!node) return nullptr;
    // The user data is read as a beam without a type check, so a node passed here must carry
    // either null or a beam in it.
    auto* beam = static_cast<ActionProcessSprite*>(node->getUserData());
    return beam && beam->_linkedNode == node ? beam : nullptr;
}

Sprite* ActionProcessSprite::loadPicture(const std::string& imageName) const
{
    std::string path = resolveGameEffectPath(imageName);
    return path.empty() ? nullptr : Sprite::create(path);
}

void ActionProcessSprite::addBar(const std::string& imageName, const Vec2& midpoint, const Vec2& changeRate)
{
    Sprite* picture = loadPicture(imageName);
    if (!picture) return;
    MyCCProgressTimer* bar = MyCCProgressTimer::create(picture);
    bar->setType(ProgressTimer::Type::BAR);
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setMidpoint(midpoint);
    // The later calls win over the earlier ones. With the midpoint at (0, 0), a rate of (1, 0)
    // reveals the picture from the left and (0, 1) from the bottom.
    bar->setBarChangeRate(changeRate);
    bar->setMidpoint(Vec2(0, 0));
    bar->setPosition(Vec2(_width / 2, _height / 2));
    addChild(bar);
    bar->setPercentage(100);
    bar->setVisible(true);
    bar->setInCycle(true);
    _bars.pushBack(bar);
}

void ActionProcessSprite::setPercent(int percent)
{
    _percentage = percent;
    for (MyCCProgressTimer* bar : _bars) bar->setPercentage(static_cast<float>(percent));
    // On a bar 200 wide, 50 puts the head at x = 100. The head is not clamped: 130 puts it at 260
    // while the fills stay full.
    Vec2 head(static_cast<float>(percent) / 100.0f * _width, _height / 2);
    if (_headEffect) _headEffect->setPosition(head);
    if (_headImage) _headImage->setPosition(head);
}

void ActionProcessSprite::grow()
{
    setPercent(std::min(_percentage + _step, 100));
}

void ActionProcessSprite::shrink()
{
    setPercent(std::max(_percentage - _step, 0));
}

void ActionProcessSprite::setAngle(float angle)
{
    setRotation(angle);
    _angle = angle;
}

void ActionProcessSprite::setHeadImage(const std::string& imageName)
{
    Sprite* picture = loadPicture(imageName);
    // A picture that fails to load leaves the former head in place.
    if (!picture) return;
    if (_headImage) _headImage->removeFromParent();
    _headImage = picture;
    _headImage->setAnchorPoint(Vec2(0, 0.5f));
    _headImage->setPosition(Vec2(_width - _headImage->getContentSize().width * 0.5f,
                                 _headImage->getContentSize().height * 0.5f));
    addChild(_headImage, 1);
}

void ActionProcessSprite::changeHeadImage(const std::string& imageName)
{
    if (!_headImage) return;
    if (Sprite* picture = loadPicture(imageName)) _headImage->setSpriteFrame(picture->getSpriteFrame());
}

EffectSprite* ActionProcessSprite::replaceEffect(EffectSprite* old, int effectId, const Vec2& position)
{
    if (old) {
        // The creator's reference keeps the effect alive through the removal, so it is given back
        // last. If the new effect cannot be made, the null returned overwrites the caller's old
        // pointer.
        old->removeFromParent();
        old->releaseCreatorReference();
    }
    EffectSprite* effect = EffectSprite::create(1, effectId, 1, 1);
    if (!effect) return nullptr;
    effect->setPosition(position);
    addChild(effect, 2);
    return effect;
}

void ActionProcessSprite::addTailEffect(int effectId)
{
    _tailEffect = replaceEffect(_tailEffect, effectId, Vec2(0, _height / 2));
}

void ActionProcessSprite::addHeadEffect(int effectId)
{
    _headEffect = replaceEffect(_headEffect, effectId, Vec2(_width, _height / 2));
}

Vec2 ActionProcessSprite::getHeadPosition() const
{
    const Vec2& at = getPosition();
    // At x = 300 with width 200, uiScale 1 and 25 %, the head is at 300 - 100 + 50 = 250. The
    // rotation is not taken into account.
    return Vec2(at.x - _width * uiScale / 2 + static_cast<float>(_percentage) / 100.0f * _width * uiScale, at.y);
}

int ActionProcessSprite::getHeadDistance() const
{
    return static_cast<int>(static_cast<float>(_percentage) * uiScale / 100.0f * _width);
}

Vec2 ActionProcessSprite::getRotatedHeadOffset() const
{
    const Node* source = _headImage ? static_cast<const Node*>(_headImage) : _headEffect;
    if (!source) return Vec2::ZERO;
    Vec2 p = source->getPosition();
    // The angles are compared exactly. For a head at (120, 10), 180 gives (-120, 10), 90 gives (0,
    // -120) and -90 gives (0, 120), as positive rotation turns clockwise.
    if (_angle == 0.0f) return p;
    if (_angle == 180.0f) return Vec2(-p.x, p.y);
    if (_angle == 90.0f) return Vec2(0, -p.x);
    if (_angle == -90.0f) return Vec2(0, p.x);
    return Vec2::ZERO;
}

void ActionProcessSprite::runTicks(int count)
{
    // A negative count would become a huge unsigned repeat below.
    if (count <= 0) return;
    auto tick = Sequence::create(DelayTime::create(0.01f), CallFuncN::create([](Node* node) {
                                     static_cast<ActionProcessSprite*>(node)->update(10.0f);
                                 }),
                                 nullptr);
    runAction(Repeat::create(tick, static_cast<unsigned int>(count)));
}

void ActionProcessSprite::update(float)
{
    // With three bars, ticks 10, 20 and 30 show bars 0, 1 and 2, and tick 40 shows bar 0 again. A
    // bar taken out of the cycle keeps its visibility but still uses up its turn.
    if (++_tickCounter % 10 != 0) return;
    for (ptrdiff_t i = 0; i < _bars.size(); ++i) {
        MyCCProgressTimer* bar = _bars.at(i);
        if (bar->isInCycle()) bar->setVisible(i == _currentBar);
    }
    if (++_currentBar == static_cast<int>(_bars.size())) _currentBar = 0;
}
