#include "LegibilityWaivers.h"

// Each row names a finding that may stay, and why. "pending <area>" rows are the findings the
// check found when it was written: the helper of that area mends them and takes its rows out.
const std::vector<LegibilityWaiver>& legibilityWaivers()
{
    static const std::vector<LegibilityWaiver> waivers = {
        {"battle room", "cut", "CreateRoomLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town", "cut", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town", "overlap", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", "1136x640", "the notice line scrolls across the top edge, past the help button in its corner"},
        {"town", "hidden", "MainMenuLayer picture sandbox_name_bulletin.png", "1280x900", "in a window of another shape than 16:9 the chat box, drawn from the bottom-left corner by the window's height, reaches over the bulletin board's plate, which the town places from the middle"},
        {"town menus", "cut", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town menus", "overlap", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the top edge, past the help button in its corner"},
        {"town menus", "hidden", "MainMenuLayer picture sandbox_name_bulletin.png", "1280x900", "in a window of another shape than 16:9 the chat box, drawn from the bottom-left corner by the window's height, reaches over the bulletin board's plate, which the town places from the middle"},
    };
    return waivers;
}
