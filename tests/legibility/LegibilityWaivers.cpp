#include "LegibilityWaivers.h"

// Each row names a finding that may stay, and why. "pending <area>" rows are the findings the
// check found when it was written: the helper of that area mends them and takes its rows out.
const std::vector<LegibilityWaiver>& legibilityWaivers()
{
    static const std::vector<LegibilityWaiver> waivers = {
        {"battle", "cut", "InputLayer number of 3 glyphs", nullptr, "pending uxbattle"},
        {"battle room", "cut", "CreateRoomLayer \"沙盘今日开放 The sand table op...\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"battle room", "cut", "CreateRoomLayer number of 4 glyphs", nullptr, "pending artrooms"},
        {"battle room", "overlap", "ChatBoardLayer \"Ann", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"battle room", "overlap", "ChatBoardLayer \"Sandy", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"customer service", "cut", "ClientServiceLayer button closeBtn.png", "1280x900", "pending uxbattle"},
        {"room list", "overlap", "ChatBoardLayer \"Ann", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"room list", "overlap", "ChatBoardLayer \"Sandy", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"share", "cut", "GameShareLayer button closeBtn.png", "1280x900", "pending uxbattle"},
        {"town", "cut", "MainMenuExtLayer \"沙盘今日开放 The sand table op...\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town", "overlap", "ChatBoardLayer \"Ann", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"town", "overlap", "ChatBoardLayer \"Sandy", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"town", "overlap", "MainMenuExtLayer \"沙盘今日开放 The sand table op...\"", "1136x640", "the notice line scrolls across the top edge, past the help button in its corner"},
        {"town", "hidden", "MainMenuLayer picture sandbox_name_bulletin.png", "1280x900", "in a window of another shape than 16:9 the chat box, drawn from the bottom-left corner by the window's height, reaches over the bulletin board's plate, which the town places from the middle"},
        {"town menus", "cut", "MainMenuExtLayer \"沙盘今日开放 The sand table op...\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town menus", "overlap", "ChatBoardLayer \"Ann", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"town menus", "overlap", "ChatBoardLayer \"Sandy", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"town menus", "overlap", "MainMenuExtLayer \"沙盘今日开放 The sand table op...\"", nullptr, "the notice line scrolls across the top edge, past the help button in its corner"},
        {"town menus", "hidden", "MainMenuLayer picture sandbox_name_bulletin.png", "1280x900", "in a window of another shape than 16:9 the chat box, drawn from the bottom-left corner by the window's height, reaches over the bulletin board's plate, which the town places from the middle"},
        {"world map", "overlap", "ChatBoardLayer \"Ann", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
        {"world map", "overlap", "ChatBoardLayer \"Sandy", "1136x640", "pending artshop: the chat button's picture is 96 px wide; the preview's text starts 85 px right of its left edge"},
    };
    return waivers;
}
