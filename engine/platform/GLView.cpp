/*
 * Keeps a frame size and an optional design size, and works out the scale, view port and point
 * conversion from those two on each request, so no derived value can go stale. Touch input passes
 * through frameToDesign into Touch objects held in _touches under the caller's id, then leaves as
 * one event per batch. Begin adds entries, move updates them, end and cancel remove them, and an
 * id without an entry is ignored until it begins. The default frame size is static state,
 * consulted when create is called.
 */
#include "platform/GLView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "platform/Application.h"

namespace cocos2d {

const Size GLView::DEFAULT_FRAME_SIZE(1136.0f, 640.0f);

namespace {
bool s_defaultFrameSizeSet = false;
Size s_defaultFrameSize;
GLContextAttrs s_glContextAttrs;
// Anything larger is surely a typo, and would only make the window fail later.
const float kMaxFrameSide = 16384.0f;
} // namespace

bool GLView::parseFrameSize(const std::string& text, Size* size)
{
    int w = 0, h = 0, used = 0;
    // %n stores how many characters were consumed and is not counted in sscanf's result, hence the
    // 2. Comparing it with the length rejects trailing text: "1334x750px" stops at 8 of 10
    // characters.
    if (std::sscanf(text.c_str(), "%dx%d%n", &w, &h, &used) != 2 || used != static_cast<int>(text.size()))
        return false;
    if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    *size = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

Size GLView::getDefaultFrameSize()
{
    // A size set by setDefaultFrameSize wins, and the environment is then not read at all.
    if (s_defaultFrameSizeSet) return s_defaultFrameSize;
    Size size = DEFAULT_FRAME_SIZE;
    if (const char* setting = std::getenv("QZ_FRAME_SIZE")) {
        // A failed parse leaves size untouched, so it still holds DEFAULT_FRAME_SIZE here.
        if (!parseFrameSize(setting, &size)) log("GLView: QZ_FRAME_SIZE \"%s\" is not WxH; using 1136x640", setting);
    }
    return size;
}

bool GLView::isDefaultFrameSizeChosen()
{
    Size ignored;
    const char* setting = std::getenv("QZ_FRAME_SIZE");
    return s_defaultFrameSizeSet || (setting && parseFrameSize(setting, &ignored));
}

void GLView::setDefaultFrameSize(const Size& size)
{
    s_defaultFrameSize = size;
    s_defaultFrameSizeSet = true;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs)
{
    s_glContextAttrs = attrs;
}

GLContextAttrs GLView::getGLContextAttrs()
{
    return s_glContextAttrs;
}

GLView::GLView() : _screenSize(DEFAULT_FRAME_SIZE) {}

GLView::~GLView()
{
    // Fingers still down have had no end or cancel, so the map's references to their touches are
    // given up here.
    for (auto& kv : _touches) kv.second->release();
}

GLView* GLView::create(const std::string& viewName)
{
    return createWithRect(viewName, Rect(Vec2::ZERO, getDefaultFrameSize()));
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor)
{
    auto* view = new (std::nothrow) GLView();
    if (!view) return nullptr;
    view->_viewName = viewName;
    view->setFrameSize(rect.size.width, rect.size.height);
    view->autorelease();
    return view;
}

void GLView::setInBackground(bool background)
{
    if (background == _inBackground) return;
    // Recorded before the application is looked up, so the state stays right even when there is
    // nobody to tell.
    _inBackground = background;
    Application* app = Application::getInstance();
    if (!app) return;
    if (background) {
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
    }
}

void GLView::setFrameSize(float width, float height)
{
    // The frame size is a divisor in the scale when no design is set, so zero must never get in;
    // the previous size stays.
    if (width <= 0.0f || height <= 0.0f) {
        log("GLView: ignoring frame size %gx%g", width, height);
        return;
    }
    _screenSize = Size(width, height);
}

void GLView::setDesignResolutionSize(float width, float height)
{
    if (width <= 0.0f || height <= 0.0f) {
        log("GLView: ignoring design size %gx%g", width, height);
        return;
    }
    _designResolutionSize = Size(width, height);
}

Size GLView::getDesignResolutionSize() const
{
    // The setter accepts only positive sizes, so testing the width alone tells whether a design
    // was set.
    return _designResolutionSize.width > 0.0f ? _designResolutionSize : _screenSize;
}

float GLView::getScaleX() const
{
    const Size design = getDesignResolutionSize();
    // The smaller ratio lets the whole design fit. A 1000x500 design in a 2000x1200 frame has
    // ratios 2 and 2.4, so the scale is 2 and the view port is 2000x1000 at (0, 100).
    return std::min(_screenSize.width / design.width, _screenSize.height / design.height);
}

Rect GLView::getViewPortRect() const
{
    const Size design = getDesignResolutionSize();
    const float scale = getScaleX();
    const float w = design.width * scale, h = design.height * scale;
    return Rect((_screenSize.width - w) / 2, (_screenSize.height - h) / 2, w, h);
}

// Inverse of the view port placement: with a 1000x500 design in a 2000x1200 frame, the point (500,
// 300) becomes (250, 100). Points on the bars give coordinates outside the design; they are not
// clamped.
Vec2 GLView::frameToDesign(float x, float y) const
{
    const Rect viewPort = getViewPortRect();
    const float scale = getScaleX();
    // The view port is centred, so its top margin equals its bottom one.
    return Vec2((x - viewPort.origin.x) / scale, (y - viewPort.origin.y) / scale);
}

// Finds the lowest index no held touch uses: with 0 and 2 taken it returns 1. Since a begin is
// refused once MAX_TOUCHES are held, the result stays below that limit.
int GLView::freeTouchIndex() const
{
    for (int index = 0;; ++index) {
        bool used = false;
        for (const auto& kv : _touches)
            if (kv.second->getID() == index) {
                used = true;
                break;
            }
        if (!used) return index;
    }
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[])
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        if (_touches.count(ids[i])) continue; // already down: a repeated begin is ignored
        if (static_cast<int>(_touches.size()) >= EventTouch::MAX_TOUCHES) {
            log("GLView: more than %d touches; ignoring one", EventTouch::MAX_TOUCHES);
            continue;
        }
        // The map keeps the reference from new until the touch ends or the view is destroyed. The
        // entry is added before the next finger is handled, so freeTouchIndex sees this index as
        // taken.
        auto* touch = new Touch();
        const Vec2 point = frameToDesign(xs[i], ys[i]);
        touch->setTouchInfo(freeTouchIndex(), point.x, point.y);
        _touches[ids[i]] = touch;
        touches.push_back(touch);
    }
    dispatchTouches(EventTouch::EventCode::BEGAN, touches);
}

