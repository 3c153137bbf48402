// The base of the town's buildings: a short name, the feature (a ScreenId) a tap opens, the
// pressed flag and the scale the town gave the building. The building classes of the town add
// their pictures and animations; the town runs the tap on its list with pressAt / releaseAt.
#pragma once
#include <string>
#include <vector>

#include "cocos2d.h"

class QZSprite : public cocos2d::Sprite {
public:
    ~QZSprite() override;
    bool init() override;
    // Nothing: buildings animate with actions.
    void update(float dt) override;

    // Keeps at most 31 bytes of the name (the node's name is the same text).
    void setName(const std::string& name) override;
    const char* getBuildingName() const { return _buildingName; }
    void setFeatureTag(int tag) { _featureTag = tag; }
    int getFeatureTag() const { return _featureTag; }
    bool isPressed() const { return _pressed; }
    void setPressed(bool pressed) { _pressed = pressed; }
    float getBaseScale() const { return _baseScale; }
    void setBaseScale(float scale) { _baseScale = scale; }

    // A touch began at the point (the buildings' parent space): every pressed flag is cleared,
    // the first building in list order whose box holds the point grows to 1.1 x its base scale
    // in 0.1 s and is pressed. Returns it, or null when the touch is not the town's.
    static QZSprite* pressAt(const std::vector<QZSprite*>& buildings, const cocos2d::Vec2& point);
    // The touch ended: every building goes back to its base scale in 0.1 s; the first pressed
    // one is released and, when the point is still on it, plays the tap sound and is returned:
    // the caller opens its feature. Null otherwise.
    static QZSprite* releaseAt(const std::vector<QZSprite*>& buildings, const cocos2d::Vec2& point);

protected:
    // Start values: an empty name, feature 0, not pressed, the base scale of a new node (1).
    QZSprite() = default;

private:
    char _buildingName[32] = {};
    int _featureTag = 0;
    bool _pressed = false;
    float _baseScale = 1.0f;
};

// The town's buildings: class, name and the feature a tap opens (0: scenery).
struct QZBuildingInfo {
    const char* buildingClass;
    const char* name;
    int featureTag;
};
extern const QZBuildingInfo kTownBuildings[10];
