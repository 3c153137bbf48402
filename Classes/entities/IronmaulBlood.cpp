/*
 * Builds a round hit-point display from sprite frames stacked by z: backing, head, radial ring and
 * a cover on top. The hero's table row is checked before anything is loaded, and the size of the
 * first frame centres the other parts. After that setPercent drives the ring until it reaches
 * zero, which is final.
 */
#include "entities/IronmaulBlood.h"

#include "base/AutoreleaseCreate.h"
#include "common/ResourcePath.h"
#include "tables/TablesManager.h"

USING_NS_CC;

IronmaulBlood* IronmaulBlood::create(int heroId)
{
    return autoreleaseIfInit(new IronmaulBlood(), [&](IronmaulBlood* b) { return b->initWithHero(heroId); });
}

bool IronmaulBlood::initWithHero(int heroId)
{
    if (!TablesManager::getInstance()->GetHeroInfo(heroId)) return false;
    if (!initWithSpriteFrameName("blood_value_1.png")) return false;
    // build places every part from these two values, so they must be set before it runs.
    _width = getContentSize().width;
    _height = getContentSize().height;
    build(heroId);
    return true;
}

Sprite* IronmaulBlood::addCentredFrame(const std::string& frameName, int z)
{
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) return nullptr;
    sprite->setPosition(_width / 2, _height / 2);
    addChild(sprite, z);
    return sprite;
}

void IronmaulBlood::build(int heroId)
{
    _heroId = heroId;
    addCentredFrame("blood_value_2.png", 1);
    addCentredFrame("blood_value_4.png", 3);

    // The head: the hero's head picture, else a frame of the same name. The name comes from a
    // table, so it goes through the path check.
    if (const _heroInfo* hero = TablesManager::getInstance()->GetHeroInfo(heroId)) {
        std::string file;
        if (joinResourceName("comm/hero_head/", hero->headImage + ".png", file)) _head = Sprite::create(file);
        if (_head) {
            _head->setPosition(_width / 2, _height / 2);
            addChild(_head, 4);
        } else {
            _head = addCentredFrame(hero->headImage + ".png", 4);
        }
    }

    _nameLabel = Label::createWithSystemFont("", "", 40);
    _nameLabel->setPosition(_width / 2, -10);
    addChild(_nameLabel, 1);

    _barImage = Sprite::createWithSpriteFrameName("blood_value_3.png");
    if (_barImage) {
        // _barImage is never added as a child: the timer holds the sprite and draws it.
        _bar = ProgressTimer::create(_barImage);
        _bar->setType(ProgressTimer::Type::RADIAL);
        _bar->setPosition(_width / 2, _height / 2);
        addChild(_bar, 6);
        _bar->setPercentage(100);
    }
    // The highest z, 7, puts this frame over the ring at 6 and the head at 4.
    addCentredFrame("blood_value_5.png", 7);
}

void IronmaulBlood::setPercent(float percent)
{
    // Once _dead is set, nothing here clears it, so the head is tinted only once.
    if (_dead) return;
    if (_bar) _bar->setPercentage(percent);
    // Only an exact zero counts: 0.4 leaves the bar alive, and so does a negative value.
    if (percent == 0.0f) {
        if (_head) _head->runAction(TintTo::create(0.2f, 100, 100, 100));
        _dead = true;
    }
}

void IronmaulBlood::setName(const std::string& text)
{
    if (_nameLabel) _nameLabel->setString(text);
    // The override hides the node's own naming, so the base call is needed for getName and lookups
    // by name to keep working.
    Sprite::setName(text);
}

void IronmaulBlood::setPlayerId(uint32_t low, uint32_t high)
{
    _playerIdLow = low;
    _playerIdHigh = high;
}

int64_t IronmaulBlood::getPlayerId() const
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 4294967298.
    return static_cast<int64_t>((static_cast<uint64_t>(_playerIdHigh) << 32) | _playerIdLow);
}
