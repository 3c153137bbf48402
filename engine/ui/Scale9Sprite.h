// A nine-slice sprite: the corners keep their size, the edges stretch along one axis and the
// centre along both, so one small picture makes panels of any size. An empty one (no
// picture) draws nothing; edit boxes sit on such a background.
#pragma once
#include <string>

#include "2d/Node.h"
#include "math/Rect.h"
#include "renderer/BlendFunc.h"

namespace cocos2d {

class Sprite;
class SpriteFrame;

namespace ui {

class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    // Null when the picture cannot be loaded. capInsets: the centre slice, in the picture's
    // pixels; a zero rectangle splits the picture in thirds.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    ~Scale9Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    // Shows the whole of the sprite's picture (retained; not a child).
    virtual bool initWithSprite(Sprite* sprite, const Rect& capInsets);

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _capInsets; }
    const Size& getOriginalSize() const { return _originalSize; }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);
    void setSpriteFrame(SpriteFrame* frame);
    Sprite* getSprite() const { return _sprite; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    Scale9Sprite() = default;
    Sprite* _sprite = nullptr; // the whole picture; not a child
    Rect _capInsets;
    Size _originalSize;
};

} // namespace ui

namespace extension {
using Scale9Sprite = ui::Scale9Sprite;
}

} // namespace cocos2d
