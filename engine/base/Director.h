// Runs the scenes frame by frame with a fixed step.
//
// One frame (mainLoop):
//   1. a scene given to runWithScene/replaceScene becomes the running scene: the old one
//      gets onExit and cleanup, then the new one onEnter;
//   2. the scheduler: actions, then per-frame updates in scheduling order, then timers;
//   3. the running scene's physics hook (Scene::stepPhysics);
//   4. the renderer (none by default);
//   5. the autorelease pool drains.
// Each frame advances time by exactly the animation interval (1/60 s unless set), whatever
// the wall clock says. Tests and headless runs call mainLoop() once per frame they want;
// nothing sleeps here (Application::run paces real runs).
#pragma once
#include <string>

#include "base/Ref.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/NullRenderer.h"

namespace cocos2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;

class Director : public Ref {
public:
    static Director* getInstance();
    static void destroyInstance();

    // The view (window or headless) gives the window size and feeds touches.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return _openGLView; }

    // Both take effect at the start of the next frame.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    // A scene given to runWithScene/replaceScene waits for the next frame.
    bool hasPendingScene() const { return _nextScene != nullptr; }

    // The view's design size (its frame size until a design is set); 1136 x 640 without a view.
    Size getWinSize() const;
    Size getWinSizeInPixels() const { return getWinSize(); }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return 1.0f; }
    // Screen point (origin top-left, y down) to scene point (origin bottom-left, y up).
    Vec2 convertToGL(const Vec2& point) const;
    Vec2 convertToUI(const Vec2& point) const;

    // The fixed step of every frame, in seconds.
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }
    // While stopped, mainLoop does nothing (the application went to the background).
    void stopAnimation();
    void startAnimation();
    bool isAnimationStopped() const { return _invalid; }

    // Drops what can be reloaded: unused textures and sprite frames, the file-path cache.
    void purgeCachedData();
    // The frame as a PNG, through the renderer (false with the none renderer). A windowed
    // renderer writes the next frame it draws.
    bool saveFrameAsPNG(const std::string& path);

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // A node drawn over every scene and kept across scene changes (the engine's message box);
    // it is entered when set and exited when replaced or on reset. nullptr removes it.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    // Not owned; nullptr restores the none renderer.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return _renderer; }

    void mainLoop();
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return static_cast<float>(_animationInterval); }

    // Asks the application loop to finish.
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    // Back to a fresh state between tests: the scenes exit and are cleaned up, every
    // timer, action and listener goes, the pool drains, the step is 1/60 s again.
    void reset();

private:
    Director();
    ~Director() override;
    void setNextScene();

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    NullRenderer _nullRenderer;
    Renderer* _renderer;
    GLView* _openGLView = nullptr;
    Node* _notificationNode = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    double _animationInterval = 1.0 / 60.0;
    unsigned int _totalFrames = 0;
    bool _invalid = false;
    bool _endRequested = false;
};

} // namespace cocos2d
