// The view the director draws into and takes touches from. This base class is the
// headless view: a frame size and touch input, no window. A windowed view derives from it
// and overrides pollEvents, swapBuffers, windowShouldClose and end.
//
// Touch input: handleTouchesBegin/Move/End/Cancel take screen points of the frame (origin
// top-left, y down), turn them into design points and dispatch them at once through the
// director's event dispatcher.
// The window calls them from its input events; tests call them directly.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/EventTouch.h"
#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class Touch;

// Colour, depth and stencil bits the application asks of the view's GL context.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

class GLView : public Ref {
public:
    static const Size DEFAULT_FRAME_SIZE; // 1136 x 640

    // The frame size new views get: the setting QZ_FRAME_SIZE ("WxH") if valid, else
    // DEFAULT_FRAME_SIZE, unless a command-line option set it.
    static Size getDefaultFrameSize();
    static void setDefaultFrameSize(const Size& size);
    // True when the command line or a valid QZ_FRAME_SIZE chose the default frame size.
    static bool isDefaultFrameSizeChosen();
    // "1334x750" -> 1334 x 750; false (and *size untouched) for anything else.
    static bool parseFrameSize(const std::string& text, Size* size);

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // A headless view of the default frame size.
    static GLView* create(const std::string& viewName = "");
    static GLView* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);

    ~GLView() override;

    virtual bool isOpenGLReady() { return true; }
    virtual void end() { _shouldClose = true; }
    virtual bool windowShouldClose() { return _shouldClose; }
    virtual void pollEvents() {}
    virtual void swapBuffers() {}
    virtual void setIMEKeyboardState(bool open) {}

    virtual void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _screenSize; }
    // The size the scene is laid out in (the director's window size). Until it is set, it is the
    // frame size and the frame shows the scene one to one. Once set, a frame of another size
    // shows the whole design scaled by one factor (its aspect kept) and centred, with bars on the
    // two sides left over; touches are taken back into design points, so they land where they
    // are drawn.
    virtual void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const;
    // The whole design is visible.
    virtual Size getVisibleSize() const { return getDesignResolutionSize(); }
    virtual Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
    // Frame points per design point.
    float getScaleX() const;
    float getScaleY() const { return getScaleX(); }
    // Where the design lands in the frame, in frame points (origin bottom-left).
    Rect getViewPortRect() const;
    // A frame point (origin top-left, y down, as input reports it) as a design point (same axes).
    Vec2 frameToDesign(float x, float y) const;
    const std::string& getViewName() const { return _viewName; }
    void setViewName(const std::string& name) { _viewName = name; }

    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]);
    // Fingers currently down.
    size_t getActiveTouchCount() const { return _touches.size(); }

    // The window was minimised or hidden (true), or is in sight again (false). The application
    // hears each change once: applicationDidEnterBackground, applicationWillEnterForeground.
    void setInBackground(bool background);
    bool isInBackground() const { return _inBackground; }

protected:
    GLView();
    void handleTouchesOfEndOrCancel(EventTouch::EventCode code, int num, intptr_t ids[], float xs[], float ys[]);
    int freeTouchIndex() const;
    // The known touches among ids, moved to their new points (and forgotten when finishing).
    std::vector<Touch*> updateTouches(int num, intptr_t ids[], float xs[], float ys[], bool finishing);
    void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches);

    Size _screenSize;
    Size _designResolutionSize; // zero: follows the frame
    std::string _viewName;
    bool _shouldClose = false;
    bool _inBackground = false;
    std::unordered_map<intptr_t, Touch*> _touches;
};

} // namespace cocos2d
