// A decoded image in memory (RGBA), drawable by any of the renderer's back ends.
// The pixels stay on the CPU side so that sizes, hit tests and headless snapshots work without
// a display; a back end uploads them on first draw and keeps its copy until the pixels change.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "math/Size.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace cocos2d {

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // PNG or JPEG through SDL_image. False (and a log line) when the file is missing or the
    // bytes are not an image.
    bool initWithImageFile(const std::string& path);
    bool initWithData(const unsigned char* bytes, size_t size, const std::string& nameForLog = "");
    // Takes ownership of the surface (converted to RGBA32).
    bool initWithSurface(SDL_Surface* surface);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    const Size& getContentSize() const { return _contentSize; }
    Size getContentSizeInPixels() const { return _contentSize; }
    bool hasPremultipliedAlpha() const { return false; }
    void setAntiAliasTexParameters() { _smooth = true; }
    void setAliasTexParameters() { _smooth = false; }
    bool isSmooth() const { return _smooth; }
    const std::string& getPath() const { return _path; }

    // RGBA32 pixels (row pitch = getPitch()), or null for an empty texture.
    SDL_Surface* getSurface() const { return _surface; }
    // Replaces the pixels (labels re-rendering their text); back ends re-upload.
    void updateWithSurface(SDL_Surface* surface);
    // Alpha of the pixel at (x, y) from the top-left, 0 outside.
    uint8_t alphaAt(int x, int y) const;

    // The back end's uploaded copy for the given SDL renderer, created on first use.
    SDL_Texture* nativeTexture(SDL_Renderer* renderer);
    // Drops every texture's uploaded copy made for this renderer (before it is destroyed).
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    void dropNative();

    SDL_Surface* _surface = nullptr;
    int _width = 0;
    int _height = 0;
    Size _contentSize;
    bool _smooth = true;
    std::string _path;
    SDL_Texture* _native = nullptr;
    SDL_Renderer* _nativeOwner = nullptr;
};

} // namespace cocos2d
