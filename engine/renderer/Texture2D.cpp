/*
 * Keeps a decoded image as an RGBA32 surface in CPU memory and makes an uploaded copy on demand.
 * Loading runs from file to bytes to initWithSurface, which swaps the pixels in and drops the
 * upload made from the old ones, so the next nativeTexture call uploads again. A texture holds one
 * upload at a time, tied to the renderer that made it. A shared set of living textures lets
 * forgetRenderer reach those uploads before their renderer goes.
 */
#include "renderer/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <unordered_set>

#include "base/Log.h"
#include "platform/FileUtils.h"

namespace cocos2d {

namespace {
std::unordered_set<Texture2D*>& liveTextures()
{
    static std::unordered_set<Texture2D*> s;
    return s;
}

// Images larger than this are refused: a hostile file must not make us allocate gigabytes.
const int kMaxSide = 8192;
} // namespace

Texture2D::Texture2D() { liveTextures().insert(this); }

Texture2D::~Texture2D()
{
    liveTextures().erase(this);
    dropNative();
    if (_surface) SDL_FreeSurface(_surface);
}

bool Texture2D::initWithImageFile(const std::string& path)
{
    Data data = FileUtils::getInstance()->getDataFromFile(path);
    if (data.isNull() || data.getSize() == 0) {
        log("texture %s: file not found", path.c_str());
        return false;
    }
    _path = FileUtils::getInstance()->fullPathForFilename(path);
    return initWithData(data.getBytes(), static_cast<size_t>(data.getSize()), path);
}

bool Texture2D::initWithData(const unsigned char* bytes, size_t size, const std::string& nameForLog)
{
    if (!bytes || size == 0) {
        log("texture %s: no data", nameForLog.c_str());
        return false;
    }
    // A PNG header announcing a huge image is refused before the decoder allocates for it.
    static const unsigned char kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Width and height sit big-endian at bytes 16 to 23, hence the minimum of 24. Bytes 00 00 20
    // 00 give 8192, which passes; 00 00 20 01 give 8193, which is refused.
    if (size >= 24 && std::memcmp(bytes, kPngSig, 8) == 0) {
        uint32_t w = (uint32_t(bytes[16]) << 24) | (uint32_t(bytes[17]) << 16) | (uint32_t(bytes[18]) << 8) | bytes[19];
        uint32_t h = (uint32_t(bytes[20]) << 24) | (uint32_t(bytes[21]) << 16) | (uint32_t(bytes[22]) << 8) | bytes[23];
        if (w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide)) {
            log("texture %s: refused size %ux%u", nameForLog.c_str(), w, h);
            return false;
        }
    }
    // SDL_RWFromConstMem takes its length as an int, so a larger size would not survive the cast.
    if (size > 0x7fffffff) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The 1 makes SDL_image close rw, whether or not decoding succeeds.
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        log("texture %s: cannot decode (%s)", nameForLog.c_str(), IMG_GetError());
        return false;
    }
    return initWithSurface(s);
}

// Owns the surface from the call on: refusal and failed conversion free it too. The current pixels
// are replaced only after both have passed, so a failure leaves the texture as it was.
bool Texture2D::initWithSurface(SDL_Surface* surface)
{
    if (!surface) return false;
    if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxSide || surface->h > kMaxSide) {
        log("texture %s: refused size %dx%d", _path.c_str(), surface->w, surface->h);
        SDL_FreeSurface(surface);
        return false;
    }
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return false;
    }
    dropNative();
    if (_surface) SDL_FreeSurface(_surface);
    _surface = rgba;
    _width = rgba->w;
    _height = rgba->h;
    _contentSize = Size(static_cast<float>(_width), static_cast<float>(_height));
    return true;
}

// Null empties the texture: no pixels, size zero, and nativeTexture then returns null.
void Texture2D::updateWithSurface(SDL_Surface* surface)
{
    if (!surface) {
        dropNative();
        if (_surface) SDL_FreeSurface(_surface);
        _surface = nullptr;
        _width = _height = 0;
        _contentSize = Size::ZERO;
        return;
    }
    initWithSurface(surface);
}

uint8_t Texture2D::alphaAt(int x, int y) const
{
    if (!_surface || x < 0 || y < 0 || x >= _width || y >= _height) return 0;
    // Rows are pitch bytes apart, which may exceed width * 4. With a pitch of 16, pixel (2, 1) has
    // its alpha at 16 + 8 + 3 = 27.
    return static_cast<const uint8_t*>(_surface->pixels)[y * _surface->pitch + x * 4 + 3];
}

SDL_Texture* Texture2D::nativeTexture(SDL_Renderer* renderer)
{
    if (!_surface || !renderer) return nullptr;
    if (_native && _nativeOwner == renderer) return _native;
    // Asking with a different renderer destroys the previous one's copy, since an SDL texture
    // works only with its own renderer.
    dropNative();
    _native = SDL_CreateTextureFromSurface(renderer, _surface);
    if (!_native) {
        log("texture %s: cannot upload (%s)", _path.c_str(), SDL_GetError());
        return nullptr;
    }
    _nativeOwner = renderer;
    SDL_SetTextureBlendMode(_native, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(_native, _smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return _native;
}

void Texture2D::dropNative()
{
    if (_native) SDL_DestroyTexture(_native);
    _native = nullptr;
    _nativeOwner = nullptr;
}

// Must run while the renderer still exists: SDL_DestroyRenderer frees its textures, and a pointer
// kept past that would be destroyed twice.
void Texture2D::forgetRenderer(SDL_Renderer* renderer)
{
    for (Texture2D* t : liveTextures()) {
        if (t->_nativeOwner == renderer) t->dropNative();
    }
}

} // namespace cocos2d
