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
    _webView->setAnchorPoint(Vec2(0.5f, 0));
    _webView->setPosition(Vec2(_winSize.width / 2, 0));
    _webView->setContentSize(Size(_winSize.width, _winSize.height - kBandHeight * uiScale));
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
                                        Vec2(_winSize.width - 50 * uiScale, _winSize.height - 30 * uiScale), 100))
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
