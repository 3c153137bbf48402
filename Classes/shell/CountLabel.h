// The count of a thing ("x5") laid over its icon or its box in a grid or a row: white text on a
// dark plate of its own, so it reads on whatever picture lies under the corner it sits in.
#pragma once
#include <string>

#include "cocos2d.h"

class CountLabel : public cocos2d::Label {
public:
    // A system-font label of the size with the plate behind its text.
    static CountLabel* create(const std::string& text, float fontSize);

    void setString(const std::string& text) override;
    cocos2d::LayerColor* getPlate() const { return _plate; }

private:
    CountLabel() = default;
    // The plate covers the text with a little room, and goes with an empty text.
    void fitPlate();

    cocos2d::LayerColor* _plate = nullptr; // a child, under the text
};
