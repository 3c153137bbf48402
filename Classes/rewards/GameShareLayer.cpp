/*
 * Builds a framed window with two picture buttons and a close button, and handles every press in
 * one method that steps the guide first.
 */
#include "rewards/GameShareLayer.h"

#include "common/ScreenId.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"

USING_NS_CC;

bool GameShareLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenGameShare);
    addBackground("comm/task/task.png");
    addCloseButton(342, 220);
    const char* complete = "comm/task/task_complete.png";
    addButton(complete, complete, complete, kActionComplete, fromCentre(248, -196));
    const char* goImage = "comm/task/task_go.png";
    addButton(goImage, goImage, goImage, kActionGo, fromCentre(120, -196));
    return true;
}

void GameShareLayer::onButton(int actionId)
{
    // Whichever button: only the guide's step; the complete and go buttons do nothing more.
    advanceGuide(kGuideTargetControl);
    // Neither picture button was given id 0, so pressing them leaves the window open.
    if (actionId == 0) closeTownPopups();
}
