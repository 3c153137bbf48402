/*
 * Shows two numbers on a panel picture and plays short trend effects beside them. A setter stores
 * its value first and then passes it as text to the label, so the getters work even when a label
 * could not be created. Trends are separate from the values: the caller asks for them, and nothing
 * here compares old and new numbers.
 */
#include "entities/HudStatPanel.h"

#include "base/AutoreleaseCreate.h"
#include "common/StringHelpers.h"
#include "effects/EffectSprite.h"
#include "shell/NumberSprite.h"

USING_NS_CC;

namespace {

const char kDigitFolder[] = "comm/battle";
const int kSpeedDown = 1099, kSpeedUp = 1098;
const int kAttackDown = 1097, kAttackUp = 1096;

} // namespace

HudStatPanel* HudStatPanel::create()
{
    return autoreleaseIfInit(new HudStatPanel(), [](HudStatPanel* p) { return p->initWithPanel(); });
}

bool HudStatPanel::initWithPanel()
{
    if (!initWithFile("comm/battle/hud_stat_panel.png")) return false;
    _width = getContentSize().width;
    _height = getContentSize().height;
    // Each number starts right of its trend mark.
    _speedLabel = NumberSprite::create(kDigitFolder);
    // A missing label does not fail the panel: the pointer stays null and the setters check it.
    if (_speedLabel) {
        _speedLabel->setPosition(_width / 2 + 20, _height / 2 + 18);
        addChild(_speedLabel, 1);
    }
    _attackLabel = NumberSprite::create(kDigitFolder);
    if (_attackLabel) {
        _attackLabel->setPosition(_width / 2 + 20, _height / 2 - 10);
        addChild(_attackLabel, 1);
    }
    return true;
}

void HudStatPanel::setSpeedValue(int value)
{
    _speedValue = value;
    std::string text = intToString(value);
    if (_speedLabel && !text.empty()) _speedLabel->setNumber(text);
}

void HudStatPanel::setAttackValue(int value)
{
    _attackValue = value;
    std::string text = intToString(value);
    if (_attackLabel && !text.empty()) _attackLabel->setNumber(text);
}

void HudStatPanel::showTrend(int effectId, const Vec2& position)
{
    EffectSprite* effect = EffectSprite::create(1, effectId, 0, 1);
    if (!effect) return;
    effect->setPosition(position);
    addChild(effect, 2);
    // The order matters: once addChild has run, the panel's reference keeps the effect alive.
    effect->releaseCreatorReference(); // added and forgotten
}

void HudStatPanel::showSpeedTrend(int trend)
{
    // Trend 1 plays 1098 at 18 left of and 18 above the centre, trend 0 plays 1099 there, and 2 or
    // -1 plays nothing.
    if (trend == 0 || trend == 1) showTrend(trend == 0 ? kSpeedDown : kSpeedUp, Vec2(_width / 2 - 18, _height / 2 + 18));
}

void HudStatPanel::showAttackTrend(int trend)
{
    if (trend == 0 || trend == 1) showTrend(trend == 0 ? kAttackDown : kAttackUp, Vec2(_width / 2 - 25, _height / 2 - 10));
}
