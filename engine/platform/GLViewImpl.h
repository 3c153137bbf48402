// The desktop window: an SDL window whose accelerated renderer draws the director's frames.
// The mouse acts as one finger; a touch screen gives several fingers. Closing the window
// ends the run; resizing it changes the frame size (the design, once set, is shown whole in
// it, letterboxed; see GLView) and calls the application's applicationScreenSizeChanged; minimising it or taking the focus away sends the application to
// the background, restoring or focusing it brings it back (GLView::setInBackground).
#pragma once
#include <memory>
#include <string>

#include "platform/GLView.h"

struct SDL_Window;

namespace cocos2d {

class SDLRenderer;

class GLViewImpl : public GLView {
public:
    // Null (logged) when no window can be opened, for instance without a display.
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f,
                                      bool resizable = true);
    static GLViewImpl* create(const std::string& viewName);
    ~GLViewImpl() override;

    void end() override;
    void pollEvents() override;
    void swapBuffers() override {}
    void setIMEKeyboardState(bool open) override;
    void setDesignResolutionSize(float width, float height) override;

    SDLRenderer* getRenderer() const { return _renderer.get(); }
    SDL_Window* getWindow() const { return _window; }

protected:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, bool resizable);
    // The renderer draws the design into the view port (output pixels may be finer than the
    // window's points) and nowhere else.
    void applyViewPort();

    SDL_Window* _window = nullptr;
    std::unique_ptr<SDLRenderer> _renderer;
    bool _mouseDown = false;
};

} // namespace cocos2d
