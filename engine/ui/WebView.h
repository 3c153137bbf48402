// The web view of this platform, which has no embedded browser: a framed panel that fetches
// an http page (WebPageFetcher, on a thread of its own) and shows its text (WebPageReader) as
// lines in a scrolled area: the title, headings, paragraphs and links. A tap on a link hands its
// address to the desktop's browser opener (xdg-open, started without a shell). An https
// address, or a page that cannot be fetched or read, shows the address instead, and a tap on
// the panel hands that to the browser; other schemes and malformed addresses are never handed on.
//
// Loading starts on the next frame, so callbacks set right after loadURL are still told:
// should-start first (false: nothing is loaded); then did-finish when the page is shown (at
// once for an https address, whose panel shows the address), did-fail for a page that could not
// be shown or an address that is no web page. A failure is logged once, with its reason.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/Node.h"
#include "ui/WebPageFetcher.h"
#include "ui/WebPageReader.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Label;
class LayerColor;

namespace extension {
class ScrollView;
}

namespace experimental {
namespace ui {

class WebView : public Node {
public:
    typedef std::function<bool(WebView* sender, const std::string& url)> ccWebViewShouldStartLoading;
    typedef std::function<void(WebView* sender, const std::string& url)> ccWebViewCallback;
    // Opens an address outside the game; true when it was handed on.
    typedef std::function<bool(const std::string& url)> UrlOpener;

    static const char* const ADDRESS_LABEL_NAME;
    // The scrolled area of a shown page; its container holds one label per line of the page.
    static const char* const PAGE_NAME;

    static WebView* create();
    bool init() override;

    void loadURL(const std::string& url);
    // Kept; the panel always fits.
    void setScalesPageToFit(bool fit) { _scalesPageToFit = fit; }
    void setOnShouldStartLoading(const ccWebViewShouldStartLoading& callback) { _onShouldStartLoading = callback; }
    void setOnDidFinishLoading(const ccWebViewCallback& callback) { _onDidFinishLoading = callback; }
    void setOnDidFailLoading(const ccWebViewCallback& callback) { _onDidFailLoading = callback; }

    void setContentSize(const Size& size) override;

    // http:// or https://, a host, and no blanks or control characters.
    static bool isOpenableURL(const std::string& url);
    // Replaces the opener for every web view (tests); nullptr restores the desktop's.
    static void setUrlOpener(const UrlOpener& opener);
    // The desktop's opener: xdg-open in a detached process, no shell; refuses what
    // isOpenableURL refuses.
    static bool openWithDesktop(const std::string& url);
    // The time and size bounds of every page fetch (tests shorten the time).
    static void setFetchLimits(const WebPageFetcher::Limits& limits);

    // A fetch is under way: nothing is shown yet but the address.
    bool isLoading() const { return _fetch != nullptr; }
    // The lines of the shown page, top to bottom (empty while the address is shown).
    const std::vector<Label*>& getPageLines() const { return _lines; }
    // The address a line opens ("" for a line that is no link).
    std::string linkOf(const Label* line) const;

protected:
    WebView() = default;
    ~WebView() override;

    struct PendingFetch;

    void load();
    void layout();
    void pollFetch();
    void finishFetch(const WebPageFetcher::Result& result);
    void showPage(const WebPageReader::Page& page);
    void showAddress();
    void clearPage();
    Label* lineAt(const Vec2& point) const;

    std::string _pendingURL;
    std::string _loadedURL;
    bool _scalesPageToFit = false;
    ccWebViewShouldStartLoading _onShouldStartLoading;
    ccWebViewCallback _onDidFinishLoading;
    ccWebViewCallback _onDidFailLoading;
    LayerColor* _frame = nullptr;
    LayerColor* _page = nullptr;
    Label* _address = nullptr;
    extension::ScrollView* _scroll = nullptr;
    std::vector<Label*> _lines;
    std::vector<std::string> _lineLinks; // beside _lines
    std::shared_ptr<PendingFetch> _fetch;
    bool _scrollTouched = false;
};

} // namespace ui
} // namespace experimental
} // namespace cocos2d
