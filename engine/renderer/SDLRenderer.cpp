#include "renderer/SDLRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

namespace {
SDL_BlendMode sdlBlend(const BlendFunc& b)
{
    if (b.isAdditive()) return SDL_BLENDMODE_ADD;
    if (b.isReplace()) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}
} // namespace

std::unique_ptr<SDLRenderer> SDLRenderer::createHeadless(int width, int height)
{
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    std::unique_ptr<SDLRenderer> r(new SDLRenderer());
    // The frame's pixels come zeroed from calloc, whose large blocks are fresh zero pages, not
    // a fill of the whole frame before the first frame's own clear.
    const size_t pitch = static_cast<size_t>(width > 0 ? width : 0) * 4;
    r->_surfacePixels = std::calloc(pitch * static_cast<size_t>(height > 0 ? height : 0) + 4, 1);
    if (r->_surfacePixels && width > 0 && height > 0 && pitch <= static_cast<size_t>(INT32_MAX))
        r->_surface = SDL_CreateRGBSurfaceWithFormatFrom(r->_surfacePixels, width, height, 32, static_cast<int>(pitch),
                                                         SDL_PIXELFORMAT_ARGB8888);
    if (!r->_surface) {
        log("renderer: cannot create a %dx%d frame (%s)", width, height, SDL_GetError());
        return nullptr;
    }
    r->_renderer = SDL_CreateSoftwareRenderer(r->_surface);
    if (!r->_renderer) {
        log("renderer: no software renderer (%s)", SDL_GetError());
        return nullptr;
    }
    r->_width = width;
    r->_height = height;
    return r;
}

std::unique_ptr<SDLRenderer> SDLRenderer::createForWindow(SDL_Window* window, bool accelerated)
{
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    std::unique_ptr<SDLRenderer> r(new SDLRenderer());
    if (accelerated) r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    r->_accelerated = r->_renderer != nullptr;
    if (!r->_renderer) r->_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->_renderer) {
        log("renderer: cannot draw into the window (%s)", SDL_GetError());
        return nullptr;
    }
    r->updateOutputSize();
    return r;
}

SDLRenderer::~SDLRenderer()
{
    destroyClipLevels();
    if (_renderer) {
        Texture2D::forgetRenderer(_renderer);
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface) SDL_FreeSurface(_surface);
    std::free(_surfacePixels);
}

void SDLRenderer::updateOutputSize()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) == 0 && (w != _width || h != _height)) {
        destroyClipLevels();
        _width = w;
        _height = h;
    }
}

void SDLRenderer::destroyClipLevels()
{
    for (auto& l : _clipLevels) {
        if (l.mask) SDL_DestroyTexture(l.mask);
        if (l.content) SDL_DestroyTexture(l.content);
        if (l.result) SDL_DestroyTexture(l.result);
    }
    _clipLevels.clear();
}

void SDLRenderer::setDesignTransform(float scaleX, float scaleY, float offsetX, float offsetY)
{
    _scaleX = scaleX;
    _scaleY = scaleY;
    _offsetX = offsetX;
    _offsetY = offsetY;
}

void SDLRenderer::setDesignClip(float width, float height)
{
    _clipWidth = width;
    _clipHeight = height;
}

void SDLRenderer::beginFrame()
{
    _batches = 0;
    _clipDepth = 0;
    _inStencil = false;
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _clear[0], _clear[1], _clear[2], 255);
    SDL_RenderClear(_renderer);
    if (_clipWidth > 0 && _clipHeight > 0) {
        // SDL keeps the window's clip while drawing goes into a clip level's texture. Rounded
        // inwards: a pixel the design only half covers belongs to the bar.
        const float left = _offsetX, right = _clipWidth * _scaleX + _offsetX;
        const float top = static_cast<float>(_height) - (_clipHeight * _scaleY + _offsetY);
        const float bottom = static_cast<float>(_height) - _offsetY;
        SDL_Rect clip{static_cast<int>(std::ceil(left)), static_cast<int>(std::ceil(top)), 0, 0};
        clip.w = static_cast<int>(std::floor(right)) - clip.x;
        clip.h = static_cast<int>(std::floor(bottom)) - clip.y;
        SDL_RenderSetClipRect(_renderer, &clip);
    }
}

