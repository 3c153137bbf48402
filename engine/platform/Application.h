// The application object: one instance, made by the game (its subclass), that receives the
// life-cycle notifications and runs the frame loop.
#pragma once
#include <cstdint>

namespace cocos2d {

class Application {
public:
    // The values are the engine's platform numbers (3 Android, 5 iPad) that game code tests.
    enum class Platform {
        OS_WINDOWS = 0,
        OS_LINUX = 1,
        OS_MAC = 2,
        OS_ANDROID = 3,
        OS_IPHONE = 4,
        OS_IPAD = 5,
    };

    static Application* getInstance();

    Application();
    virtual ~Application();

    // Set up the first scene; false ends run() at once.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // The view's size changed (a window resize).
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight) {}
    // The frame step; forwarded to the director.
    virtual void setAnimationInterval(double interval);
    // Chooses the view's GL context attributes (GLView::setGLContextAttrs) before the view exists.
    virtual void initGLContextAttrs() {}
    virtual Platform getTargetPlatform() { return Platform::OS_LINUX; }

    // Calls initGLContextAttrs and applicationDidFinishLaunching, then runs frames until the
    // director is ended, the view closes or the frame limit is reached. Frames are paced to
    // the animation interval on the wall clock unless pacing is off; the time inside every
    // frame stays the fixed step. Returns the process exit code.
    int run();
    // 0 = no limit. For headless runs and smoke tests.
    void setFrameLimit(uint64_t frames) { _frameLimit = frames; }
    void setPacing(bool paced) { _paced = paced; }

private:
    uint64_t _frameLimit = 0;
    bool _paced = true;
};

} // namespace cocos2d
