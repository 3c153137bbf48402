/*
 * Draws one picture as a grid of nine cells whose inner lines come from the cap insets. The create
 * functions that take a picture lead to initWithSprite, which retains the sprite and records its
 * size and insets. The insets are kept in picture pixels with y running down, and their setters
 * change only these numbers. draw turns them into texture and node positions on each call, so a
 * change needs no rebuilding step.
 */
#include "ui/Scale9Sprite.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleaseCreate.h"
#include "renderer/RenderVertex.h"
#include "renderer/Renderer.h"

namespace cocos2d {
namespace ui {

Scale9Sprite* Scale9Sprite::create()
{
    return autoreleaseIfInit(new Scale9Sprite(), [](Scale9Sprite* s) { return s->init(); });
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return autoreleaseIfInit(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithFile(file, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file)
{
    return create(file, Rect::ZERO, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return autoreleaseIfInit(new Scale9Sprite(), [&](Scale9Sprite* s) { return s->initWithSpriteFrame(frame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets)
{
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return f ? createWithSpriteFrame(f, capInsets) : nullptr;
}

Scale9Sprite::~Scale9Sprite()
{
    // Balances the retain in initWithSprite or setSpriteFrame; the sprite is not a child, so the
    // node tree does not hold it.
    if (_sprite) _sprite->release();
}

bool Scale9Sprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    return initWithSprite(rect.size.width > 0 ? Sprite::create(file, rect) : Sprite::create(file), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return initWithSprite(frame ? Sprite::createWithSpriteFrame(frame) : nullptr, capInsets);
}

bool Scale9Sprite::initWithSprite(Sprite* sprite, const Rect& capInsets)
{
    if (!sprite || !init()) return false;
    _sprite = sprite;
    _sprite->retain();
    // The size must be known before setCapInsets, which derives the thirds from it.
    _originalSize = sprite->getContentSize();
    setCapInsets(capInsets);
    setContentSize(_originalSize);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    if (!_sprite) {
        _sprite = Sprite::createWithSpriteFrame(frame);
        if (!_sprite) return;
        _sprite->retain();
    } else {
        _sprite->setSpriteFrame(frame);
    }
    _originalSize = _sprite->getContentSize();
    // Insets with an area stay as they are in pixels; empty ones become thirds of the new size.
    // The node's content size is left alone.
    setCapInsets(_capInsets);
}

void Scale9Sprite::setContentSize(const Size& size) { Node::setContentSize(size); }

void Scale9Sprite::setCapInsets(const Rect& insets)
{
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        _capInsets = Rect(_originalSize.width / 3, _originalSize.height / 3, _originalSize.width / 3,
                          _originalSize.height / 3);
    } else {
        _capInsets = insets;
    }
}

void Scale9Sprite::setInsetLeft(float v)
{
    // The right margin is read before the origin moves, so it stays put. With a width of 30 and
    // slice lines at 10 and 20, v = 5 gives right = 10 and a centre 15 wide. The floor of 1 keeps
    // the centre from being empty, which setCapInsets would take as a request for thirds.
    float right = _originalSize.width - _capInsets.getMaxX();
    _capInsets.origin.x = v;
    _capInsets.size.width = std::max(1.0f, _originalSize.width - v - right);
}

void Scale9Sprite::setInsetRight(float v)
{
    _capInsets.size.width = std::max(1.0f, _originalSize.width - _capInsets.origin.x - v);
}

void Scale9Sprite::setInsetBottom(float v)
{
    // Insets are measured on the picture, whose y runs down.
    _capInsets.size.height = std::max(1.0f, _originalSize.height - _capInsets.origin.y - v);
}

void Scale9Sprite::setInsetTop(float v)
{
    float bottom = _originalSize.height - _capInsets.getMaxY();
    _capInsets.origin.y = v;
    _capInsets.size.height = std::max(1.0f, _originalSize.height - v - bottom);
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    if (!_sprite || !_sprite->getTexture() || _originalSize.width <= 0 || _originalSize.height <= 0) return;
    RenderVertex q[4];
    _sprite->getQuad(q);
    // Slice lines in the picture (0..1, y up) and in the node (points, y up).
    float ow = _originalSize.width, oh = _originalSize.height;
    // Each far edge is clamped from the near one up, so the slices never overlap and std::clamp
    // gets ordered bounds.
    float l = std::clamp(_capInsets.origin.x, 0.0f, ow), r = std::clamp(_capInsets.getMaxX(), l, ow);
    float t = std::clamp(_capInsets.origin.y, 0.0f, oh), b = std::clamp(_capInsets.getMaxY(), t, oh);
    float sx[4] = {0, l / ow, r / ow, 1};
    // y turns over here: for a height of 30 with t = 5 and b = 15, the lines lie at 15/30 and
    // 25/30 from the bottom.
    float sy[4] = {0, (oh - b) / oh, (oh - t) / oh, 1};
    const Size& cs = getContentSize();
    float left = l, right = ow - r, bottom = oh - b, top = t;
    // A box smaller than the caps shrinks the caps instead of turning the centre inside out.
    float kx = (left + right) > cs.width && (left + right) > 0 ? cs.width / (left + right) : 1.0f;
    float ky = (bottom + top) > cs.height && (bottom + top) > 0 ? cs.height / (bottom + top) : 1.0f;
    // With caps of 10 on both sides, a width of 90 gives 0, 10, 80, 90; a width of 10 gives kx =
    // 0.5 and 0, 5, 5, 10, a centre of no width.
    float px[4] = {0, left * kx, cs.width - right * kx, cs.width};
    float py[4] = {0, bottom * ky, cs.height - top * ky, cs.height};

    const Color3B& c = getDisplayedColor();
    Color4B col(c.r, c.g, c.b, getDisplayedOpacity());
    // Blends between the four corners of the sprite's quad, the bottom pair in q[0] and q[1] and
    // the top pair in q[2] and q[3], so a picture that is only part of a texture maps correctly.
    auto uvAt = [&](float s, float tt, float* u, float* v) {
        float bu = q[0].u + (q[1].u - q[0].u) * s, tu = q[2].u + (q[3].u - q[2].u) * s;
        float bv = q[0].v + (q[1].v - q[0].v) * s, tv = q[2].v + (q[3].v - q[2].v) * s;
        *u = bu + (tu - bu) * tt;
        *v = bv + (tv - bv) * tt;
    };
    RenderVertex verts[16];
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            RenderVertex& v = verts[j * 4 + i];
            v.pos = PointApplyAffineTransform(Vec2(px[i], py[j]), transform);
            uvAt(sx[i], sy[j], &v.u, &v.v);
            v.color = col;
        }
    }
    int idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Neighbouring cells share corners, so 16 vertices serve all nine. The centre cell, j
            // = 1 and i = 1, gives the triangles 5 6 9 and 6 10 9; nine cells of six indices fill
            // the 54.
            int a = j * 4 + i, bb = a + 1, cc = a + 4, d = a + 5;
            idx[n++] = a, idx[n++] = bb, idx[n++] = cc;
            idx[n++] = bb, idx[n++] = d, idx[n++] = cc;
        }
    }
    renderer->drawTriangles(_sprite->getTexture(), verts, 16, idx, n, _sprite->getBlendFunc());
}

} // namespace ui
} // namespace cocos2d
