// A layer filled with one colour; the renderer draws the rectangle of its content size.
#pragma once
#include "2d/Layer.h"
#include "base/Color4B.h"

namespace cocos2d {

class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    LayerColor() = default;
};

} // namespace cocos2d
