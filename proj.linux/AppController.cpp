#include "AppController.h"

#include <cstdlib>

#include "AppDelegate.h"
#include "cocos2d.h"
#include "net/NetGlobals.h"
#include "platform/KvUncaughtExceptionHandler.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowSlot.h"
#include "renderer/SDLRenderer.h"
#include "shell/SceneRegistry.h"
#include "shell/StoreAccount.h"

USING_NS_CC;

namespace {
// The profile tools/run.sh names (QZ_PROFILE): letters, digits, '-' and '_', as it checks; "" for none.
std::string profileName()
{
    const char* name = std::getenv("QZ_PROFILE");
    if (!name || !*name) return "";
    const std::string text = name;
    if (text.size() > 64 || text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                                std::string::npos) {
        log("QZ_PROFILE \"%s\" is not a profile name; ignored", text.c_str());
        return "";
    }
    return text;
}

std::string displayName()
{
    for (const char* setting : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* name = std::getenv(setting); name && *name) return name;
    return "";
}
} // namespace

AppController::AppController(LaunchOptions options)
    : _options(std::move(options))
{
}

AppController::~AppController()
{
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
    director->setOpenGLView(nullptr);
    if (_view) _view->release();
    _headlessRenderer.reset();
}

bool AppController::createView(AppDelegate& app)
{
    // The view takes the colour, depth and stencil bits the game asks for.
    app.initGLContextAttrs();
    Director* director = Director::getInstance();
    Size frame = GLView::getDefaultFrameSize();
    if (!_options.headless) {
        if (auto* window = static_cast<GLViewImpl*>(openWindow())) {
            _view = window;
            director->setRenderer(window->getRenderer());
        } else {
            log("no window could be opened: running headless");
            _options.headless = true;
        }
    }
    if (_options.headless) {
        _headlessRenderer = SDLRenderer::createHeadless(static_cast<int>(frame.width), static_cast<int>(frame.height));
        if (!_headlessRenderer) return false;
        _view = GLView::create("Qandorix");
        _view->setFrameSize(frame.width, frame.height);
        director->setRenderer(_headlessRenderer.get());
    }
    _view->retain();
    director->setOpenGLView(_view);
    return true;
}

GLView* AppController::openWindow()
{
    const Size frame = GLView::getDefaultFrameSize();
    const std::string profile = profileName();
    // Two players on one desktop tell their windows apart by the profile in the title.
    const std::string title = profile.empty() ? "Qandorix" : "Qandorix - " + profile;
    Rect usable;
    if (!GLViewImpl::usableDisplayBounds(&usable)) return GLViewImpl::createWithRect(title, Rect(Vec2::ZERO, frame));
    _windowSlot = std::make_unique<WindowSlot>(WindowSlot::defaultFolder(), displayName());
    const Rect placed = WindowPlacement::place(usable, frame, GLView::isDefaultFrameSizeChosen(), _windowSlot->place(),
                                               !profile.empty());
    return GLViewImpl::createAt(title, placed);
}

void AppController::watchFrames()
{
    // Runs at the start of every frame's update: the screen that frame shows, a line once the
    // first frame is drawn (the cold-start benchmark waits for it), and the window's snapshot,
    // which can only be read while that window draws its frame.
    Director::getInstance()->getScheduler()->schedulePerFrame(
        [this](float) {
            _lastScreen = SceneRegistry::runningScreen();
            if (++_frameCounter == 2) log("qandorix: first frame drawn on screen %d", _lastScreen);
            if (_frameCounter == _options.frames - 1 && !_options.headless && !_options.snapshot.empty())
                Director::getInstance()->saveFrameAsPNG(_options.snapshot);
        },
        this, 0, false);
}

int AppController::run()
{
    std::string writable = FileUtils::getInstance()->getWritablePath();
    FileUtils::getInstance()->createDirectory(writable);
    KvUncaughtExceptionHandler::setDefaultHandler(writable);
    configureStoreAccount(std::getenv("QZ_STORE_APP_ID"), std::getenv("QZ_STORE_APP_KEY"),
                          std::getenv("QZ_STORE_CHECK_URL"));
    applyUdpPortSetting(std::getenv("QZ_UDP_PORT"));
    applyUdpServerPortSetting(std::getenv("QZ_UDP_SERVER_PORT"));

    AppDelegate app;
    if (!createView(app)) return 1;
    app.setFrameLimit(static_cast<uint64_t>(_options.frames));
    // A counted headless run is a smoke test or a snapshot: no need to wait for the clock.
    if (_options.frames > 0 && _options.headless) app.setPacing(false);
    watchFrames();
    int rc = app.run();
    log("qandorix: %ld frames, last on screen %d", _frameCounter, _lastScreen);
    if (rc == 0 && !_options.snapshot.empty() && _options.headless &&
        !(_headlessRenderer && _headlessRenderer->saveFrameAsPNG(_options.snapshot)))
        rc = 1;
    return rc;
}
