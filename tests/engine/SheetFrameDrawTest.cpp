// Sheet frames as packers store them (trimmed, some turned a quarter clockwise) must draw
// upright at their trim offsets. Every pixel of the test pictures encodes its own place in the
// untrimmed picture, so the drawn frame is decoded pixel by pixel: a frame drawn mirrored,
// turned or shifted shows at once, in the software renderer and in the window's accelerated one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "VirtualDisplay.h"
#include "cocos2d.h"
#include "renderer/SDLRenderer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define QZ_LEAK_CHECKED 1
#endif
#ifdef QZ_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

using namespace cocos2d;

namespace {

// The GL driver keeps some allocations in globals of a library that is unloaded when the video
// system closes, so the leak checker would blame them on the test. The engine's own drawing
// code is leak-checked by the software renderer's test.
struct GLDriverAllocationsIgnored {
#ifdef QZ_LEAK_CHECKED
    GLDriverAllocationsIgnored() { __lsan_disable(); }
    ~GLDriverAllocationsIgnored() { __lsan_enable(); }
#endif
};

const int kW = 320, kH = 240;

struct Picture {
    const char* name;
    int w, h;        // the untrimmed picture
    SDL_Rect trim;   // the part the packer kept (y down)
    bool rotated;    // stored turned a quarter clockwise
    int texX, texY;  // where the kept part lies in the texture
};

// Odd trims and unequal sides, so that a shifted, swapped or mirrored frame cannot look right.
const Picture kPictures[] = {
    {"plain.png", 40, 30, {0, 0, 40, 30}, false, 0, 0},
    {"trimmed.png", 40, 30, {6, 4, 26, 20}, false, 42, 0},
    {"turned.png", 30, 44, {0, 0, 30, 44}, true, 0, 34},
    {"turned_trimmed.png", 36, 48, {5, 9, 22, 30}, true, 46, 34},
};
const int kTexW = 96, kTexH = 66;

// Picture pixel (x, y) of picture i: red and green give the place, blue the picture.
SDL_Color encode(int picture, int x, int y)
{
    return SDL_Color{Uint8(5 * x), Uint8(5 * y), Uint8(60 + 60 * picture), 255};
}

std::string num(float v)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// How the sheet's property list spells the frames.
enum class Dialect { Format2, Format3, Format3StoredSize };

std::string sheetText(Dialect dialect)
{
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const Picture& p : kPictures) {
        const SDL_Rect& t = p.trim;
        // The kept part's centre relative to the picture's centre, y up.
        std::string offset = "{" + num(t.x + t.w / 2.0f - p.w / 2.0f) + "," + num(p.h / 2.0f - (t.y + t.h / 2.0f)) + "}";
        std::string source = "{" + std::to_string(p.w) + "," + std::to_string(p.h) + "}";
        std::string origin = "{" + std::to_string(p.texX) + "," + std::to_string(p.texY) + "}";
        std::string size = "{" + std::to_string(t.w) + "," + std::to_string(t.h) + "}";
        std::string stored = p.rotated ? "{" + std::to_string(t.h) + "," + std::to_string(t.w) + "}" : size;
        std::string rotated = p.rotated ? "<true/>" : "<false/>";
        x << "<key>" << p.name << "</key><dict>";
        if (dialect == Dialect::Format2) {
            x << "<key>frame</key><string>{" << origin << "," << size << "}</string>"
              << "<key>offset</key><string>" << offset << "</string><key>rotated</key>" << rotated
              << "<key>sourceSize</key><string>" << source << "</string>";
        } else {
            std::string rect = dialect == Dialect::Format3 ? size : stored;
            x << "<key>aliases</key><array/><key>spriteOffset</key><string>" << offset << "</string>"
              << "<key>spriteSize</key><string>" << size << "</string>"
              << "<key>spriteSourceSize</key><string>" << source << "</string>"
              << "<key>textureRect</key><string>{" << origin << "," << rect << "}</string>"
              << "<key>textureRotated</key>" << rotated;
        }
        x << "</dict>";
    }
    x << "</dict><key>metadata</key><dict><key>format</key><integer>" << (dialect == Dialect::Format2 ? 2 : 3)
      << "</integer><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
    return x.str();
}

