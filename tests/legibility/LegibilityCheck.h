// Measures, on the rendered pixels of the running scene, whether a player can read what the
// screen shows: every label, every number drawn from digit pictures, and the pictures a player
// reads (a button's, a progress bar, a picture with words drawn in):
//   contrast  a label's text colour against the picture behind its glyph pixels, as WCAG's
//             AA level asks (4.5:1 for text under 24 px, 3:1 from 24 px), over the tenth
//             percentile of its glyph pixels, so a part of the text on a light patch counts; a
//             number's digits in their own colours, outline included, over their 75th percentile;
//   hidden    its pixels that a node drawn after it changes (covered, dimmed, tinted); light
//             added over it (a glow) is no cover, nor is a picture laid within a list row's
//             button or within a picture with words (a portrait on a row, an icon on a panel);
//   cut       beyond the screen's edge (what a list's clipping hides is no cut);
//   overlap   a text's box crossing another shown text's, or the picture of a button that is
//             neither its own (an ancestor, or the button its box lies within); two buttons'
//             pictures crossing (by their drawn pixels, not their boxes).
// Only labels under the subject node are measured (a window over the town, not the town behind
// its dimmer); every label of the scene takes part as a neighbour and as something that covers.
// One measure renders the frame as it stands three times (without labels, with marked labels,
// the marks alone) and steps nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cocos2d.h"

namespace cocos2d {
class SDLRenderer;
}

struct LegibilityFinding {
    enum class Kind { Contrast, Hidden, Cut, Overlap };
    Kind kind;
    std::string node;   // the label: the game class it belongs to and its text
    std::string figure; // what was measured
};

class LegibilityCheck {
public:
    static constexpr float kLargeTextPixels = 24.0f;
    static constexpr double kContrastNeeded = 4.5, kLargeContrastNeeded = 3.0;
    // Share of a label's glyph pixels that may be changed by later drawing before it counts.
    static constexpr double kHiddenShare = 0.02;
    // Pixels a box may cross another or the screen's edge by before it counts (rounding).
    static constexpr float kSlackPixels = 1.5f;
    // Pixels of a button's picture within another's box that make them cross.
    static constexpr size_t kCrossPixels = 12;

    // A software frame of the director's frame size.
    LegibilityCheck(int width, int height);
    ~LegibilityCheck();

    // The pictures (their paths below the bundle's root) that have words drawn in.
    void setWordPictures(std::vector<std::string> paths) { _wordPictures = std::move(paths); }

    std::vector<LegibilityFinding> measure(cocos2d::Node* subject);
    // What the last measure measured: how many, and each with its box on the output.
    int labelsMeasured() const { return _measured; }
    const std::vector<std::string>& measuredNodes() const { return _measuredNodes; }
    // Renders the frame as the player sees it into a PNG (to look at a finding).
    bool savePicture(const std::string& path);

    static const char* kindName(LegibilityFinding::Kind kind);
    // WCAG's contrast ratio of two sRGB colours.
    static double contrastRatio(const uint8_t* a, const uint8_t* b);

private:
    std::unique_ptr<cocos2d::SDLRenderer> _renderer;
    int _width, _height;
    int _measured = 0;
    std::vector<std::string> _measuredNodes;
    std::vector<std::string> _wordPictures;
    std::vector<uint8_t> _framePixels[4]; // the frames read back, kept for the next measure
};
