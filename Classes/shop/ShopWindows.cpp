/*
 * Asks each of three possible hosts, when it is found, to close its popups, and goes on after a
 * hit, so one call can reach several hosts.
 */
#include "shop/ShopWindows.h"

#include "common/ScreenId.h"
#include "shell/ScreenLookup.h"
#include "windows/WindowLayer.h"

bool closeShopWindows()
{
    bool any = false;
    for (int tag : {int(kTagTownOverlay), int(kScreenPvpRoom), int(kScreenArenaRoomList)}) {
        if (auto* host = findOnScreen<WindowLayer>(tag)) {
            host->closePopups();
            any = true;
        }
    }
    return any;
}
