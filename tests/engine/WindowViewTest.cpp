// The window view under SDL's dummy video driver: a real SDL window without a screen, fed
// with synthetic input events.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include <vector>

#include "cocos2d.h"
#include "renderer/SDLRenderer.h"

using namespace cocos2d;

namespace {

// Feeds synthetic SDL events to a real GLViewImpl window and checks what comes out on the game's
// side: menu clicks, touch counts, the window size, application callbacks and a saved frame.
// SDL_PushEvent only queues an event; it takes effect when pollEvents runs, so each check follows
// a poll. The first test takes one view through mouse, resize, finger and saving steps that share
// the Director, while the second makes a new view for each case. The application object is never
// passed to the view, yet its callbacks are expected, so it has to exist before the events are
// polled.
class ResizeApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationScreenSizeChanged(int w, int h) override { sizes.push_back(Size(float(w), float(h))); }
    std::vector<Size> sizes;
};

// Fills the union member that belongs to the type: motion for a move, button for anything else.
// SDL copies the event into its queue, so the local may go out of scope at once.
void push(Uint32 type, int x, int y, Uint32 windowId)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = windowId;
        e.motion.x = x;
        e.motion.y = y;
        // Every move claims a held left button, even the stray one sent after the release.
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

} // namespace

TEST(WindowViewTest, MouseActsAsOneFingerAndResizeReachesTheApplication)
{
    ResizeApp app;
    Director::getInstance()->reset();
    GLViewImpl* view = GLViewImpl::createWithRect("test", Rect(0, 0, 400, 300), 1.0f, true);
    // Skipping here leaves before the Director has been given a view or a renderer, so there is
    // nothing to undo.
    if (!view) GTEST_SKIP() << "no SDL window can be opened here";
    // The test's own reference, given back by release() at the end, keeps the view alive through
    // the frames in between.
    view->retain();
    Director::getInstance()->setOpenGLView(view);
    Director::getInstance()->setRenderer(view->getRenderer());
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(400, 300));

    int calls = 0;
    auto* item = MenuItemImage::create("engine_test/button_normal.png", "engine_test/button_selected.png",
                                       [&](Ref*) { ++calls; });
    Scene* scene = Scene::create();
    scene->addChild(Menu::create(item, nullptr)); // at the window centre
    Director::getInstance()->runWithScene(scene);
    // One frame makes the scene the running one, so the menu is in place before the input arrives.
    Director::getInstance()->mainLoop();

    Uint32 id = SDL_GetWindowID(view->getWindow());
    // The press at 200, 150 is half of 400 x 300, where the menu item sits. The drag to 205, 152
    // is short enough to end on the button, so the release fires the callback once.
    push(SDL_MOUSEBUTTONDOWN, 200, 150, id);
    push(SDL_MOUSEMOTION, 205, 152, id);
    push(SDL_MOUSEBUTTONUP, 205, 152, id);
    view->pollEvents();
    EXPECT_EQ(calls, 1);
    // A move without a pressed button is no touch.
    push(SDL_MOUSEMOTION, 10, 10, id);
    // A release over the button without a press before it must not count as a click.
    push(SDL_MOUSEBUTTONUP, 200, 150, id);
    view->pollEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(view->getActiveTouchCount(), 0u);

    // Only the event is made and the window itself is not resized, so 640 x 360 can reach the
    // Director and the application only through data1 and data2.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = id;
    e.window.data1 = 640;
    e.window.data2 = 360;
    SDL_PushEvent(&e);
    view->pollEvents();
    EXPECT_EQ(Director::getInstance()->getWinSize(), Size(640, 360));
    // Exactly one report is expected, and the assertion stops the test before sizes[0] could be
    // read from an empty vector.
    ASSERT_EQ(app.sizes.size(), 1u);
    EXPECT_EQ(app.sizes[0], Size(640, 360));

    // Two fingers of a touch screen (positions are fractions of the window) are two touches.
    std::vector<size_t> active;
    int n = 0;
    for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP), Uint32(SDL_FINGERUP)}) {
        SDL_Event f{};
        f.type = type;
        // The ids run 0, 1, 0, 1: finger 0 down, finger 1 down, finger 0 up, finger 1 up, which
        // gives the counts 1, 2, 1, 0. Polling inside the loop is what makes each step visible.
        f.tfinger.fingerId = n++ % 2;
        f.tfinger.x = 0.1f;
        f.tfinger.y = 0.1f;
        SDL_PushEvent(&f);
        view->pollEvents();
        active.push_back(view->getActiveTouchCount());
    }
    EXPECT_EQ(active, (std::vector<size_t>{1, 2, 1, 0}));

    // The window's frame is written at the end of the frame drawn after the request.
    std::string path = ::testing::TempDir() + "/window_frame.png";
    ASSERT_TRUE(Director::getInstance()->saveFrameAsPNG(path));
    Director::getInstance()->mainLoop();
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    // Compared with the renderer's own output width rather than 640, because the resize above was
    // announced only by an event.
    EXPECT_EQ(png->w, view->getRenderer()->getOutputWidth());
    SDL_FreeSurface(png);
    std::remove(path.c_str());

    // The scene goes first, while renderer and window still exist. The Director then drops the
    // renderer, which came from the view, and the view, so it keeps no pointer to either once the
    // last line releases the view.
    Director::getInstance()->reset();
    Director::getInstance()->setRenderer(nullptr);
    Director::getInstance()->setOpenGLView(nullptr);
    view->release();
}

