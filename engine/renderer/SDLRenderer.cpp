#include "renderer/SDLRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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
    r->_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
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

void SDLRenderer::beginFrame()
{
    _batches = 0;
    _clipDepth = 0;
    _inStencil = false;
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, _clear[0], _clear[1], _clear[2], 255);
    SDL_RenderClear(_renderer);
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
    for (int i = 0; i < vertexCount; ++i) {
        const RenderVertex& v = vertices[i];
        _xy.push_back(v.pos.x * _scaleX + _offsetX);
        _xy.push_back(static_cast<float>(_height) - (v.pos.y * _scaleY + _offsetY));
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
    } else {
        SDL_RenderGeometryRaw(_renderer, native, _xy.data(), 2 * sizeof(float),
                              reinterpret_cast<const SDL_Color*>(_colors.data()), 4, native ? _uv.data() : nullptr,
                              2 * sizeof(float), static_cast<int>(_xy.size() / 2), _indices.data(),
                              static_cast<int>(_indices.size()), sizeof(int));
        ++_batches;
    }
    _xy.clear();
    _colors.clear();
    _uv.clear();
    _indices.clear();
}

bool SDLRenderer::ensureClipLevel(ClipLevel& level)
{
    if (level.mask) return true;
    level.mask = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
    level.content = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, _width, _height);
    level.result = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, _width, _height);
    if (!level.mask || !level.content || !level.result) {
        log("renderer: clipping needs render targets (%s)", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(level.mask, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(level.content, SDL_BLENDMODE_BLEND);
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
    if (!level.mask || !level.content || !level.result) {
        SDL_SetRenderTarget(_renderer, outer);
        return;
    }
    size_t bytes = static_cast<size_t>(_width) * _height * 4;
    _maskPixels.resize(bytes);
    _contentPixels.resize(bytes);
    SDL_SetRenderTarget(_renderer, level.mask);
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, _maskPixels.data(), _width * 4);
    SDL_SetRenderTarget(_renderer, level.content);
    SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, _contentPixels.data(), _width * 4);
    // ABGR8888 is r, g, b, a in memory on little-endian machines.
    int cut = level.threshold >= 1.0f ? 0 : static_cast<int>(level.threshold * 255.0f);
    for (size_t i = 0; i < bytes; i += 4) {
        bool inStencil = _maskPixels[i + 3] > cut;
        unsigned char* p = &_contentPixels[i];
        if (inStencil == inverted || p[3] == 0) {
            p[0] = p[1] = p[2] = p[3] = 0;
        } else if (p[3] < 255) {
            // Drawn over transparent black the colours came out multiplied by alpha; undo that
            // so the result blends like the content drawn directly.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::min(255, p[c] * 255 / p[3]));
        }
    }
    SDL_UpdateTexture(level.result, nullptr, _contentPixels.data(), _width * 4);
    SDL_SetRenderTarget(_renderer, outer);
    SDL_RenderCopy(_renderer, level.result, nullptr, nullptr);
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
