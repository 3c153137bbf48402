#include "2d/LayerColor.h"

#include <new>

#include "base/Director.h"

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
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color)
{
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) return false;
    _realColor = _displayedColor = Color3B(color.r, color.g, color.b);
    _realOpacity = _displayedOpacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width)
{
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

} // namespace cocos2d
