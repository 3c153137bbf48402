// The whole login road, headless, through the screens as a player uses them, against the
// scripted account and game servers over loopback: the login screen, the login form, the
// account login, the server panel, the game login and the switch to the town; and the
// log-in, log-off, log-in cycle that the network's reset must survive.
#include <gtest/gtest.h>

#include <thread>

#include "Game.pb.h"
#include "Login.pb.h"
#include "LoginTestKit.h"
#include "ProtocolMessageId.h"
#include "ScriptedFrameServer.h"
#include "SenderTestKit.h"
#include "base/IMEDispatcher.h"
#include "common/FixedText.h"
#include "net/PlayerInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
class LoginRoadTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        // Each open id is the account's next one, so a cycle can tell its login from the last.
        account.onFrame(ID_ProtocolServerPlayerLogin_50002, [this](const ScriptedFrameServer::Frame&) {
            return std::vector<ScriptedFrameServer::Action>{
                ScriptedFrameServer::Action::send(ID_ProtocolServerPlayerLoginAck_50003,
                                                  accountLoginAccepted("open-" + std::to_string(++logins))),
                ScriptedFrameServer::Action::close()};
        });
        gameServer.on(ID_ProtocolUserLogin_1003,
                      {ScriptedFrameServer::Action::send(ID_ProtocolUserLoginAck_1004, gameLoginAccepted([](int i) { return i; }))});
        setNetHostText(accountServerHost, "127.0.0.1");
        accountServerPort = account.port();
        useServerList("1,31,Road Zone,127.0.0.1," + std::to_string(gameServer.port()) + ",,0,\n");
    }
    // Waits for the servers' answers with game time held back: a frame runs only when a record
    // waits to be handled or a scene switch is under way. Stepping all along would let the
    // screens' own timers (the waiting box, the heartbeat) fire or not depending on how slowly
    // the network threads are scheduled on a loaded machine.
    bool answerUntil(const std::function<bool()>& condition)
    {
        return waitUntil(condition, std::chrono::seconds(10), [&] {
            if (recvQueue.count() > 0 || SceneRegistry::runningScreen() < 0 || TransitionLoadingLayer::isSwitchPending())
                step();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
    }
    void tapNode(Node* node) { tapAt(centreOf(node)); }
    void type(ui::EditBox* box, const std::string& text)
    {
        tapNode(box);
        IMEDispatcher::getInstance()->dispatchInsertText(text);
        box->closeKeyboard();
    }
    ButtonSprite* formButton(int actionId)
    {
        for (ButtonSprite* b : screen()->getLoginDialog()->getButtons())
            if (b->getActionId() == actionId) return b;
        return nullptr;
    }
    std::vector<ScriptedFrameServer::Frame> framesWithId(const ScriptedFrameServer& server, int msgId)
    {
        std::vector<ScriptedFrameServer::Frame> out;
        for (const auto& f : server.frames())
            if (f.msgId == msgId) out.push_back(f);
        return out;
    }

    ScriptedAccountServer account;
    ScriptedGameServer gameServer;
    std::atomic<int> logins{0};
};
} // namespace

