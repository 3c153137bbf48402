// The new-player guide's process-wide values. They survive scene changes (the guide resumes on
// the next guided scene) and are read and written on the main thread only.
//
// Two guide values live with their owners: guideStepId beside the player record
// (net/PlayerInfo.h; the game-login reply sets it) and guideEnabled among the define.csv
// switches (tables/GameSwitches.h; "bootstrap").
#pragma once

extern int guideNextStepId;           // the step after the current one; copied from the row when its target is touched (1)
extern int guidePrevStepId;           // the step just completed, whose dialog is shown (0)
extern unsigned char guideStepArmed;  // 1 while the current step is placed on its screen (0)
extern int guideClosed;               // 1 once the guide has ended; nothing is placed any more (0)

// What a step's target is; a guided control's handler advances only steps of its own kind.
enum GuideTargetKind : int {
    kGuideTargetControl = 0,   // a control of the screen
    kGuideTargetListCell = 1,  // a cell of a list
    kGuideTargetPanel = 2,     // a control inside a scrolled panel
};

// The one step change: while a step is armed, the current step becomes the completed one and
// the next step the current one, and the step is disarmed. True when it advanced. The controls
// that complete whatever step is armed (town buildings, the stage choice's buttons) call it
// directly.
bool advanceGuideStep();
// The advance a guided control's handler performs when it is touched: advanceGuideStep, only
// while the current row's target kind is `targetKind`. True when it advanced.
bool advanceGuide(int targetKind);

// The values above and guideStepId back to their start values (a fresh process; tests).
void resetGuideState();
