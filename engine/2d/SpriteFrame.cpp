/*
 * Builds autoreleased frames that describe a texture rectangle with its rotation, trim offset and
 * untrimmed size. The short factories fill in an unrotated, untrimmed frame, and all of them end
 * in the long createWithTexture(), which yields null for a null texture. A frame holds one
 * reference to its texture, taken in setTexture() and dropped in the destructor.
 */
#include "2d/SpriteFrame.h"

#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect)
{
    return create(filename, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    return t ? createWithTexture(t, rect, rotated, offset, originalSize) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect)
{
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize)
{
    auto* f = new SpriteFrame();
    if (!f->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        delete f;
        return nullptr;
    }
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame()
{
    if (_texture) _texture->release();
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize)
{
    if (!texture) return false;
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    // Retain comes before release so that the new texture survives even if releasing the old one
    // drops the last other reference to it.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

SpriteFrame* SpriteFrame::clone() const
{
    // The copy takes its own reference to the same texture; the result is null if this frame's
    // texture has been set to null.
    return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
}

} // namespace cocos2d
