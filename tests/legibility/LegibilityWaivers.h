// The findings of the legibility check that are let through, each with its reason. A finding
// matches the first row whose window and kind are its own and whose node text is part of the
// finding's node (the finding's size too, when the row names one).
#pragma once
#include <vector>

struct LegibilityWaiver {
    const char* window; // the window table's name
    const char* kind;   // "contrast", "hidden", "cut" or "overlap"
    const char* node;   // a part of the finding's node, as the check prints it
    const char* size;   // "1136x640", "1280x900", or null for both
    const char* reason; // why it may stay; "pending <area>" while its mend is under way
};

const std::vector<LegibilityWaiver>& legibilityWaivers();
