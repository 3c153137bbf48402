// A rectangle of a texture with the trim information of a sprite sheet.
#pragma once
#include <string>

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // Null when the image cannot be loaded.
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    ~SpriteFrame() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    // The rectangle in the texture; for a rotated frame its size is the unrotated picture's,
    // the texture holds it turned 90 degrees clockwise.
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    const Rect& getRectInPixels() const { return _rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    // Displacement of the trimmed picture's centre from the untrimmed picture's centre.
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    // The untrimmed picture's size (the sprite's content size).
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

} // namespace cocos2d