void SDLRenderer::endFrame()
{
    flush();
    // An unbalanced clip (a node that threw its children away mid-walk) must not leave the
    // frame drawn into a hidden target.
    while (_clipDepth > 0) endClip(false);
    _lastBatches = _batches;
    if (_surface) {
        SDL_RenderFlush(_renderer);
        return;
    }
    if (!_pendingSave.empty()) {
        writeFrame(_pendingSave);
        _pendingSave.clear();
    }
    SDL_RenderPresent(_renderer);
}

void SDLRenderer::drawTriangles(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                                int indexCount, const BlendFunc& blend)
{
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    // Inside a stencil with no alpha test the drawn shape counts, not its pixels.
    bool flat = !texture || (_inStencil && _clipLevels[_clipDepth - 1].threshold >= 1.0f);
    Texture2D* tex = flat ? nullptr : texture;
    if (tex != _batchTexture || blend != _batchBlend || flat != _batchFlat) {
        flush();
        _batchTexture = tex;
        _batchBlend = blend;
        _batchFlat = flat;
    }
    int base = static_cast<int>(_xy.size() / 2);
    ClipLevel* stencil = _inStencil ? &_clipLevels[_clipDepth - 1] : nullptr;
    for (int i = 0; i < vertexCount; ++i) {
        const RenderVertex& v = vertices[i];
        const float x = v.pos.x * _scaleX + _offsetX;
        const float y = static_cast<float>(_height) - (v.pos.y * _scaleY + _offsetY);
        _xy.push_back(x);
        _xy.push_back(y);
        if (stencil) {
            if (!stencil->any) {
                stencil->minX = stencil->maxX = x;
                stencil->minY = stencil->maxY = y;
                stencil->any = true;
            }
            stencil->minX = std::min(stencil->minX, x), stencil->maxX = std::max(stencil->maxX, x);
            stencil->minY = std::min(stencil->minY, y), stencil->maxY = std::max(stencil->maxY, y);
        }
        if (flat && _inStencil) {
            _colors.insert(_colors.end(), {255, 255, 255, 255});
        } else {
            _colors.insert(_colors.end(), {v.color.r, v.color.g, v.color.b, v.color.a});
        }
        _uv.push_back(v.u);
        _uv.push_back(v.v);
    }
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) continue;
        _indices.push_back(base + indices[i]);
    }
    // Keep batches bounded so one frame never holds an unbounded vertex list.
    if (_indices.size() > 60000) flush();
}

void SDLRenderer::flush()
{
    if (_indices.empty()) {
        _xy.clear();
        _colors.clear();
        _uv.clear();
        return;
    }
    SDL_Texture* native = nullptr;
    if (_batchTexture) {
        native = _batchTexture->nativeTexture(_renderer);
        if (native) SDL_SetTextureBlendMode(native, sdlBlend(_batchBlend));
    }
    if (!native) SDL_SetRenderDrawBlendMode(_renderer, sdlBlend(_batchBlend));
    if (_batchTexture && !native) {
        // The texture could not be uploaded: draw nothing rather than flat colour.
    } else if (native && !_accelerated) {
        drawGeometryTurningQuads(native);
    } else {
        drawGeometry(native, 0, _indices.size());
    }
    _xy.clear();
    _colors.clear();
    _uv.clear();
    _indices.clear();
}

void SDLRenderer::drawGeometry(SDL_Texture* native, size_t first, size_t count)
{
    if (count == 0) return;
    SDL_RenderGeometryRaw(_renderer, native, _xy.data(), 2 * sizeof(float),
                          reinterpret_cast<const SDL_Color*>(_colors.data()), 4, native ? _uv.data() : nullptr,
                          2 * sizeof(float), static_cast<int>(_xy.size() / 2), _indices.data() + first,
                          static_cast<int>(count), sizeof(int));
    ++_batches;
}

