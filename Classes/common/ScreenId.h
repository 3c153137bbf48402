// Every screen's number. One id space serves three purposes: the target of a scene switch, the
// tag under which a screen's layer sits in its scene (other code finds the screen by it), and the
// id with which the town overlay opens a window as a popup. currentSceneId holds one of them.
// An unscoped enum, so the ids pass as the node tags and int globals they also are.
#pragma once

enum ScreenId : int {
    // Screens that build a scene of their own.
    kScreenBattle = 1,            // GamePalyLayer
    kScreenTown = 5,              // MainMenuLayer
    kScreenServerSelection = 7,   // NetowrkSelectLayer (the update servers)
    kScreenResourceUpdate = 8,    // StratGameLayer
    kScreenPvpRoom = 9,           // CreateRoomLayer
    kScreenLogin = 11,            // UserLoginLayer
    kScreenRoleCreation = 14,     // CreateRoleLayer
    kScreenBackpack = 16,         // BackpackLayer
    kScreenArenaRoomList = 19,    // ArenaLayer
    kScreenMapEditor = 21,        // CreateMapLayer
    kScreenShop = 30,             // ShopLayer
    kScreenSkillShop = 31,        // MineLayer
    kScreenCastle = 32,           // CastleLayer
    kScreenFriends = 33,          // FriendLayer
    kScreenStageChoice = 35,      // FightChoiceLayer
    kScreenNotice = 36,           // NoticeLayer
    kScreenMail = 37,             // MailLayer
    kScreenHeroHouse = 38,        // WinHouseLayer
    kScreenStory = 45,            // StoryLayer

    // Windows that only open as popups of the town overlay.
    kScreenHeroLeader = 46,       // HeroLeaderLayer
    kScreenTask = 47,             // TaskLayer
    kScreenDailySignIn = 48,      // DailySignInLayer
    kScreenDailyGift = 49,        // DailyGiftLayer
    kScreenDailyPrivilege = 50,   // DailyPrivilegeLayer
    kScreenOnlineGift = 51,       // OnlineGiftLayer
    kScreenClientService = 52,    // ClientServiceLayer
    kScreenGameShare = 53,        // GameShareLayer
    kScreenGameSetting = 54,      // GameSettingLayer
    kScreenChatDialog = 55,       // ChatDialogLayer
    kScreenStageList = 57,        // the stage list window of the stage choice
    kScreenHelper = 59,           // HelperLayer
    kScreenFriendWar = 60,        // FriendWarLayer
    kScreenBossWar = 63,          // BossWarLayer
    kScreenMessageDialog = 66,    // MessageDialogLayer
    kScreenOnlinePlayer = 69,     // OnlinePlayerLayer

    // Fixed tags of the same space.
    kTagEventLayer = 0,           // EventLayer, in every scene that has one
    kTagBattleInput = 2,          // the battle's InputLayer
    kTagRoleCreationBackground = 15, // CreateRoleLayerBk
    kTagMapEditorPanel = 23,      // CreateMapCtrlLayer
    kTagDialog = 41,              // a DialogLayer's default tag
    kTagTownOverlay = 42,         // MainMenuExtLayer
    kTagBattleResult = 58,        // BattleResultLayer, a child of the battle's InputLayer
    kTagMessageBox = 60,          // the message box of the login, role creation, arena list and room screens
    kTagGuideLayer = 65,          // GuideLayer
};
