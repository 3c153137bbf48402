/*
 * Walks fixed lists of screen tags, looks each one up in the running scene as a BaseLayer and
 * calls it. showMessageOnScreen stops at the first screen found, so the order of its list is a
 * priority; the other two functions go through their whole list.
 */
#include "shell/ScreenFanOut.h"

#include "common/ScreenId.h"
#include "shell/BaseLayer.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

namespace {
const int kMessageOrder[] = {kTagTownOverlay, kScreenStageChoice, kScreenPvpRoom,
                             kScreenLogin,    kScreenRoleCreation, kScreenArenaRoomList};
const int kTextScreens[] = {kTagTownOverlay, kScreenLogin, kScreenRoleCreation};
const int kWaitingScreens[] = {kTagTownOverlay, kScreenPvpRoom, kScreenStageChoice, kScreenArenaRoomList,
                               kScreenRoleCreation};
} // namespace

void showMessageOnScreen(const std::string& text)
{
    for (int tag : kMessageOrder) {
        if (BaseLayer* screen = findOnScreen<BaseLayer>(tag)) {
            screen->showMessage(text);
            // With town overlay and login both present, only the overlay gets the text.
            return;
        }
    }
}

void showTextOnScreens(const char* text)
{
    // A string cannot be built from null, so null becomes an empty text that is still passed to
    // the screens.
    const std::string message = text ? text : "";
    for (int tag : kTextScreens) {
        if (BaseLayer* screen = findOnScreen<BaseLayer>(tag)) screen->showMessage(message);
    }
}

void hideWaitingOnAllScreens()
{
    for (int tag : kWaitingScreens) {
        if (BaseLayer* screen = findOnScreen<BaseLayer>(tag)) screen->hideWaiting();
    }
}
