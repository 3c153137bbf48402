// Shared by the login road's tests: the screen test fixture with the game's dispatch table
// installed, the login scenes registered, one test clock for the event layers and the senders
// (FrameClock: 1/60 s a frame), records delivered through the running scene's event layer, and
// fresh sender connections for after the login screen has reset the network.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "DispatchTable.h"
#include "Game.pb.h"
#include "Login.pb.h"
#include "FrameClock.h"
#include "NetTestSupport.h"
#include "ProtocolCodec.h"
#include "ScreenTest.h"
#include "common/ScreenId.h"
#include "login/LoginDialogLayer.h"
#include "login/LoginScenes.h"
#include "login/UserLoginLayer.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/SafeQueue.h"
#include "net/SocketConnection.h"
#include "net/_NetPacketInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"
#include "shell/EventLayer.h"
#include "shell/SceneRegistry.h"
#include "shell/StoreAccount.h"
#include "shell/StoreLoginCheck.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/ServerListGlobals.h"
#include "tables/TablesManager.h"

class LoginTest : public ScreenTest {
protected:
    // 2023-11-14 22:13:20 UTC, half a second in.
    static constexpr int64_t kStartMicros = 1700000000LL * 1000000 + 500000;

    void SetUp() override
    {
        ScreenTest::SetUp();
        frames.restart();
        EventLayer::setClock(frames.clock());
        MessageCommand::getInstance()->setClock(frames.clock());
        EventLayer::installDispatcher(&gameDispatchTable());
        registerLoginScenes();
        keptAccountPort = accountServerPort.load();
        keptUdpPort = udpLocalPort.load();
        udpLocalPort = 0; // any free port: tests may run side by side
        selectedServerId = 0;
        log.clear();
    }
    void TearDown() override
    {
        StoreLoginCheck::getInstance().wait();
        StoreLoginCheck::getInstance().poll();
        StoreLoginCheck::getInstance().setPost(nullptr);
        storeAccountSettings = StoreAccountSettings();
        storeLoginReady = 0;
        logoutRequested = 0;
        HeadlessDirector::reset();
        resetNetwork();
        netRunning = 1;
        gameConnectionFresh.reset();
        accountConnectionFresh.reset();
        EventLayer::setClock(Clock());
        MessageCommand::getInstance()->setClock(Clock());
        EventLayer::installDispatcher(nullptr);
        accountServerPort = keptAccountPort;
        udpLocalPort = keptUdpPort;
        selectedServerId = 0;
        ScreenTest::TearDown();
    }

    // Frames of the fixed step, the test clock moving with them.
    void step(int count = 1) { frames.step(count); }
    // Frames until the condition holds (network answers arrive on other threads). The wall-clock
    // bound only ends a wait that fails: a loaded machine hashes passwords and answers slowly.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 600)
    {
        return waitUntil(condition, std::chrono::seconds(30), [&] {
            if (maxFrames-- > 0) step();
            std::this_thread::sleep_for(framePause);
        });
    }
    // Through the loading transition to the screen's scene.
    void switchTo(int screenId)
    {
        TransitionLoadingLayer::switchTo(screenId);
        step(TransitionLoadingLayer::kFrameTotal + 2);
    }
    // The login screen's scene, entered (its first frame run).
    UserLoginLayer* openLoginScreen()
    {
        HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenLogin));
        return screen();
    }
    static UserLoginLayer* screen() { return screenByTag<UserLoginLayer>(kScreenLogin); }
    // The account login by touch with the saved name and password: the title's enter button,
    // then the login button of the form it opens. False when one is not on screen.
    static bool logInByTouch()
    {
        UserLoginLayer* s = screen();
        if (!s || !s->getEnterButton()) return false;
        tapAt(centreOf(s->getEnterButton()));
        if (!s->getLoginDialog()) return false;
        for (ButtonSprite* b : s->getLoginDialog()->getButtons())
            if (b->getActionId() == LoginDialogLayer::kActionLogin) {
                tapAt(centreOf(b));
                return true;
            }
        return false;
    }
    // The server panel's enter button. False without the panel.
    static bool enterGameByTouch()
    {
        UserLoginLayer* s = screen();
        cocos2d::Node* enter = s && s->getServerPanel()
                                   ? s->getServerPanel()->getChildByTag(UserLoginLayer::kActionEnterGame)
                                   : nullptr;
        if (!enter) return false;
        tapAt(centreOf(enter));
        return true;
    }
    static EventLayer* eventLayer() { return screenByTag<EventLayer>(kTagEventLayer); }

    // A record as a network thread (local false) or the client itself (local true) makes it,
    // through the running scene's event layer.
    static void deliver(int msgId, const std::string& body = std::string(), bool local = false, int arg = 0)
    {
        _NetPacketInfo record;
        record.msgId = msgId;
        record.body = body;
        record.local = local;
        record.arg = arg;
        eventLayer()->dispatchMessage(&record);
    }
    template <class M>
    static std::string encode(const M& message)
    {
        std::string body;
        EXPECT_TRUE(ProtocolCodec::Serialize(message, &body));
        return body;
    }
    // The account server's acceptance, with the open id it issues.
    static std::string accountLoginAccepted(const std::string& openId)
    {
        com::Qandorix::protocol::login::ProtocolServerPlayerLoginAck_50003 ack;
        ack.set_ackflag(0);
        ack.set_field2(openId);
        return encode(ack);
    }
    // The game server's acceptance of player 4242, "Road Runner", player value n being valueOf(n).
    static std::string gameLoginAccepted(const std::function<int32_t(int)>& valueOf)
    {
        com::Qandorix::protocol::game::ProtocolUserLoginAck_1004 ack;
        ack.set_ackflag(0);
        ack.set_field3(4242);
        ack.set_field4("Road Runner");
        ack.set_field11(1);
        for (int i = 0; i < 51; ++i) ack.add_field13(valueOf(i));
        ack.set_field18(0);
        ack.set_field19(0);
        ack.set_field21(0);
        ack.set_field22(0);
        ack.set_field23(0);
        return encode(ack);
    }

    // New game and account connections on socket pairs, for the senders, after the login
    // screen's reset took the fixture's away.
    void attachFreshConnections()
    {
        gamePairFresh = std::make_unique<SocketPair>();
        accountPairFresh = std::make_unique<SocketPair>();
        gameConnectionFresh = attachConnection(*gamePairFresh, ConnectionRole::Game);
        accountConnectionFresh = attachConnection(*accountPairFresh, ConnectionRole::Account);
    }
    // A server.csv of these rows ("id,number,name,host,port") in the writable tree, loaded.
    void useServerList(const std::string& rows)
    {
        writeWritableCsv("server.csv", "id,number,name,host,port,text,value\n" + rows);
        tables().LoadServerListFile();
    }

    FrameClock frames{kStartMicros};
    // The pause after each frame of stepUntil. A client that shares a busy machine with others
    // (the soak's) makes it longer, so its frame-counted waits for the servers leave them time.
    std::chrono::microseconds framePause{50};
    int keptAccountPort = 0;
    int keptUdpPort = 0;
    std::unique_ptr<SocketPair> gamePairFresh;
    std::unique_ptr<SocketPair> accountPairFresh;
    std::unique_ptr<SocketConnection> gameConnectionFresh;
    std::unique_ptr<SocketConnection> accountConnectionFresh;
};
