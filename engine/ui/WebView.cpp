#include "ui/WebView.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <sstream>

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Log.h"

extern char** environ;

namespace cocos2d {
namespace experimental {
namespace ui {

const char* const WebView::ADDRESS_LABEL_NAME = "WebView.address";

namespace {

const float kBorder = 2.0f;
const float kPadding = 10.0f;

WebView::UrlOpener& opener()
{
    static WebView::UrlOpener current;
    return current;
}

bool hasPrefixNoCase(const std::string& s, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

// The first executable `name` along PATH, found before forking.
std::string findInPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty() || dir[0] != '/') continue; // relative PATH entries are not trusted
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

} // namespace

WebView* WebView::create()
{
    auto* view = new (std::nothrow) WebView();
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool WebView::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _frame = LayerColor::create(Color4B(90, 90, 90, 255));
    addChild(_frame);
    _page = LayerColor::create(Color4B(245, 245, 245, 255));
    addChild(_page);
    _address = Label::createWithSystemFont("", "", 20, Size::ZERO, TextHAlignment::CENTER, TextVAlignment::CENTER);
    _address->setName(ADDRESS_LABEL_NAME);
    _address->setTextColor(Color4B(40, 40, 40, 255));
    _address->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_address);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    auto inside = [this](Touch* touch) {
        const Vec2 p = convertTouchToNodeSpace(touch);
        return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
    };
    listener->onTouchBegan = [this, inside](Touch* touch, Event*) {
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return isRunning() && inside(touch);
    };
    listener->onTouchEnded = [this, inside](Touch* touch, Event*) {
        if (!inside(touch) || !isOpenableURL(_loadedURL)) return;
        const bool handedOn = opener() ? opener()(_loadedURL) : openWithDesktop(_loadedURL);
        if (!handedOn) log("WebView: the browser could not be started");
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    setContentSize(Size(320, 240));
    return true;
}

void WebView::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    if (_frame) layout();
}

void WebView::layout()
{
    const Size& size = _contentSize;
    _frame->changeWidthAndHeight(size.width, size.height);
    _page->changeWidthAndHeight(std::max(0.0f, size.width - 2 * kBorder), std::max(0.0f, size.height - 2 * kBorder));
    _page->setPosition(Vec2(kBorder, kBorder));
    _address->setDimensions(std::max(0.0f, size.width - 2 * kPadding), 0);
    _address->setPosition(Vec2(size.width / 2, size.height / 2));
}

void WebView::loadURL(const std::string& url)
{
    _pendingURL = url;
    scheduleOnce([this](float) { load(); }, 0.0f, "WebView.load");
}

void WebView::load()
{
    const std::string url = _pendingURL;
    if (_onShouldStartLoading && !_onShouldStartLoading(this, url)) return;
    _loadedURL = url;
    _address->setString(url);
    if (isOpenableURL(url)) {
        if (_onDidFinishLoading) _onDidFinishLoading(this, url);
    } else {
        if (_onDidFailLoading) _onDidFailLoading(this, url);
    }
}

bool WebView::isOpenableURL(const std::string& url)
{
    size_t hostStart = 0;
    if (hasPrefixNoCase(url, "https://")) {
        hostStart = 8;
    } else if (hasPrefixNoCase(url, "http://")) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

void WebView::setUrlOpener(const UrlOpener& urlOpener)
{
    opener() = urlOpener;
}

bool WebView::openWithDesktop(const std::string& url)
{
    if (!isOpenableURL(url)) return false;
    const std::string program = findInPath("xdg-open");
    if (program.empty()) {
        log("WebView: xdg-open not found");
        return false;
    }
    // Everything the children need is made before forking: between fork and exec only
    // async-signal-safe calls are allowed in a threaded process.
    std::string arg0 = "xdg-open";
    std::string arg1 = url;
    char* argv[] = {&arg0[0], &arg1[0], nullptr};
    // Two forks: the browser opener is adopted by init and never left as a zombie of ours.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execve(program.c_str(), argv, environ);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ui
} // namespace experimental
} // namespace cocos2d
