/*
 * Drives AppDelegate through start-up, shutdown and the way to the background and back, and judges
 * it by what shows outside: the running screen, the globals, the recorded audio calls and the
 * frames sent to the server. The two background tests walk tables of cases. Room, player, scene id
 * and game type are globals, so each case sets them afresh before it triggers anything. One of
 * these tests calls the delegate directly, while the other reaches it through SDL events queued
 * for a real window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DispatchTable.h"
#include "ScriptedFrameServer.h"
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/SafeQueue.h"
#include "net/PlayerInfo.h"
#include "ScreenTest.h"
#include "shell/EventLayer.h"
#include "shell/SceneRegistry.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
class AppDelegateTest : public ScreenTest {
protected:
    // Built after the ScreenTest base and destroyed before it, so the delegate lives wholly within
    // the base's lifetime.
    AppDelegate app;
};
} // namespace

TEST_F(AppDelegateTest, StartUpSetsTheGameUpAndOpensServerSelection)
{
    useFrameSize(1334, 750);
    // The scale and the writable folder start from values the checks below do not accept, so a
    // start-up that leaves them alone fails.
    uiScale = 1;
    writableRoot.clear();
    TablesManager::destroyInstance(); // start-up reads the update-server list itself
    const std::string root = FileUtils::getInstance()->getResourceRoot();

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    HeadlessDirector::step(1);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenServerSelection);
    EXPECT_EQ(writableRoot, writable);
    // The order counts too: the iphoneHD folder is searched first, so its files win over files of
    // the same name in the root.
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{root + "iphoneHD/", root}));
    // 750 / 640: the height of the frame over the design height of 640.
    EXPECT_FLOAT_EQ(uiScale, 1.171875f);
    EXPECT_NEAR(logicalScreenWidth, 1138.3467f, 0.001); // 1334 x 640 / 750
    EXPECT_DOUBLE_EQ(Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_GT(tables().GetServerDataInfoCount(), 0);
    EXPECT_EQ(tables().GetHeroInfoByIndex(0), nullptr); // the other tables wait for the update
    // Compares addresses: the installed dispatcher must be the game's one table, not an equal
    // copy.
    EXPECT_EQ(EventLayer::installedDispatcher(), &gameDispatchTable());
    EXPECT_TRUE(SceneRegistry::getInstance().has(kScreenLogin));
}

TEST_F(AppDelegateTest, TheNetworkThreadsEndBeforeTheApplicationGoes)
{
    ScriptedGameServer server;
    // Host and port have to point at the scripted server before the thread starts, as the thread
    // is given no address of its own.
    setNetHostText(gameServerHost, "127.0.0.1");
    gameServerPort = server.port();
    netRunning = 1;
    {
        // A second delegate in a scope of its own: its destructor runs at the closing brace, while
        // the fixture's delegate lives on, and the checks after the brace see what it left behind.
        AppDelegate ending;
        ASSERT_EQ(startGameServerThread(), 0);
        // Waits until the thread has really connected. Without this the socket check below could
        // pass on a thread that never opened one.
        ASSERT_TRUE(server.waitForConnections(1));
    }
    EXPECT_FALSE(gameThreadRunning.load());
    EXPECT_EQ(gameSocket.load(), -1);
    // Queue and flag are shared by the whole test program, so nothing from this connection is left
    // for the tests that follow.
    recvQueue.clear();
    netRunning = 1;
}

TEST_F(AppDelegateTest, WithoutAViewStartUpMakesAHeadlessOne)
{
    // Takes away any view the director already has, so that the one found after start-up must come
    // from start-up itself.
    Director::getInstance()->setOpenGLView(nullptr);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_NE(Director::getInstance()->getOpenGLView(), nullptr);
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getViewName(), "My Game");
}

TEST_F(AppDelegateTest, BackgroundLeavesAnOnlineRoomOrBattle)
{
    struct Case {
        int scene;
        int gameType;
        int ownSeat; // -1: the player has no seat
        bool leaves;
    };
    // Screen and game type must both fit: a PvP room type leaves from the battle but not from the
    // town, and the battle screen stays for a stage or a training. Seat 0 is among the cases
    // because it is a real seat, unlike -1.
    const Case cases[] = {
        {kScreenBattle, kGameTypePvpRoom, 3, true},
        {kScreenPvpRoom, kGameTypeUnionPve, 0, true},
        {kScreenPvpRoom, kGameTypeCoopPve, -1, true}, // leaves without the request
        {kScreenBattle, kGameTypeBossWar, 7, true},
        {kScreenBattle, kGameTypePveStage, 3, false},
        {kScreenBattle, kGameTypeTraining, 3, false},
        {kScreenTown, kGameTypePvpRoom, 3, false},
        {kScreenArenaRoomList, kGameTypePvpRoom, 3, false},
        {kScreenBattle, 7, 3, false},
    };
    // A fixed draw makes the loading layer the same on every run.
    TransitionLoadingLayer::setRandomSource([] { return 0; });
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " type " + std::to_string(c.gameType) + " seat " +
                     std::to_string(c.ownSeat));
        // A plain scene is no registered screen, so runningScreen() answers -1 for it; the cases
        // that stay expect that value at the end.
        HeadlessDirector::runScene(Scene::create());
        battleRoomInfo.clear();
        battleRoomInfo.setRoomId(77);
        playerInfo.playerId = 9000000001LL;
        // Another player sits in seat 5, which no case uses as its own, so the seat in the request
        // must be found by player id and not by taking the first one filled.
        battleRoomInfo.seats[5].playerId = 9000000002LL;
        if (c.ownSeat >= 0) battleRoomInfo.seats[c.ownSeat].playerId = playerInfo.playerId;
        currentSceneId = c.scene;
        GameType = c.gameType;
        // Forgets the sounds of the set-up and of the case before, so the calls read below come
        // from going to the background.
        audio->clear();

        app.applicationDidEnterBackground();
        EXPECT_TRUE(Director::getInstance()->isAnimationStopped());
        // back() on an empty list is undefined, so the test stops here if nothing was recorded.
        ASSERT_FALSE(audio->calls().empty());
        EXPECT_EQ(audio->calls().back().what, "pauseMusic");
        std::vector<SentFrame> sent = takeSent();
        if (c.leaves && c.ownSeat >= 0) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].msgId, 1012);
            // Field 1 is the seat and field 2 the room id: the first case expects "1:3 2:77", and
            // seat 0 must still be written out, as "1:0 2:77".
            EXPECT_EQ(dumpWireFields(sent[0].body), "1:" + std::to_string(c.ownSeat) + " 2:77");
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // Nothing moves until the game is back; then the switch, if any, goes ahead.
        Scene* before = runningScene();
        HeadlessDirector::step(3);
        EXPECT_EQ(runningScene(), before);
        app.applicationWillEnterForeground();
        EXPECT_FALSE(Director::getInstance()->isAnimationStopped());
        EXPECT_EQ(audio->calls().back().what, "resumeMusic");
        // Steps enough for the switch to the room list to finish in the cases that leave; the
        // others must still show the plain scene.
        HeadlessDirector::step(62);
        EXPECT_EQ(SceneRegistry::runningScreen(), c.leaves ? kScreenArenaRoomList : -1);
    }
}

// On the desktop the window's events decide: a minimised (or hidden) window is in the
// background, one that only lost the focus to another window is not, and keeps its seat.
TEST_F(AppDelegateTest, OnTheDesktopMinimisingGoesToTheBackgroundAndLosingTheFocusDoesNot)
{
    constexpr Uint8 kMinimise = SDL_WINDOWEVENT_MINIMIZED, kRestore = SDL_WINDOWEVENT_RESTORED,
                    kFocusLost = SDL_WINDOWEVENT_FOCUS_LOST, kFocusGained = SDL_WINDOWEVENT_FOCUS_GAINED;
    struct Case {
        const char* what;
        int scene;
        int gameType;
        std::vector<Uint8> events;
        bool paused;   // frames stopped and music paused at the end
        bool leaves;   // the seat is given up and the arena room list follows
    };
    // The two results are independent: an online battle minimised and restored ends with frames
    // running, yet its seat has been given up, since the minimise alone decides that.
    const Case cases[] = {
        {"town, minimised", kScreenTown, kGameTypePveStage, {kFocusLost, kMinimise}, true, false},
        {"town, minimised and restored", kScreenTown, kGameTypePveStage, {kFocusLost, kMinimise, kRestore, kFocusGained},
         false, false},
        {"town, focus lost", kScreenTown, kGameTypePveStage, {kFocusLost}, false, false},
        {"room, focus lost and regained", kScreenPvpRoom, kGameTypePvpRoom, {kFocusLost, kFocusGained}, false, false},
        {"room, minimised", kScreenPvpRoom, kGameTypePvpRoom, {kFocusLost, kMinimise}, true, true},
        {"online battle, focus lost", kScreenBattle, kGameTypePvpRoom, {kFocusLost}, false, false},
        {"online battle, minimised and restored", kScreenBattle, kGameTypePvpRoom,
         {kFocusLost, kMinimise, kRestore, kFocusGained}, false, true},
        {"offline battle, focus lost and regained", kScreenBattle, kGameTypePveStage, {kFocusLost, kFocusGained}, false,
         false},
        {"offline battle, minimised", kScreenBattle, kGameTypePveStage, {kFocusLost, kMinimise}, true, false},
        {"offline battle, minimised and restored", kScreenBattle, kGameTypeTraining,
         {kFocusLost, kMinimise, kRestore, kFocusGained}, false, false},
    };
    TransitionLoadingLayer::setRandomSource([] { return 0; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GLViewImpl* window = GLViewImpl::createWithRect("desktop", Rect(0, 0, 200, 100), 1.0f, true);
        // The skip returns from the whole test, so no later case runs either.
        if (!window) GTEST_SKIP() << "no SDL window can be opened here";
        // createWithRect hands back an autoreleased object; this reference keeps the window alive
        // across the frames stepped below, until the release that ends the case.
        window->retain();
        // Opening a window queues events of its own. They are pumped in and thrown away, so that
        // the poll below sees the events of the case.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_WINDOWEVENT);
        HeadlessDirector::runScene(Scene::create());
        battleRoomInfo.clear();
        battleRoomInfo.setRoomId(77);
        playerInfo.playerId = 9000000001LL;
        battleRoomInfo.seats[2].playerId = playerInfo.playerId;
        currentSceneId = c.scene;
        GameType = c.gameType;
        audio->clear();

        for (Uint8 what : c.events) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            // Addresses the event to this window by its SDL id, as a real one would be.
            e.window.windowID = SDL_GetWindowID(window->getWindow());
            SDL_PushEvent(&e);
        }
        // Handles the queued events in one go, in the order they were pushed, so the checks below
        // see the state after the last of them.
        window->pollEvents();
        EXPECT_EQ(Director::getInstance()->isAnimationStopped(), c.paused);
        std::vector<std::string> music;
        for (const auto& call : audio->calls())
            if (call.what == "pauseMusic" || call.what == "resumeMusic") music.push_back(call.what);
        // The music pauses on a minimise and resumes on a restore; the focus leaves it playing.
        std::vector<std::string> heard;
        // The expected calls follow from the events, order included: focus lost, minimise,
        // restore, focus gained gives pauseMusic then resumeMusic, and focus events alone give an
        // empty list.
        for (Uint8 what : c.events) {
            if (what == kMinimise) heard.push_back("pauseMusic");
            if (what == kRestore) heard.push_back("resumeMusic");
        }
        EXPECT_EQ(music, heard);
        std::vector<SentFrame> sent = takeSent();
        // Exactly one request, even when the window was also restored; the assertion also guards
        // the sent[0] below.
        ASSERT_EQ(sent.size(), c.leaves ? 1u : 0u);
        if (c.leaves) {
            EXPECT_EQ(dumpWireFields(sent[0].body), "1:2 2:77");
        }

        // Back in sight (if it was not), the frames run and the switch, if any, goes ahead.
        app.applicationWillEnterForeground();
        HeadlessDirector::step(62);
        EXPECT_EQ(SceneRegistry::runningScreen(), c.leaves ? kScreenArenaRoomList : -1);
        window->release();
    }
}
