// The event layer's frame: the heartbeat timer, records to the dispatcher and when they wait,
// the UDP hand-over to the battle, the challenge countdown, the log-off, and the fan-outs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "FrameClock.h"
#include "Game.pb.h"
#include "Login.pb.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "ScreenTest.h"
#include "ScriptedFrameServer.h"
#include "ScriptedUdpPeer.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/LocalNetEvent.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"
#include "net/UdpDatagram.h"
#include "shell/BaseLayer.h"
#include "shell/BattleEventTarget.h"
#include "shell/EventLayer.h"
#include "shell/MessageDispatcher.h"
#include "shell/SceneRegistry.h"
#include "shell/ScreenFanOut.h"
#include "shell/StoreAccount.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"

// Runs an event layer inside headless scenes and checks the work it does per frame: heartbeats,
// queued records, UDP events, challenges and the log-off; the last test covers the calls that
// spread over several screens. Time comes from a scripted clock that moves with the stepped
// frames, so intervals are exact, while sockets are real and have to be waited for. Much of the
// state is global and is put back by the fixture or by the test that changed it.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
std::vector<int> handled;
int switchOn = -1; // the value that makes the test handler ask for a scene switch

void onTestMessage(const login::ProtocolServerOneKeyRegister_50008& m)
{
    handled.push_back(m.field1());
    // The value is recorded before the switch is asked for, so the record that causes a switch
    // counts as handled.
    if (m.field1() == switchOn) TransitionLoadingLayer::switchTo(kScreenTown);
}

std::string testBody(int value)
{
    login::ProtocolServerOneKeyRegister_50008 m;
    m.set_field1(value);
    std::string body;
    ProtocolCodec::Serialize(m, &body);
    return body;
}

void pushReceived(int value)
{
    auto* r = new _NetPacketInfo;
    r->msgId = ID_ProtocolServerOneKeyRegister_50008;
    r->body = testBody(value);
    ASSERT_EQ(recvQueue.push(r), 0);
}

// The battle layer's side of the UDP hand-over.
class BattleTarget : public Layer, public BattleEventTarget {
public:
    CREATE_FUNC(BattleTarget);
    void queueBattleEvent(const UdpBattleEvent& event) override { events.push_back(event); }
    std::vector<UdpBattleEvent> events;
};

// A screen that records what the fan-outs ask of it.
class FanOutScreen : public BaseLayer {
public:
    CREATE_FUNC(FanOutScreen);
    void showMessage(const std::string& text) override { calls->push_back(std::to_string(getTag()) + " " + text); }
    void hideWaiting() override { calls->push_back(std::to_string(getTag()) + " hide"); }
    std::vector<std::string>* calls = nullptr;
};

class EventLayerTest : public ScreenTest {
protected:
    // Microseconds, half way through a second: the whole-second count first goes up after half a
    // second, which the heartbeat cases rely on.
    static constexpr int64_t kStart = 1700000000LL * 1000000 + 500000;

