// A system-font text node (UTF-8, Chinese and Latin). Its content size is measured from the
// font as soon as the text changes, also in headless runs; the pixels are made when drawn.
#pragma once
#include <string>

#include "2d/Node.h"
#include "2d/TextAlignment.h"
#include "base/Color4B.h"
#include "renderer/BlendFunc.h"

namespace cocos2d {

class Texture2D;

class Label : public Node {
public:
    static Label* create();
    // dimensions (0, 0): one line per text line, sized to the text; a width wraps the text,
    // a height fixes the box (text beyond it is cut).
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // A font file is used when it exists, else the system face.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _fontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    // The glyph colour (the node colour tints on top of it).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    int getStringNumLines() const { return _lineCount; }
    float getLineHeight() const { return _lineHeight; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    // The glyphs as last drawn (white, their coverage in alpha); null before the first draw.
    Texture2D* getTexture() const { return _texture; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Label() = default;
    void relayout();

    std::string _text;
    std::string _fontName;
    float _fontSize = 12;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::LEFT;
    TextVAlignment _vAlign = TextVAlignment::TOP;
    Color4B _textColor = Color4B(255, 255, 255, 255);
    int _lineCount = 0;
    float _lineHeight = 0;
    bool _pixelsDirty = true;
    Texture2D* _texture = nullptr;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace cocos2d
