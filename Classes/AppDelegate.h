// The game's application object: its start-up and its background and foreground handling. It
// sits above every screen folder, since it registers every subsystem's scenes and opens the first.
#pragma once
#include "cocos2d.h"

class AppDelegate : public cocos2d::Application {
public:
    AppDelegate() = default;
    // Stops the network threads.
    ~AppDelegate() override;

    // Colour RGBA 8/8/8/8, depth 24, stencil 8.
    void initGLContextAttrs() override;
    // The game's start-up: writable root, search paths, scale globals, 1/60 s frames, the
    // singletons and the update-server list, the scene factories, then the server-selection
    // screen as the first scene (not through the loading transition).
    bool applicationDidFinishLaunching() override;
    // Stops the frames and the music; from a battle or a room of an online game it leaves the
    // room (when the player has a seat) and goes to the arena room list.
    void applicationDidEnterBackground() override;
    // Frames and music resume; nothing is fetched again.
    void applicationWillEnterForeground() override;

    // Each screen subsystem's registration function, once.
    static void registerScenes();
};
