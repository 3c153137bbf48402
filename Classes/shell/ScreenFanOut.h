// Texts and waiting boxes on whichever of the known screens are present in the running scene,
// for replies that do not know which screen is showing. Main thread.
#pragma once
#include <string>

// The text on the first present screen of: town overlay (42), stage choice (35), room (9),
// login (11), role creation (14), arena room list (19); nothing when none is present.
void showMessageOnScreen(const std::string& text);
// The text on each present screen of: town overlay (42), login (11), role creation (14).
void showTextOnScreens(const char* text);
// Takes the waiting box off each present screen of: town overlay (42), room (9), stage
// choice (35), arena room list (19), role creation (14).
void hideWaitingOnAllScreens();
