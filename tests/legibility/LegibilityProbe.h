// A renderer over the software renderer that draws the running scene in one of four ways, so the
// legibility check learns from the pixels alone, for every label, which pixels are its glyphs,
// what lies behind them and whether anything drawn after it changes them:
//   Picture     everything as the player sees it;
//   Background  everything but the labels' glyphs (what lies behind each label);
//   Marks       everything, each label's glyphs in a flat colour of its own (its mark), fully
//               opaque: a glyph pixel that does not show its mark was changed by a later node;
//   MarksAlone  the marks on black, nothing else but the clip stencils: a label's glyph pixels
//               as clipping and the labels drawn after it leave them.
// A label is known by its glyph texture; a picture that carries text (a digit, a button's
// picture) by the key colour the check tints it with for the mark ways. In the mark ways either
// is drawn with its pixels cut at half coverage (no soft edges), so a pixel carries its mark
// exactly. Draw calls are recorded in the Marks way, so a covered glyph can be traced to the
// picture drawn over it.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cocos2d.h"
#include "renderer/Renderer.h"

namespace cocos2d {
class SDLRenderer;
class Texture2D;
} // namespace cocos2d

class LegibilityProbe : public cocos2d::Renderer {
public:
    enum class Mode { Picture, Background, Marks, MarksAlone };
    // One draw call of the Marks way: what was drawn (a picture's path, or "" for flat colour
    // or a label) and where, in output pixels (origin top-left); mark 0 for what is no label.
    struct Draw {
        std::string picture;
        int mark = 0;
        bool additive = false; // light added (a glow, sparks), not laid over
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    static constexpr int kMaxMarks = 1023;

    explicit LegibilityProbe(cocos2d::SDLRenderer& target);
    ~LegibilityProbe() override;

    void setMode(Mode mode) { _mode = mode; }
    // The labels' glyph textures and the pictures' key colours (0xRRGGBB), with their marks
    // (1 .. kMaxMarks).
    void setMarks(const std::map<cocos2d::Texture2D*, int>& labels, const std::map<uint32_t, int>& keys);
    static cocos2d::Color3B keyColour(int mark);
    // The cut copy of a texture (what the mark ways draw), made on first use; null without pixels.
    cocos2d::Texture2D* cutCopy(cocos2d::Texture2D* texture);
    // The marks drawn since the marks were set, in any way.
    const std::set<int>& drawnMarks() const { return _drawnMarks; }
    const std::vector<Draw>& draws() const { return _draws; }

    // The colour of a mark, and the mark a pixel (r, g, b) shows: 0 when it shows none.
    static cocos2d::Color4B markColour(int mark);
    static int markAt(const uint8_t* rgb);

    void beginFrame() override;
    void endFrame() override;
    void drawTriangles(cocos2d::Texture2D* texture, const cocos2d::RenderVertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const cocos2d::BlendFunc& blend) override;
    void beginClipStencil(float alphaThreshold) override;
    void beginClipContent() override;
    void endClip(bool inverted) override;

private:
    cocos2d::SDLRenderer& _target;
    Mode _mode = Mode::Picture;
    std::map<cocos2d::Texture2D*, int> _labels;
    std::map<uint32_t, int> _keys;
    std::map<cocos2d::Texture2D*, cocos2d::Texture2D*> _cut; // retained copies
    std::set<int> _drawnMarks;
    std::vector<Draw> _draws;
    bool _inStencil = false; // between a stencil's start and its content's
};
