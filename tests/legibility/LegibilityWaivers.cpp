#include "LegibilityWaivers.h"

// Each row names a finding that may stay, and why. "pending <area>" rows are the findings the
// check found when it was written: the helper of that area mends them and takes its rows out.
const std::vector<LegibilityWaiver>& legibilityWaivers()
{
    static const std::vector<LegibilityWaiver> waivers = {
        {"add friend", "overlap", "AddNewFriendLayer button union_pop_up_box_yes.png", "1280x900", "pending uxtown"},
        {"battle room", "cut", "CreateRoomLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"customer service", "cut", "ClientServiceLayer button closeBtn.png", "1280x900", "pending uxbattle"},
        {"loading", "hidden", "TransitionLoadingLayer progress bar login_excessive1.png", nullptr, "pending uxtown"},
        {"resource update", "cut", "StratGameLayer button login_retry1.png", "1280x900", "pending uxtown"},
        {"role", "contrast", "CreateRoleLayer \"会驱使灵火的巫女，出手迅捷。\"", nullptr, "pending uxtown"},
        {"role", "contrast", "CreateRoleLayer \"女\"", nullptr, "pending uxtown"},
        {"role", "contrast", "CreateRoleLayer \"男\"", nullptr, "pending uxtown"},
        {"role", "hidden", "CreateRoleLayer button creat_hero_dice.png", nullptr, "pending uxtown"},
        {"role", "hidden", "CreateRoleLayer button creat_hero_portraits_miko1.png", nullptr, "pending uxtown"},
        {"role", "cut", "CreateRoleLayer button creat_hero_dice.png", "1280x900", "pending uxtown"},
        {"share", "cut", "GameShareLayer button closeBtn.png", "1280x900", "pending uxbattle"},
        {"town", "contrast", "ChatBoardLayer \"Sandy", "1136x640", "pending uxtown: the chat box picture is too light under the name colours"},
        {"town", "contrast", "MainMenuExtLayer \"1500\"", nullptr, "pending uxtown"},
        {"town", "contrast", "MainMenuExtLayer \"30\"", nullptr, "pending uxtown"},
        {"town", "contrast", "MainMenuExtLayer \"37\"", nullptr, "pending uxtown"},
        {"town", "contrast", "MainMenuExtLayer \"38\"", nullptr, "pending uxtown"},
        {"town", "contrast", "MainMenuExtLayer \"Sandy\"", nullptr, "pending uxtown"},
        {"town", "contrast", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", "1136x640", "pending uxtown"},
        {"town", "cut", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town", "hidden", "MainMenuLayer picture sandbox_name_castle.png", nullptr, "pending uxtown"},
        {"town", "hidden", "MainMenuLayer picture sandbox_name_union.png", nullptr, "pending uxtown"},
        {"town", "overlap", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", "1136x640", "pending uxtown"},
        {"town", "cut", "MainMenuLayer picture sandbox_name_house.png", "1280x900", "pending uxtown"},
        {"town", "hidden", "MainMenuLayer picture sandbox_name_bulletin.png", "1280x900", "pending uxtown"},
        {"town menus", "contrast", "ChatBoardLayer \"Sandy", "1136x640", "pending uxtown: the chat box picture is too light under the name colours"},
        {"town menus", "contrast", "MainMenuExtLayer \"1500\"", nullptr, "pending uxtown"},
        {"town menus", "contrast", "MainMenuExtLayer \"30\"", nullptr, "pending uxtown"},
        {"town menus", "contrast", "MainMenuExtLayer \"37\"", nullptr, "pending uxtown"},
        {"town menus", "contrast", "MainMenuExtLayer \"38\"", nullptr, "pending uxtown"},
        {"town menus", "contrast", "MainMenuExtLayer \"Sandy\"", nullptr, "pending uxtown"},
        {"town menus", "contrast", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "pending uxtown"},
        {"town menus", "cut", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "the notice line scrolls across the screen from its right edge"},
        {"town menus", "hidden", "MainMenuLayer picture sandbox_name_castle.png", nullptr, "pending uxtown"},
        {"town menus", "hidden", "MainMenuLayer picture sandbox_name_union.png", nullptr, "pending uxtown"},
        {"town menus", "overlap", "MainMenuExtLayer \"沙盘今日开放，勇士们快来挑战！\"", nullptr, "pending uxtown"},
        {"town menus", "cut", "MainMenuLayer picture sandbox_name_house.png", "1280x900", "pending uxtown"},
        {"town menus", "hidden", "MainMenuLayer picture sandbox_name_bulletin.png", "1280x900", "pending uxtown"},
        {"update servers", "cut", "CellListCtronller button sheep.png", "1280x900", "pending uxtown"},
        {"update servers", "hidden", "CellListCtronller \"North\"", "1280x900", "pending uxtown"},
        {"update servers", "hidden", "CellListCtronller \"South\"", "1280x900", "pending uxtown"},
        {"world map", "contrast", "ChatBoardLayer \"Sandy", "1136x640", "pending uxtown: the chat box picture is too light under the name colours"},
    };
    return waivers;
}