std::vector<Touch*> GLView::updateTouches(int num, intptr_t ids[], float xs[], float ys[], bool finishing)
{
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = _touches.find(ids[i]);
        if (it == _touches.end()) continue; // a finger we never saw go down
        const Vec2 point = frameToDesign(xs[i], ys[i]);
        it->second->setTouchInfo(it->second->getID(), point.x, point.y);
        touches.push_back(it->second);
        // Erasing hands the map's reference to the caller, which must release each returned touch.
        // An id repeated in the same batch is no longer found, so it cannot be released twice.
        if (finishing) _touches.erase(it);
    }
    return touches;
}

void GLView::dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches)
{
    // A batch in which each finger was ignored sends no event.
    if (touches.empty()) return;
    EventTouch event;
    event.setEventCode(code);
    event.setTouches(touches);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[])
{
    dispatchTouches(EventTouch::EventCode::MOVED, updateTouches(num, ids, xs, ys, false));
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

void GLView::handleTouchesOfEndOrCancel(EventTouch::EventCode code, int num, intptr_t ids[], float xs[],
                                        float ys[])
{
    // The touches leave the map before listeners run, so getActiveTouchCount already excludes them
    // during the event. They are released only after the dispatch, because the event still points
    // at them.
    std::vector<Touch*> touches = updateTouches(num, ids, xs, ys, true);
    dispatchTouches(code, touches);
    for (Touch* t : touches) t->release();
}

} // namespace cocos2d
