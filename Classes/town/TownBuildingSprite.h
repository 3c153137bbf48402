// The ten buildings of the town: one sprite family that differs only in data. Each is drawn
// from a frame of the town's sprite sheet, with looping frame animations (windmill, gears,
// lasers, lights...) laid over it as parts of the building's own size, so a part drawn at the
// building's centre lies exactly over it. The town loads the sheets before it creates them.
#pragma once
#include <string>

#include "cocos2d.h"
#include "entities/QZSprite.h"

class TownBuildingSprite : public QZSprite {
public:
    // One looping part: frames pattern % 0 .. frames - 1, each shown for delay seconds.
    struct Part {
        const char* framePattern;
        int frames;
        float delay;
        int z;
    };
    static constexpr int kMaxParts = 4;
    struct Kind {
        const char* buildingClass; // as kTownBuildings names it
        const char* frame;
        Part parts[kMaxParts];
        int partCount;
    };
    // The Rocket's flame: effect 605 at (42, the building's height).
    static constexpr int kRocketEffectId = 605;

    // The building of kTownBuildings[index]; null when the index is out of range or its frame is
    // not in the sprite-frame cache. A part whose first frame is missing is left out.
    static TownBuildingSprite* create(int index);
    static const Kind& kindAt(int index);

    float getContentWidth() const { return _contentWidth; }
    float getContentHeight() const { return _contentHeight; }

private:
    TownBuildingSprite() = default;
    bool initWithKind(const Kind& kind);
    void addPart(const Part& part);

    float _contentWidth = 0;
    float _contentHeight = 0;
};
