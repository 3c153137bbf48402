/*
 * Builds the online-players window with its buttons and an empty list. The popup scale is handed
 * on to the list, and the list is emptied when the window leaves the screen. The window does not
 * close itself but asks the town overlay to do so.
 */
#include "lobby/OnlinePlayerLayer.h"

#include "common/ScreenId.h"
#include "shell/CellListCtronller.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

bool OnlinePlayerLayer::init()
{
    if (!initWindow(true)) return false;
    if (Sprite* bk = Sprite::create("comm/online/player.png")) {
        bk->setPosition(fromCentre(0, 0));
        addChild(bk, 0);
    }
    addCloseButton(342, 220);
    addButton("comm/online/refresh.png", "comm/online/refresh.png", "comm/online/refresh.png", 1, fromCentre(0, -212),
              10);
    _list = CellListCtronller::create(Size(648, 287));
    if (_list) {
        _list->setupTable(0, CellListCtronller::kDirectionVertical, 620, 47, 1);
        _list->setWindowId(kScreenOnlinePlayer);
        _list->setAnchorPoint(Vec2::ZERO);
        _list->setPosition(fromCentre(-324, -184.5f));
        addChild(_list, 5);
        _list->clearItems();
    }
    _tab = 4;
    return true;
}

void OnlinePlayerLayer::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

void OnlinePlayerLayer::setPopupScale(float scale)
{
    WindowLayer::setPopupScale(scale);
    // The list keeps a scale of its own, so it has to be told of each change.
    if (_list) _list->setPopupScale(scale);
}

void OnlinePlayerLayer::onButton(int actionId)
{
    if (actionId == 0) {
        // The lookup gives null when the town overlay is not on screen, and the tap then does
        // nothing.
        if (auto* overlay = findOnScreen<WindowLayer>(kTagTownOverlay)) overlay->closePopups();
        return;
    }
    if (actionId == 3 || actionId == 4) _tab = actionId;
    // Nothing fills the list: refresh only animates its button.
}