TEST_F(LoginRoadTest, FromTheLoginScreenToTheTown)
{
    UserLoginLayer* s = openLoginScreen();
    ASSERT_TRUE(s->getEnterButton());
    tapNode(s->getEnterButton());
    ASSERT_TRUE(s->getLoginDialog()) << "the login form";
    type(s->getLoginDialog()->getNameBox(), "road-user");
    type(s->getLoginDialog()->getPasswordBox(), "road-pw-1");
    tapNode(formButton(LoginDialogLayer::kActionLogin));
    EXPECT_NE(s->getWaitingBox(), nullptr) << "the player waits for the account server";

    ASSERT_TRUE(answerUntil([&] { return s->getServerPanel() != nullptr; })) << log.text();
    auto requests = framesWithId(account, ID_ProtocolServerPlayerLogin_50002);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].roomId, 0);
    EXPECT_EQ(dumpWireFields(requests[0].body), "1:\"road-user\" 2:\"road-pw-1\" 3:\"\"");
    EXPECT_EQ(s->getWaitingBox(), nullptr);
    EXPECT_EQ(s->getLoginDialog(), nullptr);
    EXPECT_EQ(s->getEnterButton(), nullptr);
    auto* label = dynamic_cast<Label*>(s->getServerPanel()->getChildByTag(UserLoginLayer::kServerLabelTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "1区: Road Zone");
    EXPECT_STREQ(openId, "open-1");
    EXPECT_EQ(accountLoggedIn.load(), 1);
    EXPECT_TRUE(account.waitForNoOpenConnection()) << "one request, one reply";

    tapNode(s->getServerPanel()->getChildByTag(UserLoginLayer::kActionEnterGame));
    EXPECT_NE(s->getWaitingBox(), nullptr);
    ASSERT_TRUE(answerUntil([] { return SceneRegistry::runningScreen() == kScreenTown; })) << log.text();
    auto logins1003 = framesWithId(gameServer, ID_ProtocolUserLogin_1003);
    ASSERT_EQ(logins1003.size(), 1u);
    EXPECT_EQ(logins1003[0].roomId, 0);
    EXPECT_EQ(dumpWireFields(logins1003[0].body), "1:\"open-1\" 3:\"" + fixedText(packageValue2) + "\" 4:\"" +
                                                      fixedText(packageValue1) + "\" 5:31 6:\"\"");
    EXPECT_EQ(playerInfo.playerId, 4242);
    EXPECT_EQ(playerInfo.getName(), "Road Runner");
    EXPECT_EQ(currentSceneId.load(), kScreenTown);
    EXPECT_NE(screenByTag<BaseLayer>(kScreenTown), nullptr) << "what the player sees: the town's screen";
    EXPECT_NE(eventLayer(), nullptr);

    // The town's event layer keeps the connection alive, with the current room in the header.
    battleRoomInfo.setRoomId(17);
    heartbeatSeconds = 15;
    step(15 * 60 + 1);
    ASSERT_TRUE(stepUntil([&] { return !framesWithId(gameServer, ID_ProtocolPlayerHeartBeat_100).empty(); }, 0));
    auto beat = framesWithId(gameServer, ID_ProtocolPlayerHeartBeat_100)[0];
    EXPECT_EQ(beat.roomId, 17);
    game::ProtocolPlayerHeartBeat_100 heartbeat;
    ASSERT_TRUE(ProtocolCodec::Parse(beat.body, &heartbeat));
    EXPECT_EQ(heartbeat.field1(), 4242);
    EXPECT_EQ(heartbeat.field4(), 1);
    EXPECT_EQ(heartbeat.field6(), 17);
    EXPECT_FALSE(log.contains("road-pw-1"));
    EXPECT_FALSE(log.contains("open-1"));
}

TEST_F(LoginRoadTest, LogInLogOffLogInAHundredTimes)
{
    tables().SetGameSaveValue("UserName", "cycler");
    tables().SetGameSaveValue("UserPass", "cycle-pw");
    openLoginScreen();
    for (int cycle = 1; cycle <= 100; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_TRUE(screen());
        screen()->connectAccountServer();
        ASSERT_TRUE(answerUntil([] { return screen() && screen()->getServerPanel() != nullptr; })) << log.text();
        EXPECT_EQ(fixedText(openId), "open-" + std::to_string(logins.load()));
        screen()->enterGame();
        ASSERT_TRUE(answerUntil([] { return SceneRegistry::runningScreen() == kScreenTown; })) << log.text();
        logoutRequested = 1;
        step(1);
        ASSERT_TRUE(answerUntil([] { return SceneRegistry::runningScreen() == kScreenLogin; }));
        EXPECT_FALSE(gameThreadRunning.load());
        EXPECT_FALSE(accountThreadRunning.load());
        EXPECT_EQ(recvQueue.count(), 0);
        EXPECT_EQ(playerInfo.playerId, 0);
    }
    EXPECT_EQ(logins.load(), 100);
    EXPECT_EQ(gameServer.connections(), 100);
}
