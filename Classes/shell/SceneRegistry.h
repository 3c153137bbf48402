// Every scene switch by ScreenId ends here: the registry maps each id that builds a scene to
// the scene factory of the subsystem that owns the screen. Subsystems register their factories
// through one registration function each, called by AppDelegate at start-up (explicit calls:
// self-registering objects in a static library would be dropped by the linker). An id whose
// screen registered nothing yet opens a plain stand-in scene that names it.
#pragma once
#include <functional>
#include <map>

#include "cocos2d.h"

class SceneRegistry {
public:
    using Factory = std::function<cocos2d::Scene*()>;

    static SceneRegistry& getInstance();

    // The ids that build a scene, and the screen's name for log lines and stand-ins; null for
    // any other id.
    static const char* screenName(int screenId);
    static bool isSceneTarget(int screenId) { return screenName(screenId) != nullptr; }

    // False (logged) for an id that builds no scene. A later factory replaces an earlier one.
    bool add(int screenId, Factory factory);
    bool has(int screenId) const { return _factories.count(screenId) != 0; }
    // Back to no factories and no screen history (tests).
    void clear();

    // The scene of the id: the registered factory's, else the stand-in; null (logged) for an
    // id that builds no scene or a factory that failed. The scene's own tag is the id, so the
    // running screen can be read off the running scene. Every scene but the server selection,
    // the resource update and the story gets its EventLayer here (z 1, tag 0), so no factory
    // can forget it.
    cocos2d::Scene* createScene(int screenId);
    // The screen shown before the current one (0: none), for the stand-in's way back.
    int previousScreen() const { return _previous; }
    // The id of the running scene when the registry built it, else -1 (the loading screen).
    static int runningScreen();

private:
    SceneRegistry() = default;

    std::map<int, Factory> _factories;
    int _current = 0;
    int _previous = 0;
};
