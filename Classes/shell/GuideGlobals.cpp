/*
 * Holds the guide's step values and moves them from one step to the next; a step must be armed to
 * advance, and advancing disarms it, so a second call changes nothing until it is armed again.
 */
#include "shell/GuideGlobals.h"

#include "net/PlayerInfo.h"
#include "tables/TablesManager.h"

int guideNextStepId = 1;
int guidePrevStepId = 0;
unsigned char guideStepArmed = 0;
int guideClosed = 0;

bool advanceGuideStep()
{
    if (!guideStepArmed) return false;
    guidePrevStepId = guideStepId;
    // From step 4 with next step 5, the previous step becomes 4 and the current one 5;
    // guideNextStepId stays 5 until the next marker touch.
    guideStepId = guideNextStepId;
    guideStepArmed = 0;
    return true;
}

bool advanceGuide(int targetKind)
{
    if (!guideStepArmed) return false;
    const _guide_info* row = TablesManager::getInstance()->GetGuideInfo(guideStepId);
    if (!row || row->stepType != targetKind) return false;
    return advanceGuideStep();
}

void resetGuideState()
{
    guideStepId = kGuideFirstStepId;
    guideNextStepId = 1;
    guidePrevStepId = 0;
    guideStepArmed = 0;
    guideClosed = 0;
}
