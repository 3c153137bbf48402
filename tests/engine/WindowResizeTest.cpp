// A window resized to any size shows the whole design, scaled by one factor and centred between
// bars, and a tap lands on what is drawn under it: a button of the scene, a popup's button and
// the message box's. The test finds each button by its colour in the drawn frame (not from the
// view's arithmetic) and clicks there, under SDL's dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "SnapshotCompare.h"
#include "cocos2d.h"
#include "platform/MessageBoxLayer.h"
#include "renderer/SDLRenderer.h"

using namespace cocos2d;

namespace {

const Size kDesign(1136, 640);

// A flat button of one colour that counts taps begun and ended on it, as the game's buttons do.
class TapTarget : public LayerColor {
public:
    static TapTarget* create(const Color4B& colour, const Rect& rect)
    {
        auto* t = new TapTarget();
        t->initWithColor(colour, rect.size.width, rect.size.height);
        t->setPosition(rect.origin);
        t->autorelease();
        return t;
    }
    void onEnter() override
    {
        LayerColor::onEnter();
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [this](Touch* t, Event*) { return hit(t); };
        l->onTouchEnded = [this](Touch* t, Event*) { taps += hit(t) ? 1 : 0; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
    }
    int taps = 0;

private:
    bool hit(Touch* t) const
    {
        return Rect(Vec2::ZERO, getContentSize()).containsPoint(convertToNodeSpace(t->getLocation()));
    }
};

// A popup over the scene that takes every touch, with one button.
class Popup : public Layer {
public:
    static Popup* create(TapTarget* button)
    {
        auto* p = new Popup();
        p->init();
        p->addChild(LayerColor::create(Color4B(0, 200, 200, 255), 500, 300));
        p->getChildren().back()->setPosition(Vec2(600, 20));
        p->addChild(button);
        p->autorelease();
        return p;
    }
    void onEnter() override
    {
        Layer::onEnter();
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(true);
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
    }
};

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive pixels; empty when right < left
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    float cx() const { return (left + right) / 2.0f; }
    float cy() const { return (top + bottom) / 2.0f; }
};

// Where the frame shows one exact colour.
Box findColour(SDL_Surface* frame, Uint8 r, Uint8 g, Uint8 b)
{
    Box box{frame->w, frame->h, -1, -1};
    SDL_LockSurface(frame);
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            Uint32 px = 0;
            std::memcpy(&px, static_cast<Uint8*>(frame->pixels) + y * frame->pitch + x * 4, 4);
            Uint8 pr, pg, pb, pa;
            SDL_GetRGBA(px, frame->format, &pr, &pg, &pb, &pa);
            if (pr != r || pg != g || pb != b) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    SDL_UnlockSurface(frame);
    return box;
}

class WindowResizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance()->reset();
        _view = GLViewImpl::createWithRect("resize", Rect(Vec2::ZERO, kDesign), 1.0f, true);
        if (!_view) GTEST_SKIP() << "no SDL window can be opened here";
        _view->retain();
        _view->setDesignResolutionSize(kDesign.width, kDesign.height);
        Director::getInstance()->setOpenGLView(_view);
        Director::getInstance()->setRenderer(_view->getRenderer());

        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 90, 0, 255), kDesign.width, kDesign.height));
        // Beyond the design: must not show on the bars.
        scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 300, 300));
        scene->getChildren().back()->setPosition(Vec2(kDesign.width, 0));
        _sceneButton = TapTarget::create(Color4B(255, 0, 255, 255), Rect(40, 500, 160, 80));
        scene->addChild(_sceneButton);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop();
        _scene = scene;
    }

    void TearDown() override
    {
        if (!_view) return;
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->setOpenGLView(nullptr);
        _view->release();
    }

    void resize(int w, int h)
    {
        SDL_SetWindowSize(_view->getWindow(), w, h);
        _view->pollEvents();
    }

    // The next frame as drawn (caller frees).
    SDL_Surface* drawFrame()
    {
        // Tests of this file run side by side: each process writes a file of its own.
        std::string path = ::testing::TempDir() + "/resize_frame_" + std::to_string(::getpid()) + ".png";
        EXPECT_TRUE(Director::getInstance()->saveFrameAsPNG(path));
        Director::getInstance()->mainLoop();
        SDL_Surface* png = IMG_Load(path.c_str());
        std::remove(path.c_str());
        if (!png) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(png);
        return rgba;
    }

    // A left click at a window point.
    void click(float x, float y)
    {
        Uint32 id = SDL_GetWindowID(_view->getWindow());
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
            SDL_PushEvent(&e);
        }
        _view->pollEvents();
    }

    // Output pixels per window point.
    float pixelRatio(SDL_Surface* frame) const { return frame->w / _view->getFrameSize().width; }

    GLViewImpl* _view = nullptr;
    Scene* _scene = nullptr;
    TapTarget* _sceneButton = nullptr;
};

} // namespace

