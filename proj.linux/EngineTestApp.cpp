/*
 * Builds a view and its renderer, hands both to the director and starts the engine test scene on
 * them. A window brings its own renderer; without one, a plain view is paired with an off-screen
 * renderer that this object owns. A windowed snapshot is requested by a callback scheduled on the
 * scene, a headless one by writeHeadlessSnapshot.
 */
#include "EngineTestApp.h"

#include "EngineTestScene.h"
#include "renderer/SDLRenderer.h"

USING_NS_CC;

EngineTestApp::EngineTestApp(bool headless, long snapshotFrame, const std::string& snapshotPath)
    : _headless(headless), _snapshotFrame(snapshotFrame), _snapshotPath(snapshotPath)
{
}

EngineTestApp::~EngineTestApp()
{
    // The director is reset first, while the renderer still exists. Its pointers are then cleared
    // before the view and the headless renderer they refer to are let go.
    Director* director = Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
    director->setOpenGLView(nullptr);
    if (_view) _view->release();
    _headlessRenderer.reset();
}

bool EngineTestApp::applicationDidFinishLaunching()
{
    Director* director = Director::getInstance();
    Size frame = GLView::getDefaultFrameSize();
    if (!_headless) {
        GLViewImpl* window = GLViewImpl::createWithRect("Qandorix", Rect(0, 0, frame.width, frame.height));
        if (window) {
            _view = window;
            director->setRenderer(window->getRenderer());
        } else {
            log("no window could be opened: running headless");
            _headless = true;
        }
    }
    // A second test, not an else: a failed window open sets _headless above and lands here too.
    if (_headless) {
        _view = GLView::create("Qandorix");
        _view->setFrameSize(frame.width, frame.height);
        _headlessRenderer = SDLRenderer::createHeadless(static_cast<int>(frame.width), static_cast<int>(frame.height));
        if (!_headlessRenderer) return false;
        director->setRenderer(_headlessRenderer.get());
    }
    // Views are created autoreleased; this reference keeps ours until the destructor releases it.
    _view->retain();
    director->setOpenGLView(_view);

    EngineTestScene* scene = EngineTestScene::create();
    if (!_headless && _snapshotFrame > 0 && !_snapshotPath.empty()) {
        // The window's picture can only be read while its frame is drawn: ask during the
        // update of the last frame, and the renderer writes that frame when it ends.
        auto counter = std::make_shared<long>(0);
        std::string path = _snapshotPath;
        long last = _snapshotFrame;
        // The callback holds copies, so it does not depend on this object. With _snapshotFrame 10
        // the request goes out on its ninth call.
        scene->schedule(
            [counter, path, last](float) {
                if (++*counter == last - 1) Director::getInstance()->saveFrameAsPNG(path);
            },
            "snapshot");
    }
    director->runWithScene(scene);
    return true;
}

void EngineTestApp::applicationDidEnterBackground()
{
    Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}

void EngineTestApp::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}

bool EngineTestApp::writeHeadlessSnapshot()
{
    return _headlessRenderer && !_snapshotPath.empty() && _headlessRenderer->saveFrameAsPNG(_snapshotPath);
}
