// The desktop side of start-up: the crash log, the store account settings, the view (a window,
// or headless), then the game's application object runs. Window and headless runs go through
// the same game start-up.
#pragma once
#include <memory>
#include <string>

namespace cocos2d {
class GLView;
class SDLRenderer;
} // namespace cocos2d

class AppDelegate;
class WindowSlot;

struct LaunchOptions {
    bool headless = false;
    long frames = 0;      // stop after this many frames; 0 runs until the window closes
    std::string snapshot; // write the last frame here (needs frames)
};

class AppController {
public:
    explicit AppController(LaunchOptions options);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Runs the game; the process exit code.
    int run();

private:
    bool createView(AppDelegate& app);
    // The window, placed beside the other game windows of its display; null without one.
    cocos2d::GLView* openWindow();
    void watchFrames();

    LaunchOptions _options;
    cocos2d::GLView* _view = nullptr;
    std::unique_ptr<cocos2d::SDLRenderer> _headlessRenderer;
    // Held while the window is open, so the next game's window opens beside it.
    std::unique_ptr<WindowSlot> _windowSlot;
    int _lastScreen = -1;
    long _frameCounter = 0;
};
