// Draws scenes headless with the software renderer, for snapshot and drawing tests:
//   HeadlessRenderer hr(320, 240);      // HeadlessDirector::reset, plus a renderer of this size
//   hr.show(scene);                     // runs the scene and draws one frame
//   SDL_Surface* f = hr.frame();        // RGBA32 copy of the frame (caller frees)
// The destructor resets the director and restores its none renderer. Touches and stepping
// are HeadlessDirector's.
#pragma once
#include <memory>

struct SDL_Surface;

namespace cocos2d {
class Scene;
class SDLRenderer;
} // namespace cocos2d

class HeadlessRenderer {
public:
    HeadlessRenderer(int width, int height);
    ~HeadlessRenderer();

    // Runs the scene (replacing any other) and steps one frame, which draws it.
    void show(cocos2d::Scene* scene);
    // Steps frames (each updates, then draws).
    void step(int frames = 1);
    SDL_Surface* frame();
    cocos2d::SDLRenderer* renderer() const { return _renderer.get(); }

private:
    std::unique_ptr<cocos2d::SDLRenderer> _renderer;
};
