// An item, hero or reward icon: a frame picture with the icon picture centred on it, optional
// overlay pictures and a count in the bottom-right corner. The shop, backpack, mail, gift and
// reward windows build their grids from it. A picture that cannot be loaded is skipped: the
// icon keeps what it showed.
#pragma once
#include <string>

#include "cocos2d.h"

class IconSprite : public cocos2d::Sprite {
public:
    // The frame picture through the search paths; null when it cannot be loaded. The second
    // and third names are only kept. Each name is cut to 255 bytes.
    static IconSprite* create(const std::string& frameImage, const std::string& secondName,
                              const std::string& thirdName);

    // The scale of the icon picture and of the overlays added afterwards.
    void setIconScale(float scale) { _iconScale = scale; }
    float getIconScale() const { return _iconScale; }
    // Shows the icon picture name + ".png" from the icon folder (the downloaded tree first).
    // The first shown picture is centred at z-order 2; later ones take over its sprite frame.
    void setIcon(const std::string& name);
    // One more picture over the icon (from the sprite-frame cache with fromFrameCache 1),
    // centred, scaled by the icon scale, at the next z-order of the overlay count.
    void addOverlay(const std::string& image, int fromFrameCache);
    // The count ("%d") in the bottom-right corner.
    void setCount(int count);
    // An empty count and no icon picture; the next setIcon creates a new one.
    void clearIcon();

    cocos2d::Sprite* getIconPicture() const { return _icon; }
    cocos2d::Label* getCountLabel() const { return _countLabel; }
    int getOverlayCount() const { return _overlayCount; }
    const std::string& getFrameImage() const { return _frameImage; }
    const std::string& getSecondName() const { return _secondName; }
    const std::string& getThirdName() const { return _thirdName; }
    float getFrameWidth() const { return _frameWidth; }
    float getFrameHeight() const { return _frameHeight; }

private:
    IconSprite() = default;
    bool initWithNames(const std::string& frameImage, const std::string& secondName, const std::string& thirdName);
    cocos2d::Vec2 frameCentre() const { return cocos2d::Vec2(_frameWidth / 2, _frameHeight / 2); }
    void makeCountLabel(int z);

    std::string _frameImage;
    std::string _secondName;
    std::string _thirdName;
    int _overlayCount = 0;
    cocos2d::Label* _countLabel = nullptr; // a child
    cocos2d::Sprite* _icon = nullptr;      // a child
    float _iconScale = 1.0f;
    float _frameWidth = 0;
    float _frameHeight = 0;
};
