#include "shell/TextField.h"

#include <cmath>

USING_NS_CC;

namespace {
// Relative luminance of an sRGB colour, as contrast ratios are reckoned.
double luminance(const Color3B& c)
{
    auto channel = [](GLubyte v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(const Color3B& a, const Color3B& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The faces of the two field pictures.
const Color3B kDarkFace(0x14, 0x16, 0x1F);
const Color3B kLightFace(0xFF, 0xF8, 0xE8);
} // namespace

bool TextField::wantsDarkField(const Color3B& textColour)
{
    return contrast(textColour, kDarkFace) >= contrast(textColour, kLightFace);
}

ui::Scale9Sprite* TextField::backgroundFor(const Color3B& textColour)
{
    // The pictures are 96 x 40 with rounded corners of 9: whole-pixel slices, so no seam shows.
    ui::Scale9Sprite* field = ui::Scale9Sprite::create(wantsDarkField(textColour) ? kDarkField : kLightField,
                                                       Rect::ZERO, Rect(12, 12, 72, 16));
    return field ? field : ui::Scale9Sprite::create();
}
