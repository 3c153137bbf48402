/*
 * Fills a rectangle with a single colour, blended by its alpha. The simpler init forms feed the
 * three-argument initWithColor, which stores the colour and size in the inherited node fields.
 * draw reads those fields each time, so a later change of size or colour shows without further
 * work.
 */
#include "2d/LayerColor.h"

#include <new>

#include "base/Director.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderVertex.h"
#include "renderer/Renderer.h"

namespace cocos2d {

LayerColor* LayerColor::create()
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init()
{
    // Fully transparent black, so a layer made without a colour is invisible until it is given a
    // colour and opacity.
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    // Must come before setContentSize below, because Layer::init sets the size to the whole
    // window.
    if (!Layer::init()) return false;
    // Both the own and the displayed values are written, since draw reads the displayed ones; the
    // alpha goes into the opacity and not into the colour.
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
    // The other side is passed on unchanged, as setContentSize replaces both.
    setContentSize(Size(width, _contentSize.height));
}

void LayerColor::changeHeight(float height)
{
    setContentSize(Size(_contentSize.width, height));
}

void LayerColor::changeWidthAndHeight(float width, float height)
{
    setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags)
{
    const Size& s = getContentSize();
    // A rectangle with no area in either direction sends nothing to the renderer.
    if (s.width <= 0 || s.height <= 0) return;
    const Color3B& c = getDisplayedColor();
    Color4B col(c.r, c.g, c.b, getDisplayedOpacity());
    RenderVertex q[4];
    // For 100 by 50 these are (0,0), (100,0), (0,50) and (100,50). The index list relies on this
    // order: its two triangles share the diagonal from corner 1 to corner 2.
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(s.width, 0), Vec2(0, s.height), Vec2(s.width, s.height)};
    for (int i = 0; i < 4; ++i) {
        q[i].pos = PointApplyAffineTransform(corners[i], transform);
        q[i].color = col;
    }
    static const int kIndices[6] = {0, 1, 2, 1, 3, 2};
    renderer->drawTriangles(nullptr, q, 4, kIndices, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

} // namespace cocos2d
