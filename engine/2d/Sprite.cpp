/*
 * Draws a rectangle of a texture as one quad and holds a reference to that texture while it is
 * set. The file, texture, frame and frame-name initialisers lead to the three-argument
 * initWithTexture(), which resets the flips and the trim offset before it sets texture and
 * rectangle. Later changes to rectangle, frame or flips end in updateOffset(), which places the
 * picture inside the content size. getQuad() joins that position with texture coordinates and
 * colour, and draw() transforms the corners and submits two triangles.
 */
#include "2d/Sprite.h"

#include <algorithm>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleaseCreate.h"
#include "base/Log.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

Sprite* Sprite::create()
{
    return autoreleaseIfInit(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename)
{
    return autoreleaseIfInit(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect)
{
    return autoreleaseIfInit(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return autoreleaseIfInit(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    return autoreleaseIfInit(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return autoreleaseIfInit(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return autoreleaseIfInit(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite::~Sprite()
{
    if (_texture) _texture->release();
}

// Calls the three-argument form because the one-argument form refuses a null texture; the result
// is a valid sprite without a picture.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithFile(const std::string& filename)
{
    if (filename.empty()) return false;
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (!t) return false;
    return initWithTexture(t, Rect(0, 0, t->getContentSize().width, t->getContentSize().height), false);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect)
{
    if (filename.empty()) return false;
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    return t && initWithTexture(t, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture) return false;
    return initWithTexture(texture, Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated)
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _flippedX = _flippedY = false;
    // Must be cleared before setTextureRect(), which computes the drawn position from it through
    // updateOffset().
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    // initWithTexture() treats the rectangle as untrimmed, so this second step puts in the frame's
    // trim offset and original size.
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) {
        log("sprite: no frame named %s", frameName.c_str());
        return false;
    }
    return initWithSpriteFrame(f);
}

void Sprite::setTexture(Texture2D* texture)
{
    if (texture == _texture) return;
    // Retaining the new texture before releasing the old keeps it alive if the old one holds its
    // last other reference. The rectangle is left alone, so a caller changing to a differently
    // sized image sets it separately.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

void Sprite::setTexture(const std::string& filename)
{
    Texture2D* t = TextureCache::getInstance()->addImage(filename);
    if (!t) return;
    setTexture(t);
    setTextureRect(Rect(0, 0, t->getContentSize().width, t->getContentSize().height));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    _rect = rect;
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    updateOffset();
}

// Finds the picture's bottom-left corner in the content box: the margin that would centre it, plus
// the trim offset, mirrored for each flip. With content 100x80, rectangle 60x40 and offset (5, -3)
// the corner is (5 + 20, -3 + 20) = (25, 17); flipped in x it is (-5 + 20, 17) = (15, 17).
void Sprite::updateOffset()
{
    Vec2 rel = _unflippedOffsetPositionFromCenter;
    if (_flippedX) rel.x = -rel.x;
    if (_flippedY) rel.y = -rel.y;
    const Size& cs = getContentSize();
    _offsetPosition = Vec2(rel.x + (cs.width - _rect.size.width) / 2, rel.y + (cs.height - _rect.size.height) / 2);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    // Stored first because setTextureRect() below reads it. The frame's values are copied and the
    // frame itself is not kept, so later changes to it do not reach the sprite.
    _unflippedOffsetPositionFromCenter = frame->getOffset();
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!f) {
        log("sprite: no frame named %s", frameName.c_str());
        return;
    }
    setSpriteFrame(f);
}

SpriteFrame* Sprite::getSpriteFrame() const
{
    if (!_texture) return nullptr;
    // Uses the unflipped offset and passes the content size as the untrimmed size, so giving the
    // frame back to setSpriteFrame() restores the same layout. Flips are not part of a frame.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          getContentSize());
}

// Compares texture and rectangle only; frames that differ just in rotation, offset or untrimmed
// size count as the same.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const
{
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setFlippedX(bool flipped)
{
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    // A flip also moves a trimmed picture, since its margins change sides; getQuad() mirrors the
    // texture coordinates.
    updateOffset();
}

void Sprite::setFlippedY(bool flipped)
{
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    updateOffset();
}

void Sprite::getQuad(RenderVertex q[4]) const
{
    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    q[0].pos = Vec2(x1, y1);
    q[1].pos = Vec2(x2, y1);
    q[2].pos = Vec2(x1, y2);
    q[3].pos = Vec2(x2, y2);

    float tw = _texture ? static_cast<float>(_texture->getPixelsWide()) : 1.0f;
    float th = _texture ? static_cast<float>(_texture->getPixelsHigh()) : 1.0f;
    auto cu = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    if (_rectRotated) {
        // The texture holds the picture turned a quarter clockwise.
        float left = cu(_rect.origin.x / tw), right = cu((_rect.origin.x + _rect.size.height) / tw);
        // The rectangle keeps the unturned size, so width runs along v and height along u. A 60x40
        // picture stored at (10, 20) in a 100x100 texture covers u 0.1 to 0.5 and v 0.2 to 0.8.
        // For the same reason a horizontal flip swaps top and bottom here.
        float top = cu(_rect.origin.y / th), bottom = cu((_rect.origin.y + _rect.size.width) / th);
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        q[0].u = left, q[0].v = top;
        q[1].u = left, q[1].v = bottom;
        q[2].u = right, q[2].v = top;
        q[3].u = right, q[3].v = bottom;
    } else {
        float left = cu(_rect.origin.x / tw), right = cu((_rect.origin.x + _rect.size.width) / tw);
        float top = cu(_rect.origin.y / th), bottom = cu((_rect.origin.y + _rect.size.height) / th);
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        // Node y grows upwards while v grows downwards from the image's top, so the lower corners
        // take the bottom coordinate.
        q[0].u = left, q[0].v = bottom;
        q[1].u = right, q[1].v = bottom;
        q[2].u = left, q[2].v = top;
        q[3].u = right, q[3].v = top;
    }
    const Color3B& c = getDisplayedColor();
    Color4B col(c.r, c.g, c.b, getDisplayedOpacity());
    for (int i = 0; i < 4; ++i) q[i].color = col;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!_texture || _rect.size.width <= 0 || _rect.size.height <= 0) return;
    RenderVertex q[4];
    getQuad(q);
    for (auto& v : q) v.pos = PointApplyAffineTransform(v.pos, transform);
    // Corners 1 and 2 are the shared diagonal; both triangles wind the same way.
    static const int kIndices[6] = {0, 1, 2, 1, 3, 2};
    renderer->drawTriangles(_texture, q, 4, kIndices, 6, _blendFunc);
}

} // namespace cocos2d
