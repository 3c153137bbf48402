/*
 * Makes a system-font label with a coloured layer as its child, and resizes that layer after each
 * setString so it always frames the current text.
 */
#include "shell/CountLabel.h"

USING_NS_CC;

namespace {
// Dark enough under white text on a white picture (over 6:1), light enough to let the icon show.
const Color4B kPlate(20, 16, 12, 170);
constexpr float kRoomX = 3, kRoomY = 1;
} // namespace

CountLabel* CountLabel::create(const std::string& text, float fontSize)
{
    auto* label = new CountLabel();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setSystemFontSize(fontSize);
    label->_plate = LayerColor::create(kPlate);
    // The negative z draws the plate before the label's own text.
    label->addChild(label->_plate, -1);
    label->setString(text);
    return label;
}

void CountLabel::setString(const std::string& text)
{
    Label::setString(text);
    fitPlate();
}

void CountLabel::fitPlate()
{
    // Until create has added the plate, a text change has nothing to fit.
    if (!_plate) return;
    const Size& text = getContentSize();
    _plate->setVisible(!getString().empty());
    // A 20 x 12 text gets a 26 x 14 plate starting at (-3, -1), leaving equal room on opposite
    // sides.
    _plate->setContentSize(Size(text.width + 2 * kRoomX, text.height + 2 * kRoomY));
    _plate->setPosition(Vec2(-kRoomX, -kRoomY));
}