    void SetUp() override
    {
        ScreenTest::SetUp();
        handled.clear();
        switchOn = -1;
        frames.restart();
        EventLayer::setClock(frames.clock());
        MessageCommand::getInstance()->setClock(frames.clock());
        // The dispatcher is passed by address and is a member of this fixture, so TearDown() has
        // to take it back before the fixture is destroyed.
        EventLayer::installDispatcher(&table);
        keptSeconds = heartbeatSeconds;
        keptUdpServerPort = udpServerPort.load();
    }
    void TearDown() override
    {
        heartbeatSeconds = keptSeconds;
        udpServerPort = keptUdpServerPort;
        challengePending = 0;
        logoutRequested = 0;
        // The scene goes before the queue is emptied and the dispatcher and clocks are withdrawn,
        // so that no event layer of this test runs without them.
        HeadlessDirector::reset();
        recvQueue.clear();
        EventLayer::installDispatcher(nullptr);
        EventLayer::setClock(Clock());
        MessageCommand::getInstance()->setClock(Clock());
        ScreenTest::TearDown();
    }
    void step(int count = 1) { frames.step(count); }
    Scene* runScreen(int id)
    {
        return HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(id));
    }
    // The heartbeats the senders queued since the last look, as their sequence numbers.
    std::vector<int> heartbeats()
    {
        std::vector<int> seqs;
        // takeSent() also empties the list of sent frames, so messages skipped here are lost to
        // later calls.
        for (const SentFrame& f : takeSent()) {
            if (f.msgId != ID_ProtocolPlayerHeartBeat_100) continue;
            game::ProtocolPlayerHeartBeat_100 beat;
            EXPECT_TRUE(ProtocolCodec::Parse(f.body, &beat));
            EXPECT_EQ(f.roomId, battleRoomInfo.roomId) << "the room word";
            seqs.push_back(beat.field4());
        }
        return seqs;
    }

    MessageDispatcher table{{MessageDispatcher::wire<login::ProtocolServerOneKeyRegister_50008>(onTestMessage)}};
    FrameClock frames{kStart};
    int keptSeconds = 15;
    int keptUdpServerPort = 0;
};
} // namespace

TEST_F(EventLayerTest, HeartbeatsGoOutOnTheTimerOfTheLayersScene)
{
    struct Case {
        const char* name;
        int seconds;
        int startSeq;
        int frames;
        std::vector<int> sent;
    };
    const Case cases[] = {
        // The scene opens at x.5 s: the whole-second clock has advanced by 15 after 14.5 s.
        {"not before 15 seconds", 15, 0, 869, {}},
        {"at 15 and 30 seconds", 15, 0, 1771, {1, 2}},
        {"every frame with 0", 0, 0, 3, {1, 2, 3}},
        {"999999 is followed by 1", 0, 999998, 2, {999999, 1}},
    };
    battleRoomInfo.setRoomId(17);
    for (const auto& c : cases) {
        HeadlessDirector::reset();
        takeSent();
        heartbeatSeconds = c.seconds;
        // This is the number last used, not the next one: 0 makes the first heartbeat carry 1.
        heartbeatSeq = c.startSeq;
        frames.restart();
        runScreen(kScreenTown); // the layer is made, and its first frame runs, at the start time
        // runScreen() has already run one frame, hence the minus one. At 60 frames a second, 869
        // frames put the clock 868 / 60 = 14.47 s after the start, so from x.5 only 14 whole
        // seconds have been counted. With 1771 frames it is 1770 / 60 = 29.5 s, which lands
        // exactly on the thirtieth second and brings the second heartbeat.
        step(c.frames - 1);
        EXPECT_EQ(heartbeats(), c.sent) << c.name;
    }
}

TEST_F(EventLayerTest, ScenesShorterThanTheIntervalSendNoHeartbeat)
{
    heartbeatSeconds = 15;
    runScreen(kScreenTown);
    for (int i = 0; i < 6; ++i) {
        step(600); // 10 seconds
        // The six rounds last 60 s together, four times the interval, but a new scene brings a new
        // event layer whose count starts over, and none of them lives for 15 s.
        TransitionLoadingLayer::switchTo(i % 2 ? kScreenTown : kScreenArenaRoomList);
        step(1);
    }
    EXPECT_TRUE(heartbeats().empty());
}

TEST_F(EventLayerTest, OneRecordAFrameAndNoneAfterAHandlerSwitchedTheScene)
{
    runScreen(kScreenTown);
    for (int v : {1, 2, 3}) pushReceived(v);
    step();
    EXPECT_EQ(handled, std::vector<int>{1});
    step(2);
    EXPECT_EQ(handled, (std::vector<int>{1, 2, 3})) << "three records take three frames";

    // A backlog goes faster; a switch stops the frame's share, the rest waits for the next scene.
    switchOn = 5;
    // These are the values 4 to 73. The frame handles 4 and then 5, which asks for the switch, so
    // 70 - 2 = 68 records stay queued.
    for (int v = 1; v <= 70; ++v) pushReceived(v + 3);
    handled.clear();
    step();
    EXPECT_EQ(handled, (std::vector<int>{4, 5}));
    EXPECT_EQ(recvQueue.count(), 68);
    step(TransitionLoadingLayer::kFrameTotal); // the loading screen has no event layer
    EXPECT_EQ(handled.size(), 2u);
    step();
    EXPECT_GT(handled.size(), 2u) << "the town's new layer goes on";
    EXPECT_EQ(handled[2], 6);
}

