// An action button of the battle HUD (attack, skill, the three items): a background frame with
// decoration layers, an icon the input layer swaps, and for items a count badge. It has no
// touch handling of its own: the input layer hit-tests the buttons and switches on the type.
// Icon files come from resolveButtonImagePath (common/ResourcePath.h).
#pragma once
#include <string>

#include "cocos2d.h"

class PlayButtonSprite : public cocos2d::Sprite {
public:
    // From a frame of the sprite-frame cache; null when the frame is missing.
    static PlayButtonSprite* create(const std::string& frameName);

    // A frame at the centre, at z; nothing when the frame is missing. The Alt one is kept as the
    // button's second layer.
    void addFrameChild(const std::string& frameName, int z);
    void addFrameChildAlt(const std::string& frameName, int z);
    // Without an icon: makes it at the centre at z (a cached frame when fromFrame is 1, else a
    // picture file). With one: only its picture changes, as setIcon does (the first z stays).
    void setOrCreateIcon(const std::string& image, int z, int fromFrame);
    // Replaces the icon's picture; nothing without an icon or when the picture is missing.
    void setIcon(const std::string& image, int fromFrame);
    // The empty look: the cached frame "bulletbk.png".
    void clearIcon();
    // The count badge of item buttons: the frame "item_button_quantity.png" and an empty label.
    void addQuantityBadge();
    void setQuantity(int count);
    void clearQuantity();

    // The BattleEventKind the button fires: 6 attack, 7 skill, 8 to 10 the item slots.
    void setType(int type) { _type = type; }
    int getType() const { return _type; }
    cocos2d::Sprite* getSecondLayer() const { return _secondLayer; }
    cocos2d::Sprite* getIcon() const { return _icon; }
    cocos2d::Label* getQuantityLabel() const { return _quantityLabel; }

private:
    PlayButtonSprite() = default;
    bool initWithFrame(const std::string& frameName);
    cocos2d::Sprite* addCentredFrame(const std::string& frameName, int z);

    cocos2d::Sprite* _secondLayer = nullptr;
    cocos2d::Sprite* _icon = nullptr;
    cocos2d::Label* _quantityLabel = nullptr;
    int _type = 0;
    float _width = 0;
    float _height = 0;
};