// SDL's software renderer draws two triangles that make an upright rectangle as one copy of the
// texture rectangle between two opposite corners' coordinates. A copy flips but does not turn,
// so a quad whose texture runs sideways (a frame stored rotated in its sheet, a picture turned a
// quarter) came out mirrored; and its triangles, drawn as triangles, sample a texel off here and
// there. Such quads are drawn as a copy turned a quarter, which is exact.
void SDLRenderer::drawGeometryTurningQuads(SDL_Texture* native)
{
    size_t whole = _indices.size() - _indices.size() % 3;
    size_t runStart = 0;
    for (size_t t = 0; t + 6 <= whole;) {
        int corners[4];
        if (!uprightQuad(&_indices[t], corners)) {
            t += 3;
            continue;
        }
        if (isTurnedQuad(corners)) {
            drawGeometry(native, runStart, t - runStart);
            copyTurned(native, corners);
            runStart = t + 6;
        }
        t += 6;
    }
    drawGeometry(native, runStart, _indices.size() - runStart);
}

bool SDLRenderer::uprightQuad(const int* tri, int corners[4]) const
{
    // Two triangles sharing exactly one edge: p and q are the corners off it, s1 and s2 on it.
    int shared[2], n = 0, p = -1, q = -1;
    for (int i = 0; i < 3; ++i) {
        bool inSecond = tri[i] == tri[3] || tri[i] == tri[4] || tri[i] == tri[5];
        if (!inSecond) {
            p = tri[i];
        } else if (n < 2) {
            shared[n++] = tri[i];
        } else {
            return false;
        }
    }
    if (n != 2 || p < 0) return false;
    for (int i = 3; i < 6; ++i) {
        if (tri[i] != shared[0] && tri[i] != shared[1]) q = tri[i];
    }
    if (q < 0) return false;
    corners[0] = p, corners[1] = shared[0], corners[2] = q, corners[3] = shared[1];
    // p and q opposite; each shared corner takes its x from one of them and its y from the other.
    auto x = [&](int v) { return _xy[2 * v]; };
    auto y = [&](int v) { return _xy[2 * v + 1]; };
    if (x(p) == x(q) || y(p) == y(q)) return false;
    bool s0FromP = x(shared[0]) == x(p) && y(shared[0]) == y(q);
    bool s0FromQ = x(shared[0]) == x(q) && y(shared[0]) == y(p);
    bool s1FromP = x(shared[1]) == x(p) && y(shared[1]) == y(q);
    bool s1FromQ = x(shared[1]) == x(q) && y(shared[1]) == y(p);
    return (s0FromP && s1FromQ) || (s0FromQ && s1FromP);
}

bool SDLRenderer::isTurnedQuad(const int corners[4]) const
{
    auto x = [&](int k) { return _xy[2 * k]; };
    auto u = [&](int k) { return _uv[2 * k]; };
    auto v = [&](int k) { return _uv[2 * k + 1]; };
    // Turned a quarter: along the screen's x only v changes, along its y only u.
    for (int i = 0; i < 4; ++i) {
        int a = corners[i], b = corners[(i + 1) % 4];
        bool vertical = x(a) == x(b);
        if (vertical ? (v(a) != v(b) || u(a) == u(b)) : (u(a) != u(b) || v(a) == v(b))) return false;
        // One colour over the quad, or a copy cannot tint it.
        if (std::memcmp(&_colors[4 * a], &_colors[4 * b], 4) != 0) return false;
    }
    return true;
}