// The texture: each kept part where the sheet says, turned where it says; the rest an opaque
// colour no picture has, so a frame that reads beside its rectangle shows it.
bool writeSheet(const std::string& folder, Dialect dialect)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kTexW, kTexH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    for (int i = 0; i < 4; ++i) {
        const Picture& p = kPictures[i];
        for (int y = 0; y < p.trim.h; ++y) {
            for (int x = 0; x < p.trim.w; ++x) {
                int tx = p.rotated ? p.texX + (p.trim.h - 1 - y) : p.texX + x;
                int ty = p.rotated ? p.texY + x : p.texY + y;
                SDL_Color c = encode(i, p.trim.x + x, p.trim.y + y);
                auto* px = static_cast<Uint8*>(s->pixels) + ty * s->pitch + tx * 4;
                px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
            }
        }
    }
    bool ok = IMG_SavePNG(s, (folder + "sheet.png").c_str()) == 0;
    SDL_FreeSurface(s);
    std::ofstream(folder + "sheet.plist") << sheetText(dialect);
    return ok;
}

struct Shown {
    int picture;
    bool flipX, flipY;
    float scaleX; // -1: mirrored by the node's transform instead of a flip
};
const Shown kShown[] = {
    {0, false, false, 1}, {1, false, false, 1}, {2, false, false, 1}, {3, false, false, 1},
    {1, true, true, 1},   {2, true, false, 1},  {3, true, false, 1},  {3, false, true, 1},
    {3, true, true, 1},   {3, false, false, -1},
};

// Centre of shown frame i in the frame (design units, y up): five to a row.
Vec2 centreOf(int i) { return Vec2(32.0f + 64.0f * (i % 5), i < 5 ? 180.0f : 70.0f); }

Scene* sceneOfFrames(const std::string& plist)
{
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    Scene* scene = Scene::create();
    for (int i = 0; i < int(std::size(kShown)); ++i) {
        const Shown& s = kShown[i];
        Sprite* sprite = Sprite::createWithSpriteFrameName(kPictures[s.picture].name);
        if (!sprite) continue; // the check below reports the frame as missing
        sprite->setFlippedX(s.flipX);
        sprite->setFlippedY(s.flipY);
        sprite->setScaleX(s.scaleX);
        sprite->setPosition(centreOf(i));
        scene->addChild(sprite);
    }
    return scene;
}

// One frame drawn and read back before it is shown (a window's picture is gone after that).
SDL_Surface* drawOnce(SDLRenderer* renderer, Scene* scene)
{
    renderer->beginFrame();
    scene->visit(renderer, AffineTransform::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    SDL_Surface* frame = renderer->readFrame();
    renderer->endFrame();
    return frame;
}

SDL_Color pixelAt(SDL_Surface* f, int x, int y)
{
    const auto* p = static_cast<const Uint8*>(f->pixels) + y * f->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

// Every pixel of the frame against what an upright frame at its trim offset gives: inside a
// shown frame's box the encoded picture pixel (or the clear colour where it was trimmed away),
// black everywhere else. Returns one line per wrong frame, empty when all are right.
std::string wrongFrames(SDL_Surface* frame)
{
    if (!frame || frame->w != kW || frame->h != kH) return "no frame could be read";
    std::string report;
    std::vector<bool> covered(size_t(kW) * kH, false);
    for (int i = 0; i < int(std::size(kShown)); ++i) {
        const Shown& s = kShown[i];
        const Picture& p = kPictures[s.picture];
        bool mirrorX = s.flipX != (s.scaleX < 0);
        Vec2 c = centreOf(i);
        int left = int(c.x) - p.w / 2, top = kH - (int(c.y) + p.h / 2);
        int wrong = 0;
        std::string first;
        for (int dy = 0; dy < p.h; ++dy) {
            for (int dx = 0; dx < p.w; ++dx) {
                int x = mirrorX ? p.w - 1 - dx : dx, y = s.flipY ? p.h - 1 - dy : dy;
                bool kept = x >= p.trim.x && x < p.trim.x + p.trim.w && y >= p.trim.y && y < p.trim.y + p.trim.h;
                SDL_Color want = kept ? encode(s.picture, x, y) : SDL_Color{0, 0, 0, 255};
                SDL_Color got = pixelAt(frame, left + dx, top + dy);
                covered[size_t(top + dy) * kW + left + dx] = true;
                if (got.r == want.r && got.g == want.g && got.b == want.b) continue;
                if (wrong++ == 0) {
                    char b[160];
                    std::snprintf(b, sizeof b, "at (%d,%d) of the box wants picture pixel (%d,%d), got %s (%d,%d) blue %d",
                                  dx, dy, x, y, got.r % 5 || got.g % 5 ? "colour" : "pixel", got.r / 5, got.g / 5, got.b);
                    first = b;
                }
            }
        }
        if (wrong) {
            report += std::string(p.name) + (s.flipX ? " flipX" : "") + (s.flipY ? " flipY" : "") +
                      (s.scaleX < 0 ? " scaleX -1" : "") + ": " + std::to_string(wrong) + " wrong pixels, first " +
                      first + "\n";
        }
    }
    int stray = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            SDL_Color got = pixelAt(frame, x, y);
            if (!covered[size_t(y) * kW + x] && (got.r || got.g || got.b)) ++stray;
        }
    }
    if (stray) report += std::to_string(stray) + " pixels drawn outside every frame's box\n";
    return report;
}

