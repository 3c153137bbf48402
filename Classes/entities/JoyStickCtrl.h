// The battle's on-screen joystick: a four-arrow pad whose pressed arrow lights up (highlight
// mode 1) or an analog stick whose thumb follows the finger a little (mode 0). The input layer
// feeds it the points of the finger that holds it and reads its direction every frame.
//
// create() follows the ownership rule of CreatorHeldSprite: the input layer holds the stick and
// gives its reference back when it leaves.
#pragma once
#include <string>

#include "cocos2d.h"
#include "effects/CreatorHeldSprite.h"

class JoyStickCtrl : public CreatorHeldSprite {
public:
    // Null when the picture cannot be loaded.
    static JoyStickCtrl* create(const std::string& imagePath);

    void setHighlightMode(int mode) { _highlightMode = mode; }
    int getHighlightMode() const { return _highlightMode; }
    // The analog thumb at the centre, z 2; nothing when the picture does not load.
    void setThumb(const std::string& imagePath);
    // The arrows' highlights (directions 1 left, 2 right, 3 up, 4 down) at the centre, z 2, hidden.
    void addLeftHighlight(const std::string& imagePath);
    void addRightHighlight(const std::string& imagePath);
    void addUpHighlight(const std::string& imagePath);
    void addDownHighlight(const std::string& imagePath);
    void setRadius(float radius) { _radius = radius; }
    void setDeadZone(float deadZone) { _deadZone = deadZone; }
    float getRadius() const { return _radius; }
    float getDeadZone() const { return _deadZone; }

    // A unit vector toward the finger (y up), or (0, 0) when released or dead.
    const cocos2d::Vec2& getVector() const { return _vector; }
    // Updates the vector and the look from a point in the joystick's parent space; only while
    // active.
    void trackTouch(const cocos2d::Vec2& point);
    // Shows one highlight (0 none, 1 to 4) and makes it current, when it exists.
    void highlightDirection(int direction);
    // Hides every highlight and puts the thumb back in the middle.
    void clearHighlights();
    int getCurrentHighlight() const { return _currentHighlight; }

    bool isActive() const { return _active; }
    void activate() { _active = true; }
    void deactivate() { _active = false; }
    void resetVector() { _vector = cocos2d::Vec2::ZERO; }

    cocos2d::Sprite* getThumb() const { return _thumb; }
    cocos2d::Sprite* getHighlight(int direction) const;

private:
    JoyStickCtrl() = default;
    bool initWithImage(const std::string& imagePath);
    cocos2d::Sprite* addCentred(const std::string& imagePath, bool hidden);

    cocos2d::Sprite* _thumb = nullptr;
    cocos2d::Sprite* _upHighlight = nullptr;
    cocos2d::Sprite* _downHighlight = nullptr;
    cocos2d::Sprite* _leftHighlight = nullptr;
    cocos2d::Sprite* _rightHighlight = nullptr;
    bool _active = false;
    int _highlightMode = 0;
    cocos2d::Vec2 _vector;
    int _currentHighlight = 0;
    float _width = 0;
    float _height = 0;
    float _radius = 80;
    float _deadZone = 20;
};