void SDLRenderer::copyTurned(SDL_Texture* native, const int corners[4])
{
    auto x = [&](int k) { return _xy[2 * k]; };
    auto y = [&](int k) { return _xy[2 * k + 1]; };
    auto u = [&](int k) { return _uv[2 * k]; };
    auto v = [&](int k) { return _uv[2 * k + 1]; };
    float left = x(corners[0]), top = y(corners[0]), right = left, bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, x(corners[i])), right = std::max(right, x(corners[i]));
        top = std::min(top, y(corners[i])), bottom = std::max(bottom, y(corners[i]));
    }
    int topLeft = -1, down = -1, across = -1; // the top-left corner, the one below it and beside it
    for (int i = 0; i < 4; ++i) {
        int k = corners[i];
        if (x(k) == left) (y(k) == top ? topLeft : down) = k;
        else if (y(k) == top) across = k;
    }
    float tw = static_cast<float>(_batchTexture->getPixelsWide()), th = static_cast<float>(_batchTexture->getPixelsHigh());
    float u0 = std::min(u(topLeft), u(down)) * tw, u1 = std::max(u(topLeft), u(down)) * tw;
    float v0 = std::min(v(topLeft), v(across)) * th, v1 = std::max(v(topLeft), v(across)) * th;
    int sx = static_cast<int>(std::lround(u0)), sy = static_cast<int>(std::lround(v0));
    SDL_Rect src{sx, sy, static_cast<int>(std::lround(u1)) - sx, static_cast<int>(std::lround(v1)) - sy};
    // A quarter clockwise puts the source's top edge down the right side, its u running down.
    int flip = (u(down) > u(topLeft) ? 0 : SDL_FLIP_HORIZONTAL) | (v(across) > v(topLeft) ? SDL_FLIP_VERTICAL : 0);
    float cx = (left + right) / 2, cy = (top + bottom) / 2, w = bottom - top, h = right - left;
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    const unsigned char* c = &_colors[4 * topLeft];
    SDL_SetTextureColorMod(native, c[0], c[1], c[2]);
    SDL_SetTextureAlphaMod(native, c[3]);
    SDL_RenderCopyExF(_renderer, native, &src, &dst, 90.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(native, 255, 255, 255);
    SDL_SetTextureAlphaMod(native, 255);
    ++_batches;
}

