/*
 * Shows a web address as a scrolling page of text, or as the bare address when no page can be
 * shown, and hands tapped links to a browser. loadURL defers to load, which starts a detached
 * thread for an http address and polls for its result each frame, so nodes are built and callbacks
 * run from the scheduler and not on the fetch thread. The body passes through WebPageReader, and
 * showPage makes labels of its blocks. A tap finds its address through two parallel lists, one of
 * labels and one of links. The opener and the fetch limits are shared by all views.
 */
#include "ui/WebView.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Log.h"
#include "extensions/ScrollView.h"

// POSIX leaves this declaration to the program; openWithDesktop passes it to execve.
extern char** environ;

namespace cocos2d {
namespace experimental {
namespace ui {

const char* const WebView::ADDRESS_LABEL_NAME = "WebView.address";
const char* const WebView::PAGE_NAME = "WebView.page";

// The fetch thread's hand-over: the thread fills it once and the view looks at it each frame.
// The view may be gone by then (its window closed): the thread then only drops its reference.
struct WebView::PendingFetch {
    // Guards done and result. url is set before the thread starts and not changed afterwards, so
    // it is read without the lock.
    std::mutex mutex;
    bool done = false;
    WebPageFetcher::Result result;
    std::string url;
};

namespace {

// Border and padding come off both sides: a view 320 wide leaves 316 for the page and 296 for its
// text.
const float kBorder = 2.0f;
const float kPadding = 10.0f;
const float kLineGap = 8.0f;
const char* const kFetchKey = "WebView.fetch";

struct LineLook {
    float size;
    Color4B colour;
};
// Dark type on the light page; links in the blue a reader takes for a link.
const LineLook kTitleLook{28, Color4B(25, 45, 80, 255)};
const LineLook kHeadingLook{24, Color4B(70, 45, 20, 255)};
const LineLook kParagraphLook{20, Color4B(40, 40, 40, 255)};
const LineLook kLinkLook{20, Color4B(20, 70, 190, 255)};

WebView::UrlOpener& opener()
{
    static WebView::UrlOpener current;
    return current;
}

WebPageFetcher::Limits& fetchLimits()
{
    static WebPageFetcher::Limits limits;
    return limits;
}

// `prefix` must be in lower case, as only the bytes of `s` are lowered.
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
    // Without a PATH variable only /usr/bin and /bin are searched.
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

// Both kinds of tap end here. linkOf gives an empty string for headings and paragraphs, which
// fails the check, so callers need not test for a link. An opener that was set replaces the
// desktop one.
void handOn(const std::string& url)
{
    if (!WebView::isOpenableURL(url)) return;
    const bool handedOn = opener() ? opener()(url) : WebView::openWithDesktop(url);
    if (!handedOn) log("WebView: the browser could not be started");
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

WebView::~WebView() = default;

bool WebView::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Siblings of equal z-order are drawn in the order they are added: the frame, the page over
    // it, then the address.
    _frame = LayerColor::create(Color4B(90, 90, 90, 255));
    addChild(_frame);
    _page = LayerColor::create(Color4B(245, 245, 245, 255));
    addChild(_page);
    _address = Label::createWithSystemFont("", "", 20, Size::ZERO, TextHAlignment::CENTER, TextVAlignment::CENTER);
    _address->setName(ADDRESS_LABEL_NAME);
    _address->setTextColor(Color4B(40, 40, 40, 255));
    _address->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_address);

