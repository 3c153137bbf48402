#include "rewards/GameShareLayer.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"

USING_NS_CC;

bool GameShareLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenGameShare);
    const float s = uiScale;
    if (Sprite* frame = Sprite::create("comm/task/task.png")) {
        frame->setScale(s);
        frame->setPosition(fromCentre(0, 0));
        addChild(frame, 0);
    }
    if (ButtonSprite* close = addCloseButton(342 * s, 220 * s)) close->setBaseScale(s);
    const char* complete = "comm/task/task_complete.png";
    if (ButtonSprite* b = addButton(complete, complete, complete, kActionComplete, fromCentre(248 * s, -196 * s)))
        b->setBaseScale(s);
    const char* goImage = "comm/task/task_go.png";
    if (ButtonSprite* b = addButton(goImage, goImage, goImage, kActionGo, fromCentre(120 * s, -196 * s)))
        b->setBaseScale(s);
    return true;
}

void GameShareLayer::onButton(int actionId)
{
    // Whichever button: only the guide's step; the complete and go buttons do nothing more.
    advanceGuide(kGuideTargetControl);
    if (actionId == 0) closeTownPopups();
}
