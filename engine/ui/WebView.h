// The web view of this platform, which has no embedded browser: a framed panel that shows
// the address it was asked to load. A click on the panel hands an http or https address to
// the desktop's browser opener (xdg-open, started without a shell); other schemes and
// malformed addresses are never handed on.
//
// Loading happens on the next frame, as a real page load comes later too, so callbacks set
// right after loadURL are still told: should-start first (false: nothing is loaded), then
// did-finish for an http/https address, did-fail for anything else.
#pragma once
#include <functional>
#include <string>

#include "2d/Node.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Label;
class LayerColor;

namespace experimental {
namespace ui {

class WebView : public Node {
public:
    typedef std::function<bool(WebView* sender, const std::string& url)> ccWebViewShouldStartLoading;
    typedef std::function<void(WebView* sender, const std::string& url)> ccWebViewCallback;
    // Opens an address outside the game; true when it was handed on.
    typedef std::function<bool(const std::string& url)> UrlOpener;

    static const char* const ADDRESS_LABEL_NAME;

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

protected:
    WebView() = default;

    void load();
    void layout();

    std::string _pendingURL;
    std::string _loadedURL;
    bool _scalesPageToFit = false;
    ccWebViewShouldStartLoading _onShouldStartLoading;
    ccWebViewCallback _onDidFinishLoading;
    ccWebViewCallback _onDidFailLoading;
    LayerColor* _frame = nullptr;
    LayerColor* _page = nullptr;
    Label* _address = nullptr;
};

} // namespace ui
} // namespace experimental
} // namespace cocos2d
