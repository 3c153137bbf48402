#include "AppController.h"

#include <cstdlib>

#include "AppDelegate.h"
#include "cocos2d.h"
#include "net/NetGlobals.h"
#include "platform/KvUncaughtExceptionHandler.h"
#include "renderer/SDLRenderer.h"
#include "shell/SceneRegistry.h"
#include "shell/StoreAccount.h"

USING_NS_CC;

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
        if (GLViewImpl* window = GLViewImpl::createWithRect("Qandorix", Rect(0, 0, frame.width, frame.height))) {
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