TEST_F(EventLayerTest, APendingChallengeLapsesWithItsCountdownOrTheScene)
{
    runScreen(kScreenTown);
    auto* events = screenByTag<EventLayer>(kTagEventLayer);
    ASSERT_TRUE(events);
    challengePending = 1;
    challengerName = "rival";
    challengerId = 99;
    events->setChallengeCountdown(EventLayer::kChallengeFrames);
    // One frame short of the countdown the challenge is still open; the next frame clears the flag
    // together with the challenger's name and id.
    step(EventLayer::kChallengeFrames - 1);
    EXPECT_EQ(challengePending, 1);
    step();
    EXPECT_EQ(challengePending, 0);
    EXPECT_EQ(challengerName, "");
    EXPECT_EQ(challengerId, 0);

    challengePending = 1;
    // The flag is global and survives the scene, but the countdown belongs to the layer and goes
    // with it. The next event layer finds a challenge without a countdown and drops it in its
    // first frame.
    screenByTag<EventLayer>(kTagEventLayer)->setChallengeCountdown(EventLayer::kChallengeFrames);
    TransitionLoadingLayer::switchTo(kScreenArenaRoomList);
    step(TransitionLoadingLayer::kFrameTotal);
    EXPECT_EQ(challengePending, 1) << "the loading screen has no event layer";
    step();
    EXPECT_EQ(challengePending, 0) << "the new scene's layer has no countdown";
}

TEST_F(EventLayerTest, ALogOffStopsTheNetworkAndReturnsToTheLoginScreen)
{
    ScriptedGameServer server;
    setNetHostText(gameServerHost, "127.0.0.1");
    gameServerPort = server.port();
    netRunning = 1;
    ASSERT_EQ(startGameServerThread(), 0);
    ASSERT_TRUE(server.waitForConnections(1));
    udpLocalPort = 0;
    ASSERT_EQ(openUdpSocket(), 0);
    currentSceneId = kScreenBattle;
    runScreen(kScreenBattle);
    logoutRequested = 1;
    // One frame does the whole log-off: the game thread has ended and the sockets are closed,
    // marked by -1, when step() returns.
    step();
    EXPECT_EQ(logoutRequested, 0);
    EXPECT_FALSE(gameThreadRunning.load());
    EXPECT_EQ(netRunning.load(), 0);
    EXPECT_EQ(gameSocket.load(), -1);
    EXPECT_EQ(accountSocket.load(), -1);
    EXPECT_EQ(udpSocket.load(), -1);
    EXPECT_TRUE(server.waitForNoOpenConnection());
    step(TransitionLoadingLayer::kFrameTotal + 1);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenLogin);
    recvQueue.clear();
    // The log-off left this at 0 and TearDown() does not set it, so it is restored here for the
    // tests that follow in the same process.
    netRunning = 1;
}

