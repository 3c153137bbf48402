// Placing the current guide step, once a frame: the event layer of each scene calls
// runGuideFrame from its update, which places the step while guideEnabled is set and clears
// guideStepArmed when it could not be placed. A step is placed only on its own screen (currentSceneId, with the screen and the
// guide layer in the running scene); there the guide layer draws it at the target point.
#pragma once
#include <functional>

#include "cocos2d.h"

struct _guide_info;

// 0 when the step was placed (or hidden by its anchor), -1 when it was not placed. A step id
// without a guide row ends the guide for good.
int placeGuideStep();
// The event layer's guide work of one frame: while guideEnabled, places the step and disarms it
// when it cannot be placed (so touches go to the screens).
void runGuideFrame();

// The target point of a row on a window of `window` points at screen scale `scale`: the row's
// offset from its anchor, 1.1 times larger for a target inside an enlarged popup. Anchors 0 to
// 5: centre, bottom-left, bottom-right, top-left, top-right, middle of the right edge.
cocos2d::Vec2 guideTargetPoint(const _guide_info& row, const cocos2d::Size& window, float scale);
bool isShownGuideAnchor(int anchor);

// The battle screen carries guide steps only once the battle has ended and its result screen
// is up; the battle, which knows, hands in the test. Without one no step is placed there.
void setGuideBattleResultCheck(std::function<bool()> check);
