#include "LegibilityWaivers.h"

// Each row names a finding that may stay, and why. "pending <area>" rows are the findings the
// check found when it was written: the helper of that area mends them and takes its rows out.
const std::vector<LegibilityWaiver>& legibilityWaivers()
{
    static const std::vector<LegibilityWaiver> waivers = {
        {"battle room", "cut", "CreateRoomLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town", "cut", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town", "overlap", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", "1136x640", "the notice line scrolls across the top edge, past the help button in its corner"},
        {"town menus", "cut", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town menus", "overlap", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the top edge, past the help button in its corner"},
    };
    return waivers;
}
