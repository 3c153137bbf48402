/*
 * Brings the game up and handles its moves to the background and back. Start-up prepares the view,
 * the paths and the scale globals, then the singletons, the scene factories and the message
 * dispatcher, and opens the first scene last, when all of these are in place. Going to the
 * background stops frames and music and, during an online game, also leaves the room.
 */
#include "AppDelegate.h"

#include "DispatchTable.h"
#include "battle/BattleScenes.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "editor/EditorScenes.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "lobby/LobbyScenes.h"
#include "house/HouseScenes.h"
#include "login/LoginScenes.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/PlayerInfo.h"
#include "rewards/RewardScenes.h"
#include "shell/EventLayer.h"
#include "shell/RoomManager.h"
#include "shell/SceneRegistry.h"
#include "shell/ShellScenes.h"
#include "common/ScreenScale.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"
#include "social/SocialScenes.h"
#include "shop/ShopScenes.h"
#include "town/TownScenes.h"
#include "rewards/RewardScenes.h"

USING_NS_CC;

void AppDelegate::initGLContextAttrs()
{
    // cocos2d-x uses these attributes when it creates the GL view, so they are set here, ahead of
    // applicationDidFinishLaunching.
    GLView::setGLContextAttrs(GLContextAttrs{8, 8, 8, 8, 24, 8});
}

AppDelegate::~AppDelegate()
{
    // The network threads use the process's globals: they end before those go.
    stopNetworkThreads();
}

void AppDelegate::registerScenes()
{
    // Each screen subsystem adds its scene factories to SceneRegistry here, through the one
    // registration function it offers. An id nobody registered opens a stand-in.
    registerShellScenes();
    registerLoginScenes();
    registerLobbyScenes();
    registerTownScenes();
    registerSocialScenes();
    registerHouseScenes();
    registerShopScenes();
    registerRewardScenes();
    registerBattleScenes();
    registerEditorScenes();
}

bool AppDelegate::applicationDidFinishLaunching()
{
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    // The platform may have set a view already; one is created only when there is none.
    if (!view) {
        view = GLView::create("My Game");
        director->setOpenGLView(view);
    }

    FileUtils* files = FileUtils::getInstance();
    writableRoot = files->getWritablePath();
    files->addSearchPath("iphoneHD");
    files->setSearchPaths({"iphoneHD"});
    Platform platform = getTargetPlatform();
    if (platform == Platform::OS_ANDROID) copyBundleFiles = 1;
    if (platform == Platform::OS_IPAD) isIPad = 1;

    const Size frame = view->getFrameSize();
    // Screens lay themselves out once, for the frame the game starts in; a window resized later
    // shows that picture whole, scaled and letterboxed, and its touches follow.
    view->setDesignResolutionSize(frame.width, frame.height);
    applyScreenScale(frame.width, frame.height);
    setAnimationInterval(1.0 / 60.0);

    RoomManager::getInstance()->init();
    TablesManager::getInstance()->Init();

    // createScene below can open only what is registered by then, so this has to come first.
    registerScenes();
    // The dispatcher is handed over by address. It is a function-local static, so the pointer
    // stays valid until the process exits.
    EventLayer::installDispatcher(&gameDispatchTable());
    Scene* first = SceneRegistry::getInstance().createScene(kScreenServerSelection);
    // Without a first scene start-up reports failure, and cocos2d-x does not enter its main loop.
    if (!first) return false;
    director->runWithScene(first);
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    Director::getInstance()->stopAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    int scene = currentSceneId.load();
    // Both tests must pass to go on: the screen is the battle or the PvP room, and GameType lies
    // from kGameTypePvpRoom to kGameTypeUnionPve, both ends included. A battle with a GameType
    // below that range just stays paused.
    if ((scene != kScreenBattle && scene != kScreenPvpRoom) || GameType < kGameTypePvpRoom || GameType > kGameTypeUnionPve)
        return;
    int seat = battleRoomInfo.seatOfPlayer(playerInfo.playerId);
    // A negative seat means the player has no seat here: no exit message goes out, yet the screen
    // still changes.
    if (seat >= 0) MessageCommand::getInstance()->SendUserExitRoom(battleRoomInfo.roomId, seat);
    TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
}

void AppDelegate::applicationWillEnterForeground()
{
    Director::getInstance()->startAnimation();
    CocosDenshion::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
