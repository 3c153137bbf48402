// The desktop window: an SDL window whose accelerated renderer draws the director's frames.
// The mouse acts as one finger; a touch screen gives several fingers. Closing the window
// ends the run; resizing it changes the frame size (the design, once set, is shown whole in
// it, letterboxed; see GLView) and calls the application's applicationScreenSizeChanged.
// Minimising or hiding it sends the application to the background; restoring or showing it
// again brings it back (GLView::setInBackground). The focus does not: a window without it is
// still seen, so it keeps running.
#pragma once
#include <cstdint>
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
    // A window whose top-left corner goes to placed.origin on the desktop (points, y down) and
    // whose frame is placed.size; null (logged) as above.
    static GLViewImpl* createAt(const std::string& viewName, const Rect& placed, bool resizable = true);
    // The first display's area free of panels and docks (desktop points, y down); false without
    // a display.
    static bool usableDisplayBounds(Rect* bounds);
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
    // Centred on the desktop unless placed.
    bool initWithRect(const std::string& viewName, const Rect& rect, bool resizable, bool placed = false);
    // The renderer draws the design into the view port (output pixels may be finer than the
    // window's points) and nowhere else.
    void applyViewPort();

    SDL_Window* _window = nullptr;
    std::unique_ptr<SDLRenderer> _renderer;
    bool _mouseDown = false;
    bool _minimised = false;
    bool _hidden = false;

private:
    void takeVisibility(uint8_t windowEvent);
};

} // namespace cocos2d