const struct {
    const char* name;
    Dialect dialect;
} kDialects[] = {
    {"format 2", Dialect::Format2},
    {"format 3", Dialect::Format3},
    {"format 3, rotated sizes as stored", Dialect::Format3StoredSize},
};

struct SheetFrameDrawTest : ::testing::Test {
    TempFolder folder;
    void TearDown() override
    {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
    // Empty when the frames were drawn in a window and checked; else why they could not be.
    std::string drawInAcceleratedWindow()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver || std::strcmp(driver, "x11") != 0)
            return std::string("video already set up with driver ") + (driver ? driver : "none");
        SDL_Window* window = SDL_CreateWindow("frames", 0, 0, kW, kH, 0);
        if (!window) return std::string("no window: ") + SDL_GetError();
        std::string why;
        auto renderer = SDLRenderer::createForWindow(window, true);
        if (!renderer || !renderer->isAccelerated()) {
            why = std::string("no accelerated renderer: ") + SDL_GetError();
        } else if (renderer->getOutputWidth() != kW || renderer->getOutputHeight() != kH) {
            ADD_FAILURE() << "window drawn at " << renderer->getOutputWidth() << "x" << renderer->getOutputHeight();
        } else {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(renderer->getSDLRenderer(), &info);
            std::printf("accelerated renderer: %s\n", info.name ? info.name : "?");
            expectUprightFrames(renderer.get());
        }
        renderer.reset();
        SDL_DestroyWindow(window);
        return why;
    }
    // Draws every dialect's frames with the renderer and checks them.
    void expectUprightFrames(SDLRenderer* renderer)
    {
        for (const auto& d : kDialects) {
            ASSERT_TRUE(writeSheet(folder.path(), d.dialect)) << d.name;
            Scene* scene = sceneOfFrames(folder.path() + "sheet.plist");
            SDL_Surface* frame = drawOnce(renderer, scene);
            EXPECT_EQ(wrongFrames(frame), "") << d.name;
            if (frame) SDL_FreeSurface(frame);
            SpriteFrameCache::getInstance()->removeSpriteFrames();
            TextureCache::getInstance()->removeAllTextures();
        }
    }
};

} // namespace

TEST_F(SheetFrameDrawTest, RotatedAndTrimmedFramesDrawUprightInTheSoftwareRenderer)
{
    auto renderer = SDLRenderer::createHeadless(kW, kH);
    ASSERT_NE(renderer, nullptr);
    expectUprightFrames(renderer.get());
}

TEST_F(SheetFrameDrawTest, RotatedAndTrimmedFramesDrawUprightInTheAcceleratedRenderer)
{
    VirtualDisplay display(kW, kH);
    if (!display.started()) GTEST_SKIP() << "no virtual display: " << display.failure();
    // This test runs in a process of its own (ctest), so it may choose the video driver.
    ::setenv("DISPLAY", display.name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    [[maybe_unused]] GLDriverAllocationsIgnored ignored;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "SDL cannot open the virtual display: " << SDL_GetError();
    std::string why = drawInAcceleratedWindow();
    // The window and its renderer are gone; the video system goes before its display.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!why.empty()) GTEST_SKIP() << why;
}