bool SDLRenderer::ensureClipLevel(ClipLevel& level)
{
    if (level.mask) return true;
    level.mask = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
    level.content = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
    if (!level.mask || !level.content) {
        log("renderer: clipping needs render targets (%s)", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(level.mask, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(level.content, SDL_BLENDMODE_BLEND);
    return true;
}

bool SDLRenderer::ensureClipResult(ClipLevel& level, int width, int height)
{
    // The composed picture is only as large as the area it covers; it grows when a larger
    // area comes.
    if (level.result && level.resultWidth >= width && level.resultHeight >= height) return true;
    const int w = std::max(width, level.resultWidth), h = std::max(height, level.resultHeight);
    if (level.result) SDL_DestroyTexture(level.result);
    level.result = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    level.resultWidth = level.result ? w : 0;
    level.resultHeight = level.result ? h : 0;
    if (!level.result) {
        log("renderer: clipping needs a %dx%d texture (%s)", w, h, SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(level.result, SDL_BLENDMODE_BLEND);
    return true;
}

SDL_Texture* SDLRenderer::currentTarget() const
{
    return _clipDepth == 0 ? nullptr : _clipLevels[_clipDepth - 1].content;
}

void SDLRenderer::beginClipStencil(float alphaThreshold)
{
    flush();
    if (_clipDepth >= static_cast<int>(_clipLevels.size())) _clipLevels.resize(_clipDepth + 1);
    ClipLevel& level = _clipLevels[_clipDepth];
    ++_clipDepth;
    level.threshold = alphaThreshold;
    level.any = false;
    if (!ensureClipLevel(level)) return;
    SDL_SetRenderTarget(_renderer, level.mask);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    _inStencil = true;
}

void SDLRenderer::beginClipContent()
{
    flush();
    _inStencil = false;
    if (_clipDepth == 0) return;
    ClipLevel& level = _clipLevels[_clipDepth - 1];
    if (!level.content) return;
    SDL_SetRenderTarget(_renderer, level.content);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
}

void SDLRenderer::endClip(bool inverted)
{
    flush();
    _inStencil = false;
    if (_clipDepth == 0) return;
    ClipLevel& level = _clipLevels[_clipDepth - 1];
    --_clipDepth;
    SDL_Texture* outer = currentTarget();
    if (!level.mask || !level.content) {
        SDL_SetRenderTarget(_renderer, outer);
        return;
    }
    // Outside the stencil's span nothing is in the stencil: uninverted, the content there is
    // cut whole and composing it would change no pixel, so only the span (a pixel more on each
    // side for the rasteriser's rounding) is read back and composed.
    SDL_Rect area{0, 0, _width, _height};
    if (!inverted) {
        // A span that is not finite (a degenerate transform) keeps the whole frame.
        const bool finite = std::isfinite(level.minX) && std::isfinite(level.minY) && std::isfinite(level.maxX) &&
                            std::isfinite(level.maxY);
        if (level.any && finite) {
            auto pixel = [](float v, int limit) {
                return static_cast<int>(std::clamp(v, -2.0f, static_cast<float>(limit) + 2.0f));
            };
            const int left = std::max(0, pixel(std::floor(level.minX), _width) - 1);
            const int top = std::max(0, pixel(std::floor(level.minY), _height) - 1);
            const int right = std::min(_width, pixel(std::ceil(level.maxX), _width) + 1);
            const int bottom = std::min(_height, pixel(std::ceil(level.maxY), _height) + 1);
            area = SDL_Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
        } else if (!level.any) {
            area = SDL_Rect{0, 0, 0, 0};
        }
    }
    if (area.w <= 0 || area.h <= 0) {
        SDL_SetRenderTarget(_renderer, outer);
        ++_batches;
        return;
    }
    if (!ensureClipResult(level, area.w, area.h)) {
        SDL_SetRenderTarget(_renderer, outer);
        return;
    }
    size_t bytes = static_cast<size_t>(area.w) * area.h * 4;
    if (bytes > _pixelCapacity) {
        _maskPixels.reset(new unsigned char[bytes]);
        _contentPixels.reset(new unsigned char[bytes]);
        _pixelCapacity = bytes;
    }
    unsigned char* mask = _maskPixels.get();
    unsigned char* content = _contentPixels.get();
    SDL_SetRenderTarget(_renderer, level.mask);
    SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_ABGR8888, mask, area.w * 4);
    SDL_SetRenderTarget(_renderer, level.content);
    SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_ABGR8888, content, area.w * 4);
    // ABGR8888 is r, g, b, a in memory on little-endian machines.
    int cut = level.threshold >= 1.0f ? 0 : static_cast<int>(level.threshold * 255.0f);
    for (size_t i = 0; i < bytes; i += 4) {
        bool inStencil = mask[i + 3] > cut;
        unsigned char* p = &content[i];
        if (inStencil == inverted || p[3] == 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
        } else if (p[3] < 255) {
            // Drawn over transparent black the colours came out multiplied by alpha; undo that
            // so the result blends like the content drawn directly.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::min(255, p[c] * 255 / p[3]));
        }
    }
    const SDL_Rect corner{0, 0, area.w, area.h};
    SDL_UpdateTexture(level.result, &corner, content, area.w * 4);
    SDL_SetRenderTarget(_renderer, outer);
    SDL_RenderCopy(_renderer, level.result, &corner, &area);
    ++_batches;
}

SDL_Surface* SDLRenderer::readFrame()
{
    flush();
    SDL_RenderFlush(_renderer);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(_renderer);
    SDL_SetRenderTarget(_renderer, nullptr);
    int rc = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch);
    SDL_SetRenderTarget(_renderer, target);
    if (rc != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool SDLRenderer::saveFrameAsPNG(const std::string& path)
{
    if (_surface) return writeFrame(path);
    _pendingSave = path;
    return true;
}

bool SDLRenderer::writeFrame(const std::string& path)
{
    SDL_Surface* frame = readFrame();
    if (!frame) {
        log("renderer: cannot read the frame (%s)", SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(frame, path.c_str());
    SDL_FreeSurface(frame);
    if (rc != 0) log("renderer: cannot write %s (%s)", path.c_str(), IMG_GetError());
    return rc == 0;
}

} // namespace cocos2d
