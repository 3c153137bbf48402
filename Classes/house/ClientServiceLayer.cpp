#include "house/ClientServiceLayer.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "tables/TablesManager.h"
#include "ui/WebView.h"

USING_NS_CC;
using cocos2d::experimental::ui::WebView;

bool ClientServiceLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenClientService);
    _webView = WebView::create();
    if (!_webView) return false;
    // The town shows the page scaled by uiScale about the screen's middle, so it is laid out
    // in design units: the screen is (W, H) / uiScale of them there. (Laid out in screen units
    // and scaled again, a window taller than 640 points put the close button off the screen.)
    const float s = uiScale > 0 ? uiScale : 1.0f;
    const Size design(_winSize.width / s, _winSize.height / s);
    _webView->setAnchorPoint(Vec2(0.5f, 0));
    _webView->setPosition(fromCentre(0, -design.height / 2));
    _webView->setContentSize(Size(design.width, design.height - kBandHeight));
    _webView->setScalesPageToFit(true);
    // The address comes from a downloadable table: only web pages are opened, never a file, a
    // script or another program's scheme.
    _webView->setOnShouldStartLoading([](WebView*, const std::string& url) {
        if (WebView::isOpenableURL(url)) return true;
        log("ClientServiceLayer: refused to open \"%s\": not an http or https address", url.c_str());
        return false;
    });
    _webView->setOnDidFinishLoading([](WebView*, const std::string&) {});
    _webView->setOnDidFailLoading([](WebView*, const std::string&) {});
    _webView->loadURL(TablesManager::getInstance()->GetDefineValue("ClientSerivce"));
    addChild(_webView, 10);

    if (ButtonSprite* close = addButton("closeBtn.png", "closeBtn.png", "closeBtn.png", 0,
                                        fromCentre(design.width / 2 - 50, design.height / 2 - 30), 100))
        close->setAnchorPoint(Vec2(1, 1));
    scheduleUpdate();
    return true;
}

void ClientServiceLayer::onExit()
{
    unscheduleUpdate();
    removeAllChildrenWithCleanup(true);
    _webView = nullptr;
    Director::getInstance()->purgeCachedData();
    WindowLayer::onExit();
}

void ClientServiceLayer::onButton(int actionId)
{
    if (actionId == 0) closeTownPopups();
}
