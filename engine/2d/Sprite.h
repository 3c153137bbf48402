// A textured quad node: a whole image, a rectangle of it, or a sprite-sheet frame, with flips,
// tint and opacity. Creation fails cleanly (null / false) when the image cannot be had.
#pragma once
#include <string>

#include "2d/Node.h"
#include "renderer/BlendFunc.h"
#include "renderer/RenderVertex.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    ~Sprite() override;

    bool init() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& frameName);

    virtual void setTexture(Texture2D* texture);
    // Loads the file through the texture cache; a file that cannot be loaded changes nothing.
    virtual void setTexture(const std::string& filename);
    Texture2D* getTexture() const { return _texture; }
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    virtual void setSpriteFrame(SpriteFrame* frame);
    // A frame of the sprite-frame cache; an unknown name changes nothing.
    virtual void setSpriteFrame(const std::string& frameName);
    // The picture shown now, as a new (autoreleased) frame.
    virtual SpriteFrame* getSpriteFrame() const;
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    bool isFrameDisplayed(SpriteFrame* frame) const;

    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    // The quad in node space (bottom-left, bottom-right, top-left, top-right) with texture
    // coordinates and the displayed colour: what draw() hands to the renderer.
    void getQuad(RenderVertex out[4]) const;

protected:
    Sprite() = default;
    void updateOffset();

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffsetPositionFromCenter;
    Vec2 _offsetPosition;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

} // namespace cocos2d