TEST_F(WindowResizeTest, EverySizeShowsTheWholeDesignLetterboxedAndTapsLandOnWhatIsDrawn)
{
    struct SizeCase {
        int w, h;
    };
    const SizeCase sizes[] = {{1136, 640}, {568, 320}, {1334, 750}, {800, 800}, {1600, 600}, {333, 517}};
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        resize(c.w, c.h);
        EXPECT_EQ(Director::getInstance()->getWinSize(), kDesign) << "the scene keeps its layout";
        SDL_Surface* frame = drawFrame();
        ASSERT_NE(frame, nullptr);
        const float ratio = pixelRatio(frame);

        // The design fills one side of the window, keeps its aspect and sits in the middle.
        Box design = findColour(frame, 0, 90, 0);
        ASSERT_FALSE(design.empty());
        // The buttons cut into the green; the extent is what counts.
        EXPECT_TRUE(design.width() >= frame->w - 1 || design.height() >= frame->h - 1)
            << design.width() << "x" << design.height();
        EXPECT_NEAR(float(design.width()) / design.height(), kDesign.width / kDesign.height, 0.02f);
        EXPECT_NEAR(design.left, frame->w - 1 - design.right, 1.0f);
        EXPECT_NEAR(design.top, frame->h - 1 - design.bottom, 1.0f);
        Box beyond = findColour(frame, 255, 0, 0);
        EXPECT_TRUE(beyond.empty()) << "what lies beyond the design stays off the bars: " << beyond.left << ","
                                    << beyond.top << " " << beyond.width() << "x" << beyond.height() << " green "
                                    << design.left << "," << design.top << " " << design.width() << "x"
                                    << design.height();

        // A tap on the scene's button where it is drawn, and one just beside it.
        Box button = findColour(frame, 255, 0, 255);
        ASSERT_FALSE(button.empty());
        const int before = _sceneButton->taps;
        click(button.cx() / ratio, button.cy() / ratio);
        EXPECT_EQ(_sceneButton->taps, before + 1);
        click((button.right + 4) / ratio, button.cy() / ratio);
        EXPECT_EQ(_sceneButton->taps, before + 1) << "beside the button";
        SDL_FreeSurface(frame);

        // A popup's button.
        TapTarget* popupButton = TapTarget::create(Color4B(255, 255, 0, 255), Rect(900, 60, 180, 80));
        Popup* popup = Popup::create(popupButton);
        _scene->addChild(popup, 10);
        frame = drawFrame();
        ASSERT_NE(frame, nullptr);
        Box yellow = findColour(frame, 255, 255, 0);
        ASSERT_FALSE(yellow.empty());
        click(yellow.cx() / ratio, yellow.cy() / ratio);
        EXPECT_EQ(popupButton->taps, 1);
        click(button.cx() / ratio, button.cy() / ratio);
        EXPECT_EQ(_sceneButton->taps, before + 1) << "the popup holds the touches under it";
        popup->removeFromParent();
        SDL_FreeSurface(frame);

        // The message box's OK button, over everything.
        MessageBox("密码错误", "");
        ASSERT_NE(MessageBoxLayer::current(), nullptr);
        frame = drawFrame();
        ASSERT_NE(frame, nullptr);
        Box ok = findColour(frame, 70, 130, 200);
        ASSERT_FALSE(ok.empty());
        click(button.cx() / ratio, button.cy() / ratio);
        EXPECT_EQ(_sceneButton->taps, before + 1) << "the box holds every touch";
        EXPECT_NE(MessageBoxLayer::current(), nullptr);
        click(ok.cx() / ratio, ok.cy() / ratio);
        EXPECT_EQ(MessageBoxLayer::current(), nullptr) << "OK closes the box";
        SDL_FreeSurface(frame);
        Director::getInstance()->mainLoop();
    }
    clearMessageBoxCalls();
}

TEST_F(WindowResizeTest, AnOddSizeDrawsTheSnapshot)
{
    resize(333, 517);
    _scene->addChild(Popup::create(TapTarget::create(Color4B(255, 255, 0, 255), Rect(900, 60, 180, 80))), 10);
    MessageBox("密码错误", "");
    SDL_Surface* frame = drawFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->w, 333);
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR) + "/snapshots/window_resized.png");
    EXPECT_TRUE(r.match) << r.report;
    SDL_FreeSurface(frame);
    clearMessageBoxCalls();
}
