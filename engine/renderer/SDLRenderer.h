// The drawing back ends over SDL's 2D renderer: headless (a software renderer drawing into a
// surface, no display needed; snapshot tests) and windowed (accelerated when the driver
// offers it). Both draw affine textured triangles through SDL_RenderGeometry, batch
// consecutive draws that share a texture and blending, and can save the frame as a PNG.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "renderer/BlendFunc.h"
#include "renderer/RenderVertex.h"
#include "renderer/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace cocos2d {

class Texture2D;

class SDLRenderer : public Renderer {
public:
    // Draws into a width x height surface with SDL's software renderer.
    static std::unique_ptr<SDLRenderer> createHeadless(int width, int height);
    // Draws into the window's renderer: accelerated when possible, else SDL's software one.
    static std::unique_ptr<SDLRenderer> createForWindow(SDL_Window* window, bool accelerated = true);
    ~SDLRenderer() override;

    void beginFrame() override;
    void endFrame() override;

    void drawTriangles(Texture2D* texture, const RenderVertex* vertices, int vertexCount, const int* indices,
                       int indexCount, const BlendFunc& blend) override;
    void beginClipStencil(float alphaThreshold) override;
    void beginClipContent() override;
    void endClip(bool inverted) override;
    // Headless: writes the frame drawn last. Windowed: the window's picture is only readable
    // before it is shown, so the next frame is written when it ends (true means scheduled).
    bool saveFrameAsPNG(const std::string& path) override;

    // Design units -> output pixels: out = design * scale + offset (y measured upwards).
    void setDesignTransform(float scaleX, float scaleY, float offsetX, float offsetY);
    // Only the design rectangle (0, 0)-(width, height), placed by the transform, is drawn on: what
    // lies beyond it stays off the bars of a letterboxed window. Zero draws everywhere.
    void setDesignClip(float width, float height);
    void setClearColor(unsigned char r, unsigned char g, unsigned char b) { _clear[0] = r, _clear[1] = g, _clear[2] = b; }
    int getOutputWidth() const { return _width; }
    int getOutputHeight() const { return _height; }
    bool isAccelerated() const { return _accelerated; }
    // Called when the window changed size.
    void updateOutputSize();
    // The current frame as an RGBA32 surface (caller frees); null on failure.
    SDL_Surface* readFrame();
    SDL_Renderer* getSDLRenderer() const { return _renderer; }
    // Draw calls handed to SDL in the last frame (after batching).
    int getLastFrameBatches() const { return _lastBatches; }

private:
    struct ClipLevel {
        SDL_Texture* mask = nullptr;
        SDL_Texture* content = nullptr;
        SDL_Texture* result = nullptr; // made on first use, the size of the composed area
        int resultWidth = 0, resultHeight = 0;
        // Output pixels the stencil's vertices span (any: it drew something): only there can
        // the content show, so only there is it read back and composed.
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        float threshold = 1.0f;
    };

    SDLRenderer() = default;
    bool writeFrame(const std::string& path);
    void flush();
    void drawGeometry(SDL_Texture* native, size_t first, size_t count);
    void drawGeometryTurningQuads(SDL_Texture* native);
    // Whether six indices make two triangles forming an upright rectangle on the output; its
    // corners in order round it.
    bool uprightQuad(const int* tri, int corners[4]) const;
    // Whether the quad's texture runs sideways (turned a quarter) in one colour; such a quad is
    // drawn by copyTurned.
    bool isTurnedQuad(const int corners[4]) const;
    void copyTurned(SDL_Texture* native, const int corners[4]);
    SDL_Texture* currentTarget() const;
    bool ensureClipLevel(ClipLevel& level);
    bool ensureClipResult(ClipLevel& level, int width, int height);
    void destroyClipLevels();

    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr; // headless frame
    bool _accelerated = false;
    int _width = 0, _height = 0;
    float _scaleX = 1, _scaleY = 1, _offsetX = 0, _offsetY = 0;
    float _clipWidth = 0, _clipHeight = 0;
    unsigned char _clear[3] = {0, 0, 0};

    // The batch being collected.
    Texture2D* _batchTexture = nullptr;
    BlendFunc _batchBlend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool _batchFlat = false;
    std::vector<float> _xy;
    std::vector<unsigned char> _colors; // r, g, b, a per vertex
    std::vector<float> _uv;
    std::vector<int> _indices;
    int _batches = 0;
    int _lastBatches = 0;

    std::vector<ClipLevel> _clipLevels; // reused from frame to frame
    int _clipDepth = 0;
    bool _inStencil = false;
    // Read-back buffers of a clip, written whole before they are read: never zero-filled.
    std::unique_ptr<unsigned char[]> _maskPixels, _contentPixels;
    size_t _pixelCapacity = 0;
    // The headless frame's pixels (calloc: zero pages without a fill of their own).
    void* _surfacePixels = nullptr;
    std::string _pendingSave;
};

} // namespace cocos2d