    // The scrolled page takes its touches from here, so a drag scrolls and a tap that did not
    // drag can open the link under it.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    auto inside = [this](Touch* touch) {
        const Vec2 p = convertTouchToNodeSpace(touch);
        return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p);
    };
    listener->onTouchBegan = [this, inside](Touch* touch, Event* event) {
        // The dispatcher does not look at visibility, so without this walk a hidden view, or one
        // in a hidden parent, would still swallow touches.
        for (const Node* n = this; n; n = n->getParent())
            if (!n->isVisible()) return false;
        if (!isRunning() || !inside(touch)) return false;
        // Remembers whether the scroll view accepted this touch; the later handlers pass on only a
        // touch that it took.
        _scrollTouched = _scroll && _scroll->onTouchBegan(touch, event);
        return true;
    };
    listener->onTouchMoved = [this](Touch* touch, Event* event) {
        if (_scrollTouched) _scroll->onTouchMoved(touch, event);
    };
    listener->onTouchEnded = [this, inside](Touch* touch, Event* event) {
        // Read before the scroll view is told that the touch ended, while it still holds the state
        // of this touch.
        const bool dragged = _scrollTouched && _scroll->isTouchMoved();
        if (_scrollTouched) _scroll->onTouchEnded(touch, event);
        _scrollTouched = false;
        if (dragged || !inside(touch)) return;
        // With a page on show a tap counts only on a line; without one the whole view stands for
        // the loaded address.
        if (_scroll) {
            if (Label* line = lineAt(convertTouchToNodeSpace(touch))) handOn(linkOf(line));
            return;
        }
        handOn(_loadedURL);
    };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) {
        if (_scrollTouched) _scroll->onTouchCancelled(touch, event);
        _scrollTouched = false;
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    // Comes last because it runs layout, which uses all three children.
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
    // A height of 0 lets the label grow with its wrapped lines.
    _address->setDimensions(std::max(0.0f, size.width - 2 * kPadding), 0);
    _address->setPosition(Vec2(size.width / 2, size.height / 2));
}

// Only notes the address, so callbacks do not run inside the caller's own call. load reads
// _pendingURL when it runs: of two addresses given before that, the second is loaded.
void WebView::loadURL(const std::string& url)
{
    _pendingURL = url;
    scheduleOnce([this](float) { load(); }, 0.0f, "WebView.load");
}

void WebView::load()
{
    const std::string url = _pendingURL;
    // A refusal returns before anything has changed, so the page on show and a fetch under way
    // carry on.
    if (_onShouldStartLoading && !_onShouldStartLoading(this, url)) return;
    _loadedURL = url;
    clearPage();
    // An older thread runs on and fills the hand-over it still holds, but the view no longer looks
    // at it, so a late reply cannot replace the new page.
    _fetch.reset();
    unschedule(kFetchKey);
    if (hasPrefixNoCase(url, "http://") && isOpenableURL(url)) {
        // The address shows while the page is on its way.
        _address->setString(url);
        auto fetch = std::make_shared<PendingFetch>();
        fetch->url = url;
        _fetch = fetch;
        // Copied before the thread starts, so a later setFetchLimits does not touch a running
        // fetch.
        const WebPageFetcher::Limits limits = fetchLimits();
        // Captures the shared hand-over but not `this`, as the view may be destroyed before the
        // reply is in.
        std::thread([fetch, limits]() {
            // Runs without the lock, because pollFetch takes the same mutex each frame and would
            // stall the frame until the fetch ended.
            WebPageFetcher::Result result = WebPageFetcher::fetch(fetch->url, limits);
            std::lock_guard<std::mutex> lock(fetch->mutex);
            fetch->result = std::move(result);
            fetch->done = true;
        }).detach();
        schedule([this](float) { pollFetch(); }, kFetchKey);
        return;
    }
    showAddress();
    // An https address gets here without a fetch and counts as finished with just its address
    // shown; a tap then opens it in the browser.
    if (isOpenableURL(url)) {
        if (_onDidFinishLoading) _onDidFinishLoading(this, url);
    } else {
        if (_onDidFailLoading) _onDidFailLoading(this, url);
    }
}

void WebView::pollFetch()
{
    if (!_fetch) {
        unschedule(kFetchKey);
        return;
    }
    WebPageFetcher::Result result;
    {
        std::lock_guard<std::mutex> lock(_fetch->mutex);
        if (!_fetch->done) return;
        result = std::move(_fetch->result);
    }
    // Done after the lock's scope has closed: this may be the last reference, and the mutex must
    // not be destroyed while held. Polling also stops before finishFetch runs any callback.
    _fetch.reset();
    unschedule(kFetchKey);
    finishFetch(result);
}

void WebView::finishFetch(const WebPageFetcher::Result& result)
{
    const std::string url = _loadedURL;
    std::string why = result.error;
    if (result.ok) {
        WebPageReader::Page page;
        // A refusal by the reader puts its reason into `why`, so the log line below serves both
        // kinds of failure.
        if (WebPageReader::read(result.body, &page, &why)) {
            showPage(page);
            if (_onDidFinishLoading) _onDidFinishLoading(this, url);
            return;
        }
    }
    log("WebView: the page %s cannot be shown (%s)", url.c_str(), why.c_str());
    showAddress();
    if (_onDidFailLoading) _onDidFailLoading(this, url);
}

void WebView::showAddress()
{
    clearPage();
    _address->setString(_loadedURL);
    _address->setVisible(true);
}

void WebView::clearPage()
{
    if (_scroll) {
        _scroll->removeFromParentAndCleanup(true);
        _scroll = nullptr;
    }
    // Cleared along with _scroll, so that a touch still down when the page goes is not passed to a
    // null pointer.
    _scrollTouched = false;
    // The labels go with the scroll view that held them, so both lists are emptied together with
    // it.
    _lines.clear();
    _lineLinks.clear();
}

void WebView::showPage(const WebPageReader::Page& page)
{
    clearPage();
    _address->setVisible(false);
    const Size view(std::max(0.0f, _contentSize.width - 2 * kBorder), std::max(0.0f, _contentSize.height - 2 * kBorder));
    // At least 1, because a label width of 0 means no wrapping at all.
    const float textWidth = std::max(1.0f, view.width - 2 * kPadding);

    auto addLine = [this, textWidth](const std::string& text, const LineLook& look, const std::string& link) {
        Label* line = Label::createWithSystemFont(text, "", look.size, Size(textWidth, 0));
        line->setTextColor(look.colour);
        line->setAnchorPoint(Vec2(0, 1));
        _lines.push_back(line);
        _lineLinks.push_back(link);
    };
    // A page usually opens with its title as its first heading too: shown once.
    const bool titleRepeated = !page.blocks.empty() && page.blocks.front().kind == WebPageReader::Kind::Heading &&
                               page.blocks.front().text == page.title;
    if (!page.title.empty()) addLine(page.title, kTitleLook, std::string());
    for (const WebPageReader::Block& block : page.blocks) {
        // Compared by address, so only the first block is left out and not a later one with the
        // same text.
        if (titleRepeated && &block == &page.blocks.front()) continue;
        switch (block.kind) {
        case WebPageReader::Kind::Heading:
            addLine(block.text, kHeadingLook, std::string());
            break;
        case WebPageReader::Kind::Paragraph:
            addLine(block.text, kParagraphLook, std::string());
            break;
        case WebPageReader::Kind::Link:
            addLine(block.text, kLinkLook, WebPageReader::resolveLink(_loadedURL, block.href));
            break;
        }
    }

    // Lines of 30 and 50 give 10 + 38 + 58 = 106, then 10 more for the bottom and 8 less for the
    // gap after the last line: 108. A short page is stretched to the view's height so that its
    // text starts at the top.
    float height = kPadding;
    for (Label* line : _lines) height += line->getContentSize().height + kLineGap;
    height = std::max(height + kPadding - kLineGap, view.height);
    Node* container = Node::create();
    container->setContentSize(Size(view.width, height));
    // y grows upward, so lines are placed from the top down, each hung by its upper left corner.
    float y = height - kPadding;
    for (Label* line : _lines) {
        line->setPosition(Vec2(kPadding, y));
        container->addChild(line);
        y -= line->getContentSize().height + kLineGap;
    }
    _scroll = extension::ScrollView::create(view, container);
    _scroll->setName(PAGE_NAME);
    _scroll->setDirection(extension::ScrollView::Direction::VERTICAL);
    _scroll->setTouchEnabled(false); // its touches come through this view's listener
    _scroll->setPosition(Vec2(kBorder, kBorder));
    _scroll->setContentSize(container->getContentSize());
    // The top of the page first.
    _scroll->setContentOffset(Vec2(0, view.height - height));
    addChild(_scroll);
}

std::string WebView::linkOf(const Label* line) const
{
    // showPage adds to both lists in step, so one index serves both.
    for (size_t i = 0; i < _lines.size(); ++i)
        if (_lines[i] == line) return _lineLinks[i];
    return std::string();
}

Label* WebView::lineAt(const Vec2& point) const
{
    for (Label* line : _lines) {
        // Going through world space takes in how far the page has been scrolled; `point` is in
        // this view's own coordinates.
        const Vec2 local = line->convertToNodeSpace(convertToWorldSpace(point));
        const Size size = line->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return line;
    }
    return nullptr;
}

void WebView::setFetchLimits(const WebPageFetcher::Limits& limits)
{
    fetchLimits() = limits;
}

// Since the address must begin with a web scheme, it cannot start with '-' and be read as an
// option by the program it is passed to.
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

// Holds for all views; an empty function brings openWithDesktop back.
void WebView::setUrlOpener(const UrlOpener& urlOpener)
{
    opener() = urlOpener;
}

// True means that xdg-open was found and the second fork worked. Whether the browser then starts
// is not known here, as nobody waits for the grandchild.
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
    // A copy, because execve takes pointers to char that is not const.
    std::string arg1 = url;
    char* argv[] = {&arg0[0], &arg1[0], nullptr};
    // Two forks: the browser opener is adopted by init and never left as a zombie of ours.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execve(program.c_str(), argv, environ);
            // _exit and not exit, which would run the parent's exit handlers in this process and
            // flush its copied output buffers again.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the child unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace ui
} // namespace experimental
} // namespace cocos2d
