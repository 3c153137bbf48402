// Reads the frames of an XML property-list sprite sheet (formats 0 to 3), checking every value:
// sheets may be downloaded, so a bad frame is reported and left out, never trusted.
#pragma once
#include <string>
#include <vector>

#include "base/Value.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class SpriteSheetReader {
public:
    struct Frame {
        std::string name;
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size originalSize;
        std::vector<std::string> aliases;
    };
    struct Sheet {
        std::vector<Frame> frames;
        std::string textureFileName; // from the metadata; empty when the sheet names none
        // One line per frame left out or value refused.
        std::vector<std::string> problems;
    };

    // False (with the reason in *error) when the document is not a sprite sheet at all.
    static bool read(const ValueMap& dict, Sheet* out, std::string* error);

    // "{x,y}" and "{{x,y},{w,h}}"; false for anything else or non-finite numbers.
    static bool parsePoint(const std::string& s, Vec2* out);
    static bool parseSize(const std::string& s, Size* out);
    static bool parseRect(const std::string& s, Rect* out);
};

} // namespace cocos2d
