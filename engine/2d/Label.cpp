/*
 * Measures text through SystemFont and turns it into one textured quad. A setter that changes
 * text, font, size or box runs relayout, which updates the line count, line height and content
 * size at once and marks the pixels stale. The next draw then renders the glyphs into a texture
 * kept between frames. Alignment only marks the pixels stale, and text colour is applied per
 * vertex, so neither measures again.
 */
#include "2d/Label.h"

#include <SDL.h>

#include <cmath>

#include "platform/SystemFont.h"
#include "renderer/RenderVertex.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {
int px(float v) { return v > 0 ? static_cast<int>(std::lround(v)) : 0; }
} // namespace

Label* Label::create()
{
    auto* l = new Label();
    if (!l->init()) {
        delete l;
        return nullptr;
    }
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    Label* l = create();
    if (!l) return nullptr;
    // The fields are set directly rather than through the setters, so the text is measured once
    // instead of once per property.
    l->_fontName = font;
    l->_fontSize = fontSize;
    l->_dimensions = dimensions;
    l->_hAlign = hAlignment;
    l->_vAlign = vAlignment;
    l->_text = text;
    l->relayout();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    return createWithSystemFont(text, fontFile, fontSize, dimensions, hAlignment, vAlignment);
}

Label::~Label()
{
    // Drops the reference held since draw created the texture; a label that was never drawn has
    // none.
    if (_texture) _texture->release();
}

void Label::setString(const std::string& text)
{
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setSystemFontName(const std::string& font)
{
    if (font == _fontName) return;
    _fontName = font;
    relayout();
}

void Label::setSystemFontSize(float size)
{
    if (size == _fontSize) return;
    _fontSize = size;
    relayout();
}

void Label::setDimensions(float width, float height)
{
    if (width == _dimensions.width && height == _dimensions.height) return;
    _dimensions = Size(width, height);
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v)
{
    _hAlign = h;
    _vAlign = v;
    // Alignment is not an input to the measuring, so the content size stands and only the pixels
    // are redone.
    _pixelsDirty = true;
}

void Label::setHorizontalAlignment(TextHAlignment h)
{
    _hAlign = h;
    _pixelsDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment v)
{
    _vAlign = v;
    _pixelsDirty = true;
}

// Needs no dirty flag: the glyphs are white and draw multiplies this colour in each time.
void Label::setTextColor(const Color4B& color) { _textColor = color; }

void Label::relayout()
{
    auto layout = SystemFont::layout(_text, _fontName, px(_fontSize), px(_dimensions.width), px(_dimensions.height));
    _lineCount = static_cast<int>(layout.lines.size());
    _lineHeight = static_cast<float>(layout.lineHeight);
    setContentSize(Size(static_cast<float>(layout.width), static_cast<float>(layout.height)));
    _pixelsDirty = true;
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (_pixelsDirty) {
        _pixelsDirty = false;
        // relayout keeps only the measurements, so the line layout is built again here from the
        // same inputs.
        auto layout = SystemFont::layout(_text, _fontName, px(_fontSize), px(_dimensions.width), px(_dimensions.height));
        SDL_Surface* s = SystemFont::render(layout, _fontName, px(_fontSize), static_cast<int>(_hAlign),
                                            static_cast<int>(_vAlign));
        if (!_texture) _texture = new Texture2D();
        _texture->updateWithSurface(s);
    }
    if (!_texture || !_texture->getSurface()) return;
    float w = static_cast<float>(_texture->getPixelsWide()), h = static_cast<float>(_texture->getPixelsHigh());
    const Color3B& c = getDisplayedColor();
    // Each product is computed as int before the division, so it cannot overflow a byte: 128 and
    // 128 give 16384 / 255 = 64, while 255 leaves the other factor unchanged.
    Color4B col(static_cast<GLubyte>(c.r * _textColor.r / 255), static_cast<GLubyte>(c.g * _textColor.g / 255),
                static_cast<GLubyte>(c.b * _textColor.b / 255),
                static_cast<GLubyte>(getDisplayedOpacity() * _textColor.a / 255));
    RenderVertex q[4];
    // v runs against y: the edge at y = 0 samples v = 1 and the edge at y = h samples v = 0.
    q[0].pos = Vec2(0, 0), q[0].u = 0, q[0].v = 1;
    q[1].pos = Vec2(w, 0), q[1].u = 1, q[1].v = 1;
    q[2].pos = Vec2(0, h), q[2].u = 0, q[2].v = 0;
    q[3].pos = Vec2(w, h), q[3].u = 1, q[3].v = 0;
    for (auto& v : q) {
        v.pos = PointApplyAffineTransform(v.pos, transform);
        v.color = col;
    }
    static const int kIndices[6] = {0, 1, 2, 1, 3, 2};
    renderer->drawTriangles(_texture, q, 4, kIndices, 6, _blendFunc);
}

} // namespace cocos2d
