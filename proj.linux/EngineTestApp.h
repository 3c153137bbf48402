// The desktop application until the start-up screens exist: opens the window (or the
// headless view) with the drawing back end and shows the engine test scene.
#pragma once
#include <memory>
#include <string>

#include "cocos2d.h"

namespace cocos2d {
class SDLRenderer;
}

class EngineTestApp : public cocos2d::Application {
public:
    EngineTestApp(bool headless, long snapshotFrame, const std::string& snapshotPath);
    ~EngineTestApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Headless: writes the last frame drawn; windowed runs write theirs from inside the frame.
    bool writeHeadlessSnapshot();
    bool isHeadless() const { return _headless; }

private:
    bool _headless;
    long _snapshotFrame;
    std::string _snapshotPath;
    std::unique_ptr<cocos2d::SDLRenderer> _headlessRenderer;
    cocos2d::GLView* _view = nullptr;
};
