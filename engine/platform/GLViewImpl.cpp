/*
 * Opens an SDL window with its renderer and feeds SDL's event queue into the base view. pollEvents
 * drains the queue: mouse and finger events become touch calls, size events update the frame, and
 * visibility events decide whether the view is in the background. Whenever the frame or design
 * size changes, applyViewPort passes the new mapping to the renderer, so drawing and touches
 * agree. The video subsystem, the window and the renderer are acquired in that order and given
 * back in reverse.
 */
#include "platform/GLViewImpl.h"

#include <SDL.h>

#include "base/IMEDispatcher.h"
#include "base/Log.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "renderer/SDLRenderer.h"

namespace cocos2d {

GLViewImpl* GLViewImpl::create(const std::string& viewName)
{
    return createWithRect(viewName, Rect(0, 0, DEFAULT_FRAME_SIZE.width, DEFAULT_FRAME_SIZE.height));
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                                       bool resizable)
{
    auto* v = new GLViewImpl();
    if (!v->initWithRect(viewName, rect, resizable)) {
        // Not yet in the autorelease pool, so it is deleted directly. initWithRect has already
        // undone its own SDL calls and left _window null, which makes the destructor skip them.
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

GLViewImpl* GLViewImpl::createAt(const std::string& viewName, const Rect& placed, bool resizable)
{
    auto* v = new GLViewImpl();
    if (!v->initWithRect(viewName, placed, resizable, true)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool GLViewImpl::usableDisplayBounds(Rect* bounds)
{
    // SDL counts subsystem starts, so this works before a window exists, and the matching quit
    // below does not shut video down for one that is open.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Rect r;
    const bool known = SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0;
    if (known) *bounds = Rect(float(r.x), float(r.y), float(r.w), float(r.h));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return known;
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, bool resizable, bool placed)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window: no display (%s)", SDL_GetError());
        return false;
    }
    int w = static_cast<int>(rect.size.width), h = static_cast<int>(rect.size.height);
    Uint32 flags = SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    // The origin of rect counts only when placed is set; otherwise SDL centres the window and the
    // origin is ignored.
    const int x = placed ? static_cast<int>(rect.origin.x) : int(SDL_WINDOWPOS_CENTERED);
    const int y = placed ? static_cast<int>(rect.origin.y) : int(SDL_WINDOWPOS_CENTERED);
    _window = SDL_CreateWindow(viewName.c_str(), x, y, w, h, flags);
    if (!_window) {
        log("window: cannot open (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    _renderer = SDLRenderer::createForWindow(_window, true);
    if (!_renderer) {
        // The destructor quits the video subsystem only for a non-null _window, so clearing it
        // here keeps the start and the quit paired.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    setViewName(viewName);
    // Must come before applyViewPort, which divides by the frame size and also needs the renderer
    // created above.
    setFrameSize(static_cast<float>(w), static_cast<float>(h));
    applyViewPort();
    setMessageBoxesShown(true);
    int atX = 0, atY = 0;
    // The desktop may put the window somewhere other than asked, so the log reports the position
    // SDL gives back.
    SDL_GetWindowPosition(_window, &atX, &atY);
    log("window: %dx%d at %d,%d, %s renderer", w, h, atX, atY, _renderer->isAccelerated() ? "accelerated" : "software");
    return true;
}

void GLViewImpl::setDesignResolutionSize(float width, float height)
{
    GLView::setDesignResolutionSize(width, height);
    applyViewPort();
}

void GLViewImpl::applyViewPort()
{
    const Size frame = getFrameSize();
    // Output pixels per window point. A 1000x500 window with a 2000x1000 output gives 2; with a
    // 500x250 design the frame scale is also 2, so the renderer gets 4 pixels per design unit.
    const float pixelsX = static_cast<float>(_renderer->getOutputWidth()) / frame.width;
    const float pixelsY = static_cast<float>(_renderer->getOutputHeight()) / frame.height;
    const Rect viewPort = getViewPortRect();
    const float scale = getScaleX();
    _renderer->setDesignTransform(scale * pixelsX, scale * pixelsY, viewPort.origin.x * pixelsX,
                                  viewPort.origin.y * pixelsY);
    const Size design = getDesignResolutionSize();
    _renderer->setDesignClip(design.width, design.height);
}

GLViewImpl::~GLViewImpl()
{
    setMessageBoxesShown(false);
    // The renderer was created for this window, so it goes first; left to member destruction, it
    // would outlive the window.
    _renderer.reset();
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

// Only raises the close flag; the window itself stays open until the destructor.
void GLViewImpl::end() { GLView::end(); }

void GLViewImpl::setIMEKeyboardState(bool open)
{
    // Typed text arrives as SDL_TEXTINPUT only while text input is on.
    if (open) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// Minimised and hidden are tracked apart, and either one keeps the view in the background. A
// window that was minimised and then hidden does not come back on RESTORED alone; SHOWN must
// arrive too.
void GLViewImpl::takeVisibility(uint8_t windowEvent)
{
    // The focus is left alone: another window taking it (a second game on the same desktop)
    // leaves this one in plain sight, running.
    switch (windowEvent) {
    case SDL_WINDOWEVENT_MINIMIZED: _minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: _minimised = false; break;
    case SDL_WINDOWEVENT_HIDDEN: _hidden = true; break;
    case SDL_WINDOWEVENT_SHOWN: _hidden = false; break;
    default: return;
    }
    setInBackground(_minimised || _hidden);
}

void GLViewImpl::pollEvents()
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        // Sets the flag only; events still waiting in the queue are handled before the loop ends.
        case SDL_QUIT: _shouldClose = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = e.window.data1, h = e.window.data2;
                // The order matters: applyViewPort reads both the new frame size and the
                // renderer's new output size, and the application is told last, when the view is
                // consistent again.
                setFrameSize(static_cast<float>(w), static_cast<float>(h));
                _renderer->updateOutputSize();
                applyViewPort();
                if (Application* app = Application::getInstance()) app->applicationScreenSizeChanged(w, h);
            } else {
                takeVisibility(e.window.event);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: {
            // Touches reach us as finger events too; their mouse copies are skipped.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            intptr_t id = 0;
            // Motion and button events keep their coordinates in different members of the
            // SDL_Event union, so the type picks which one is read.
            float x = static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x);
            float y = static_cast<float>(e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y);
            // Only the left button makes a touch, and _mouseDown pairs each begin with one end.
            // Motion without the button held is dropped, since a touch has no hover.
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && !_mouseDown) {
                _mouseDown = true;
                handleTouchesBegin(1, &id, &x, &y);
            } else if (e.type == SDL_MOUSEMOTION && _mouseDown) {
                handleTouchesMove(1, &id, &x, &y);
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
                _mouseDown = false;
                handleTouchesEnd(1, &id, &x, &y);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger ids are offset so they never meet the mouse's id 0.
            intptr_t id = static_cast<intptr_t>(e.tfinger.fingerId) + 1;
            // SDL reports finger positions as fractions of the window, while the touch handlers
            // expect frame points: 0.5 across a 1136 wide frame is 568.
            float x = e.tfinger.x * getFrameSize().width, y = e.tfinger.y * getFrameSize().height;
            if (e.type == SDL_FINGERDOWN) handleTouchesBegin(1, &id, &x, &y);
            else if (e.type == SDL_FINGERMOTION) handleTouchesMove(1, &id, &x, &y);
            else handleTouchesEnd(1, &id, &x, &y);
            break;
        }
        case SDL_TEXTINPUT: IMEDispatcher::getInstance()->dispatchInsertText(e.text.text); break;
        case SDL_KEYDOWN:
            // Backspace and Return produce no SDL_TEXTINPUT, so they are taken from the key
            // events.
            if (e.key.keysym.sym == SDLK_BACKSPACE) {
                IMEDispatcher::getInstance()->dispatchDeleteBackward();
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                IMEDispatcher::getInstance()->dispatchReturn();
            }
            break;
        default: break;
        }
    }
}

} // namespace cocos2d
