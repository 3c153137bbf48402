/*
 * Builds the notice board from a window frame with a close button and a web view that loads the
 * address stored under "notice". init installs the load filter before it calls loadURL, so the
 * filter is in place when the first page is requested. Touches go to the button pad, whose release
 * handler advances the guide and then closes the town popups.
 */
#include "shell/NoticeLayer.h"

#include "common/ScreenId.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;
using cocos2d::experimental::ui::WebView;

Scene* NoticeLayer::createScene()
{
    Scene* scene = Scene::create();
    NoticeLayer* board = NoticeLayer::create();
    // The scene is autoreleased, so giving up here needs no clean-up.
    if (!board) return nullptr;
    scene->addChild(board, 2, kScreenNotice);
    return scene;
}

bool NoticeLayer::init()
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(true);
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);

    _pad.add(addWindowFrame("SandUIMore/bulletin.png", "closeBtn.png", Vec2(342, 220)));
    _pad.setOnRelease([](int actionId) {
        // The guide advance does not depend on the action id and comes before the popups, this
        // board among them, are closed.
        advanceGuide(kGuideTargetControl);
        if (actionId == 0) closeTownPopups();
    });

    _webView = WebView::create();
    _webView->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The view is anchored at its middle, so with a height of 394 it reaches from 217 below the
    // window centre to 177 above it.
    _webView->setPosition(centre - Vec2(0, 20));
    _webView->setContentSize(Size(586, 394));
    _webView->setScalesPageToFit(true);
    // The address comes from a downloadable table: only web pages are opened, never a file,
    // a script or another program's scheme.
    _webView->setOnShouldStartLoading([](WebView*, const std::string& url) {
        if (WebView::isOpenableURL(url)) return true;
        log("NoticeLayer: refused to open \"%s\": not an http or https address", url.c_str());
        return false;
    });
    _webView->setOnDidFinishLoading([](WebView*, const std::string&) {});
    _webView->setOnDidFailLoading([](WebView*, const std::string&) {});
    _webView->loadURL(TablesManager::getInstance()->GetDefineValue("notice"));
    addChild(_webView, 100);
    return true;
}

bool NoticeLayer::onTouchBegan(Touch* touch, Event*)
{
    return _pad.touchBegan(touch); // the board is modal
}

void NoticeLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void NoticeLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void NoticeLayer::onExit()
{
    unscheduleUpdate();
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
