/*
 * Checks the account log-in answer, what the log-in senders write to the log, and the game log-in
 * from end to end. The handler turns an answer into one local record on recvQueue, stores the open
 * id on acceptance and clears netRunning. That flag, openId, the queues and the server address are
 * globals shared with the network threads, so tests set them up before each step. The last test
 * starts the real game-server thread and must wait for its connected record before sending, then
 * stop the thread before cleaning up.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Login.pb.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "ProtocolCodec.h"
#include "ScriptedFrameServer.h"
#include "SenderTestKit.h"
#include "net/LocalNetEvent.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"
#include "tables/ServerListGlobals.h"

namespace login = com::Qandorix::protocol::login;

namespace {
// Flag 0 accepts and every other flag tried here refuses. The id is put in either way, so a
// refusal can be seen to ignore it.
std::string loginAck(int flag, const std::string& id)
{
    login::ProtocolServerPlayerLoginAck_50003 ack;
    ack.set_ackflag(flag);
    ack.set_field2(id);
    std::string body;
    EXPECT_TRUE(ProtocolCodec::Serialize(ack, &body));
    return body;
}

class LoginSenderTest : public SenderTest {
protected:
    MessageCommand& mc() { return *Singleton<MessageCommand>::getInstance(); }
};
} // namespace

TEST_F(LoginSenderTest, TheAccountLoginAnswerStoresTheOpenIdOrPushesTheRefusal)
{
    // Longer than the openId buffer: the last case expects the first 127 characters, followed by a
    // terminating zero.
    const std::string longId(200, 'q');
    struct Case {
        const char* name;
        std::string body;
        int32_t event;
        int32_t arg;
        std::string text;
        std::string openIdAfter;
    };
    const Case cases[] = {
        {"accepted", loginAck(0, "open-xyz"), kLocalNetEventAccountLoginAccepted, 5, "", "open-xyz"},
        {"refused 1", loginAck(1, "open-xyz"), kLocalNetEventAccountLoginRefused, 0, "密码错误", "before"},
        {"refused 2", loginAck(2, ""), kLocalNetEventAccountLoginRefused, 0, "密码错误", "before"},
        {"refused -3", loginAck(-3, "x"), kLocalNetEventAccountLoginRefused, 0, "密码错误", "before"},
        // An answer that does not parse is a refusal, not a log-in with an empty id.
        {"unreadable", std::string("\xff\xff", 2), kLocalNetEventAccountLoginRefused, 0, "密码错误", "before"},
        {"empty", std::string(), kLocalNetEventAccountLoginRefused, 0, "密码错误", "before"},
        {"long id", loginAck(0, longId), kLocalNetEventAccountLoginAccepted, 5, "", longId.substr(0, 127)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole array is cleared so nothing from an earlier case remains behind the marker.
        // "before" must survive each refusal.
        std::memset(openId, 0, sizeof openId);
        std::strcpy(openId, "before");
        // Set again for every case, because the handler clears it.
        netRunning = 1;
        // The result is 0 for refusals and unreadable answers too; the outcome is told only by the
        // queued record.
        EXPECT_EQ(mc().HandleServerPlayerLoginAck(c.body), 0);
        EXPECT_EQ(netRunning.load(), 0) << "the account connection's one reply ends its loop";
        auto records = drainRecvQueue();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->msgId, c.event);
        EXPECT_EQ(records[0]->arg, c.arg);
        EXPECT_EQ(records[0]->body, c.text);
        EXPECT_TRUE(records[0]->local);
        // strnlen keeps the read inside the array even if the terminating zero were missing.
        EXPECT_EQ(std::string(openId, strnlen(openId, sizeof openId)), c.openIdAfter);
        EXPECT_EQ(openId[sizeof openId - 1], '\0');
    }
}

TEST_F(LoginSenderTest, ThePasswordAndTheOpenIdNeverReachTheLog)
{
    LogCapture log;
    const std::string password = "pa55-word-xyz";
    const std::string id = "open-id-secret-123";
    std::strcpy(openId, id.c_str());
    ASSERT_EQ(mc().SendServerPlayerLogin("alice", password), 0);
    ASSERT_EQ(mc().SendServerPlayerRegister("alice", password, "x"), 0);
    ASSERT_EQ(mc().SendUserLogin(), 0);
    ASSERT_EQ(mc().HandleServerPlayerLoginAck(loginAck(0, id)), 0);
    // A refusal that carries the id takes the path that logs the flag, where the id could slip
    // into the same line.
    ASSERT_EQ(mc().HandleServerPlayerLoginAck(loginAck(3, id)), 0);
    // With the connections gone, the next two calls go through the senders' failure path, which
    // must be just as discreet.
    closeConnections();
    EXPECT_EQ(mc().SendServerPlayerLogin("alice", password), -1);
    EXPECT_EQ(mc().SendUserRegister("role", 1, 0), -1);
    // Proves the capture really received lines; with an empty log the loop below would pass
    // without checking anything.
    EXPECT_TRUE(log.contains("ackflag 3"));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(password), std::string::npos) << line;
        EXPECT_EQ(line.find(id), std::string::npos) << line;
    }
}

// The whole road of the game log-in: the game-server thread connects to a scripted server,
// announces itself, and the log-in request built here arrives there intact.
class LoginSenderRoad : public GameStateTest {};

TEST_F(LoginSenderRoad, TheGameLoginReachesTheGameServer)
{
    ScriptedGameServer server;
    SocketManager::GetInstance()->Reset();
    recvQueue.clear();
    sendQueue.clear();
    resetSenderInputs();
    // The flag and the server's address must be in place before the thread starts, since clearing
    // the flag is also how it is told to stop.
    netRunning = 1;
    setNetHostText(gameServerHost, "127.0.0.1");
    gameServerPort = server.port();
    std::strcpy(openId, "open-9");
    std::strcpy(packageValue1, "first");
    std::strcpy(packageValue2, "second");
    serverId = 4;

    ASSERT_EQ(startGameServerThread(), 0);
    _NetPacketInfo* connected = nullptr;
    // get() takes the record off the queue, so this test owns it and deletes it. Only after it has
    // arrived is there a connection to send on.
    ASSERT_TRUE(waitUntil([&] { return (connected = recvQueue.get()) != nullptr; }));
    EXPECT_EQ(connected->msgId, kLocalNetEventGameConnected);
    delete connected;

    EXPECT_EQ(Singleton<MessageCommand>::getInstance()->SendUserLogin(), 0);
    ASSERT_TRUE(server.waitForFrames(1));
    auto frames = server.frames();
    EXPECT_EQ(frames[0].msgId, 1003);
    EXPECT_EQ(frames[0].roomId, 0);
    // Different texts expose a swap: packageValue2 travels in field 3 and packageValue1 in field
    // 4.
    EXPECT_EQ(dumpWireFields(frames[0].body), "1:\"open-9\" 3:\"second\" 4:\"first\" 5:4 6:\"\"");

    netRunning = 0;
    SocketManager::GetInstance()->Reset();
    // The queue is cleared only once the thread has ended, so it can't add a record afterwards.
    // The flag then goes back to 1 for later tests.
    EXPECT_TRUE(waitUntil([] { return !gameThreadRunning.load(); }));
    recvQueue.clear();
    netRunning = 1;
    resetSenderInputs();
}
