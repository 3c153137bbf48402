/*
 * Decides each frame whether the current guide step can be shown, and where. runGuideFrame calls
 * placeGuideStep, which checks the step's row, its screen and its anchor, then arms the step and
 * passes the target point to the guide layer; a negative result disarms it. Arming must come
 * before showStep, which takes the spotlight away from an unarmed step.
 */
#include "shell/GuidePlacement.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/GuideGlobals.h"
#include "shell/GuideLayer.h"
#include "shell/ScreenLookup.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr float kPopupFactor = 1.1f;

std::function<bool()>& battleResultCheck()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

void setGuideBattleResultCheck(std::function<bool()> check)
{
    battleResultCheck() = std::move(check);
}

bool isShownGuideAnchor(int anchor)
{
    return anchor >= 0 && anchor <= 5;
}

Vec2 guideTargetPoint(const _guide_info& row, const Size& window, float scale)
{
    // targetScale is only a switch: any value but 0 gives the factor 1.1. An x offset of -100 at
    // screen scale 0.5 becomes -55, which from the right edge of a window 960 wide is 905.
    const float k = row.targetScale != 0 ? kPopupFactor : 1.0f;
    const Vec2 offset(k * row.targetX * scale, k * row.targetY * scale);
    const float w = window.width, h = window.height;
    switch (row.anchor) {
    case 0: return Vec2(w / 2, h / 2) + offset;
    case 1: return offset;
    case 2: return Vec2(w, 0) + offset;
    case 3: return Vec2(0, h) + offset;
    case 4: return Vec2(w, h) + offset;
    case 5: return Vec2(w, h / 2) + offset;
    default: return offset;
    }
}

int placeGuideStep()
{
    if (guideClosed == 1) return -1;
    auto* guide = findOnScreen<GuideLayer>(kTagGuideLayer);
    const _guide_info* row = TablesManager::getInstance()->GetGuideInfo(guideStepId);
    if (!row) {
        if (guide) guide->removeSpotlight();
        guideClosed = 1;
        return -1;
    }
    // These cases leave guideClosed alone, so the step is tried again on the next frame.
    if (row->screenId != currentSceneId.load() || !guide || !findNodeOnScreen(row->screenId)) return -1;
    // The first call tests that a check was handed in, the second runs it; calling an empty
    // std::function would throw.
    if (row->screenId == kScreenBattle && !(battleResultCheck() && battleResultCheck()())) return -1;
    // The column names anchors 0 to 5; any other value hides the step.
    if (!isShownGuideAnchor(row->anchor)) {
        guideStepArmed = 0;
        return 0;
    }
    guideStepArmed = 1;
    // The town's steps point into its sand table, which a narrow screen draws smaller.
    const float scale = row->screenId == kScreenTown ? sandTableScale() : uiScale;
    guide->showStep(guideTargetPoint(*row, Director::getInstance()->getWinSize(), scale));
    return 0;
}

void runGuideFrame()
{
    if (!guideEnabled) return;
    if (placeGuideStep() < 0) guideStepArmed = 0;
}