TEST_F(EventLayerTest, UdpControlEventsReachTheBattleLayerOnlyInTheBattle)
{
    // A game connection whose server is 127.0.0.1, and the server's UDP side.
    SocketManager* manager = SocketManager::GetInstance();
    manager->Reset();
    ScriptedUdpPeer udpServer;
    SocketPair tcp;
    SocketConnection connection(ConnectionRole::Game, "127.0.0.1", 1, manager->Generation());
    connection.socket = tcp.releaseLocal();
    connection.resolvedAddress = htonl(INADDR_LOOPBACK);
    ASSERT_TRUE(manager->PublishSocket(connection));
    ASSERT_EQ(manager->AddConnection(&connection), 0);
    ASSERT_TRUE(manager->AnnounceConnection(connection, kLocalNetEventGameConnected));
    recvQueue.clear();
    udpEnabled = 1;
    udpLocalPort = 0;
    udpServerPort = udpServer.port();
    ASSERT_EQ(openUdpSocket(), 0);
    sockaddr_in local{};
    socklen_t len = sizeof(local);
    // Port 0 lets the system choose, so the port really bound is read back for the peer to send
    // to.
    getsockname(udpSocket, reinterpret_cast<sockaddr*>(&local), &len);

    auto sendEvent = [&](int seq) {
        game::ProtocolUserCtrlEventAck_1040 ack;
        // The fields are packed: the 2 at bit 24 comes out as seat 2, and the sequence number sits
        // in the upper half of field3, so seq 1 is sent as 65536. The shifts are done on unsigned
        // values and cast at the end.
        ack.set_field1(static_cast<int32_t>(1u << 28 | 2u << 24 | 10u << 12 | 20u));
        ack.set_field2(0);
        ack.set_field3(seq << 16);
        std::string body;
        ProtocolCodec::Serialize(ack, &body);
        ASSERT_TRUE(udpServer.sendTo(ntohs(local.sin_port), UdpDatagram::make(UdpDatagram::kControlEvent, body)));
    };
    Scene* scene = Scene::create();
    scene->addChild(EventLayer::create(), 1, kTagEventLayer);
    BattleTarget* battle = BattleTarget::create();
    scene->addChild(battle, 2, kScreenBattle);
    HeadlessDirector::runScene(scene);
    currentSceneId = kScreenBattle;
    sendEvent(1);
    sendEvent(2);
    ASSERT_TRUE(waitUntil([&] {
        // Datagrams arrive in real time, so a round polls the manager first and then runs a frame
        // to carry what came in to the battle layer.
        manager->Poll();
        step();
        return battle->events.size() == 2;
    }));
    EXPECT_EQ(battle->events[0].seq, 1);
    EXPECT_EQ(battle->events[1].seq, 2);
    EXPECT_EQ(battle->events[0].seat, 2);

    currentSceneId = kScreenPvpRoom; // the room: dropped
    sendEvent(3);
    // The predicate stays false on purpose, so the full 200 ms pass and the event has time to
    // arrive. The battle layer is still in the scene; what keeps event 3 from it is
    // currentSceneId.
    waitUntil([&] { manager->Poll(); step(); return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(battle->events.size(), 2u);
    // The manager was given the address of a local object, so it is reset before that connection
    // is closed and goes out of scope.
    manager->Reset();
    manager->CloseConnection(connection);
    udpEnabled = 0;
}

TEST_F(EventLayerTest, FanOutsReachThePresentScreensInTheirOrder)
{
    std::vector<std::string> calls;
    Scene* scene = Scene::create();
    auto add = [&](int tag) {
        FanOutScreen* s = FanOutScreen::create();
        s->calls = &calls;
        scene->addChild(s, 2, tag);
    };
    for (int tag : {kScreenArenaRoomList, kScreenRoleCreation, kScreenLogin, kTagTownOverlay}) add(tag);
    HeadlessDirector::runScene(scene);

    showMessageOnScreen("one");
    showTextOnScreens("two");
    hideWaitingOnAllScreens();
    // The first call stops at the first screen present, while the other two go through lists that
    // differ: screen 11 gets the text but no hide, and 19 the hide but no text.
    const std::vector<std::string> expected = {"42 one", "42 two", "11 two", "14 two", "42 hide", "19 hide", "14 hide"};
    EXPECT_EQ(calls, expected);

    calls.clear();
    scene->removeChildByTag(kTagTownOverlay);
    showMessageOnScreen("three");
    EXPECT_EQ(calls, std::vector<std::string>{"11 three"}) << "the first present in the order 42, 35, 9, 11";
}
