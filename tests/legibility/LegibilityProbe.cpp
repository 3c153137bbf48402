#include "LegibilityProbe.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "renderer/RenderVertex.h"
#include "renderer/SDLRenderer.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {
// Marks use red 255 and green and blue in steps of 8: a step leaves room for a rounding by the
// blender, and no picture pixel nor black is read as a mark by chance where a label stands.
constexpr int kStep = 8;

// The glyphs with every pixel of at least half coverage made whole and the others empty.
Texture2D* cutGlyphs(const Texture2D* glyphs)
{
    SDL_Surface* from = glyphs->getSurface();
    if (!from) return nullptr;
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, from->w, from->h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!copy) return nullptr;
    for (int y = 0; y < from->h; ++y) {
        const uint8_t* in = static_cast<const uint8_t*>(from->pixels) + y * from->pitch;
        uint8_t* out = static_cast<uint8_t*>(copy->pixels) + y * copy->pitch;
        for (int x = 0; x < from->w; ++x) {
            const uint8_t a = in[x * 4 + 3] >= 128 ? 255 : 0;
            out[x * 4] = out[x * 4 + 1] = out[x * 4 + 2] = 255;
            out[x * 4 + 3] = a;
        }
    }
    auto* texture = new Texture2D();
    texture->initWithSurface(copy);
    texture->setAliasTexParameters();
    return texture;
}
} // namespace

LegibilityProbe::LegibilityProbe(SDLRenderer& target) : _target(target) {}

LegibilityProbe::~LegibilityProbe()
{
    for (auto& [label, copy] : _cut)
        if (copy) copy->release();
}

void LegibilityProbe::setMarks(const std::map<Texture2D*, int>& labels, const std::map<uint32_t, int>& keys)
{
    _labels = labels;
    _keys = keys;
    _drawnMarks.clear();
}

Color3B LegibilityProbe::keyColour(int mark)
{
    // A red of 3 with the mark in green and blue: no picture of the game is tinted so.
    return Color3B(3, static_cast<GLubyte>(mark >> 8 & 255), static_cast<GLubyte>(mark & 255));
}

Texture2D* LegibilityProbe::cutCopy(Texture2D* texture)
{
    auto it = _cut.find(texture);
    if (it != _cut.end()) return it->second;
    // A picture from a file (a sheet of buttons and digits, often) is cut once for the whole run:
    // the same file gives the same pixels. A label's glyphs have no file and change.
    // Never destroyed: the copies stay reachable to the end of the run, as the cache means.
    static auto& byFile = *new std::map<std::string, Texture2D*>();
    Texture2D* copy = nullptr;
    const std::string& path = texture->getPath();
    auto known = path.empty() ? byFile.end() : byFile.find(path);
    if (known != byFile.end() && known->second && known->second->getPixelsWide() == texture->getPixelsWide() &&
        known->second->getPixelsHigh() == texture->getPixelsHigh()) {
        copy = known->second;
        copy->retain();
    } else {
        copy = cutGlyphs(texture);
        if (copy && !path.empty()) {
            if (known != byFile.end() && known->second) known->second->release();
            byFile[path] = copy;
            copy->retain();
        }
    }
    _cut[texture] = copy;
    return copy;
}

Color4B LegibilityProbe::markColour(int mark)
{
    return Color4B(255, static_cast<GLubyte>((mark >> 5 & 31) * kStep), static_cast<GLubyte>((mark & 31) * kStep), 255);
}

int LegibilityProbe::markAt(const uint8_t* rgb)
{
    if (rgb[0] < 252) return 0;
    auto step = [](int v) {
        const int s = (v + kStep / 2) / kStep;
        return std::abs(v - s * kStep) <= 2 && s < 32 ? s : -1;
    };
    const int g = step(rgb[1]), b = step(rgb[2]);
    if (g < 0 || b < 0) return 0;
    return g << 5 | b;
}

void LegibilityProbe::beginFrame()
{
    _inStencil = false;
    if (_mode == Mode::Marks) _draws.clear();
    _target.beginFrame();
}

void LegibilityProbe::endFrame() { _target.endFrame(); }

void LegibilityProbe::drawTriangles(Texture2D* texture, const RenderVertex* vertices, int vertexCount,
                                    const int* indices, int indexCount, const BlendFunc& blend)
{
    int mark = 0;
    if (texture) {
        auto label = _labels.find(texture);
        if (label != _labels.end()) {
            mark = label->second;
        } else if (vertexCount > 0) {
            const Color4B& c = vertices[0].color;
            auto key = _keys.find(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b);
            if (key != _keys.end()) mark = key->second;
        }
    }
    if (mark) _drawnMarks.insert(mark);
    if (_inStencil || _mode == Mode::Picture) {
        _target.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    if (_mode == Mode::Marks && vertexCount > 0) {
        Draw d;
        d.mark = mark;
        d.additive = blend.isAdditive();
        if (texture && !mark) d.picture = texture->getPath();
        const float height = static_cast<float>(_target.getOutputHeight());
        d.left = d.right = vertices[0].pos.x;
        d.top = d.bottom = height - vertices[0].pos.y;
        for (int i = 1; i < vertexCount; ++i) {
            d.left = std::min(d.left, vertices[i].pos.x), d.right = std::max(d.right, vertices[i].pos.x);
            d.top = std::min(d.top, height - vertices[i].pos.y);
            d.bottom = std::max(d.bottom, height - vertices[i].pos.y);
        }
        _draws.push_back(d);
    }
    if (!mark) {
        if (_mode != Mode::MarksAlone)
            _target.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
        return;
    }
    if (_mode == Mode::Background) return;
    Texture2D* cut = cutCopy(texture);
    if (!cut) return;
    std::vector<RenderVertex> marked(vertices, vertices + vertexCount);
    for (RenderVertex& v : marked) v.color = markColour(mark);
    _target.drawTriangles(cut, marked.data(), vertexCount, indices, indexCount, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

void LegibilityProbe::beginClipStencil(float alphaThreshold)
{
    _inStencil = true;
    _target.beginClipStencil(alphaThreshold);
}

void LegibilityProbe::beginClipContent()
{
    _inStencil = false;
    _target.beginClipContent();
}

void LegibilityProbe::endClip(bool inverted)
{
    _inStencil = false;
    _target.endClip(inverted);
}