namespace {
// Logs the callbacks in order, so a case can compare the whole sequence and notice a repeated or
// missing call.
class LifecycleApp : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    std::vector<std::string> calls;
};
} // namespace

TEST(WindowViewTest, MinimisingOrHidingSendsTheApplicationToTheBackgroundAndTheFocusDoesNot)
{
    struct Case {
        const char* what;
        std::vector<Uint8> events;
        std::vector<std::string> calls;
        bool background; // at the end
    };
    // Hidden and minimised count as separate reasons to be out of sight, and a callback is due
    // only when the overall state changes. In "hide and show", HIDDEN sends "background",
    // MINIMIZED adds nothing, SHOWN is not enough while still minimised, and RESTORED sends
    // "foreground".
    const Case cases[] = {
        // A desktop minimises by taking the focus and then minimising: one trip.
        {"minimise and restore",
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
         {"background", "foreground"},
         false},
        {"minimise", {SDL_WINDOWEVENT_MINIMIZED}, {"background"}, true},
        // Another window (the second player's) takes the focus and gives it back.
        {"focus lost and regained", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {}, false},
        {"focus lost", {SDL_WINDOWEVENT_FOCUS_LOST}, {}, false},
        // Unmapped (a desktop without a window manager), then mapped again.
        {"hide and show", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_SHOWN,
                           SDL_WINDOWEVENT_RESTORED}, {"background", "foreground"}, false},
        // Restored straight to its maximised size.
        {"minimise, then maximise", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, {"background", "foreground"},
         false},
        // Shown again while still minimised: not yet in sight.
        {"hidden while minimised, then shown", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
         {"background"}, true},
        {"restore without a minimise", {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LifecycleApp app;
        GLViewImpl* view = GLViewImpl::createWithRect("test", Rect(0, 0, 200, 100), 1.0f, true);
        if (!view) GTEST_SKIP() << "no SDL window can be opened here";
        view->retain();
        const Uint32 id = SDL_GetWindowID(view->getWindow());
        // Opening a window queues window events of its own. They are pumped into the queue first,
        // since a flush removes only what is already there, and then dropped so that the case's
        // events alone are counted.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        for (Uint8 what : c.events) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            e.window.windowID = id;
            SDL_PushEvent(&e);
        }
        // The whole sequence is handled in one poll, in the order it was pushed.
        view->pollEvents();
        EXPECT_EQ(app.calls, c.calls);
        EXPECT_EQ(view->isInBackground(), c.background);
        view->release();
    }
}
