// The client's own network code (threads, socket manager, request senders, the account reply
// handler) against the real play server over loopback: the requests a new player's client sends,
// a stage's report among them (the screens' road, the battle played by touch, is
// PlayServerLoginScreensTest's).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "Game.pb.h"
#include "Login.pb.h"
#include "GameStateTest.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "PlayDatabase.h"
#include "PlayServerTestKit.h"
#include "PlayerRecord.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "common/FixedText.h"
#include "net/GameGlobals.h"
#include "net/LocalNetEvent.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/PlayerInfo.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// Runs the client's network threads against a server in the same process and reads what they
// deliver from the receive queue. Each account request gets a connection of its own; logIn() also
// passes the reply to the client's handler, which leaves the open id in a global for the later
// game log-in. After connectGame() the tests send with command() and pick replies by id. The
// client's state is global, so stopNetwork() has to run between connections and around each test.
// The fixed send time lets the heartbeat test compare exact numbers.
constexpr int64_t kSendMicros = 1700000000LL * 1000000 + 250000;

// Fixture that saves the client globals it changes and keeps one server and its data folder for
// the test.
class PlayServerRoad : public GameStateTest {
protected:
    void SetUp() override
    {
        GameStateTest::SetUp();
        // Threads or queued records left by an earlier test would otherwise mix with this one's.
        stopNetwork();
        MessageCommand::getInstance()->setClock(Clock([] { return kSendMicros; }));
        // serverId is a process-wide global, so its value is kept here and put back in TearDown().
        keptServerId = serverId.load();
        serverId = 1;
        GameType = 0;
    }
    void TearDown() override
    {
        // The threads have to end before the clock and the globals they share with the test are
        // put back.
        stopNetwork();
        MessageCommand::getInstance()->setClock(Clock());
        serverId = keptServerId;
        GameStateTest::TearDown();
    }
    // Brings the client's network to a known idle state: no thread running, both queues empty,
    // mode 0 and the run flag up again for the next start.
    static void stopNetwork()
    {
        netRunning = 0;
        SocketManager::GetInstance()->Reset();
        // The queues are cleared after both threads have ended; a thread still running could push
        // a record into a queue just emptied.
        EXPECT_TRUE(waitUntil([] { return !gameThreadRunning.load() && !accountThreadRunning.load(); }));
        recvQueue.clear();
        sendQueue.clear();
        // Set back to 1 because the next connection starts with this flag; leaving it at 0 would
        // tell the new thread to stop.
        netRunning = 1;
        accountLoginMode = 0;
    }
    // Waits for the next record and takes ownership of the raw pointer from the queue. The result
    // is null when nothing arrives in time, so callers check it before use.
    static std::unique_ptr<_NetPacketInfo> nextRecord()
    {
        _NetPacketInfo* rec = nullptr;
        waitUntil([&] { return (rec = recvQueue.get()) != nullptr; });
        return std::unique_ptr<_NetPacketInfo>(rec);
    }
    // Opens an account connection in the mode, sends the mode's request once it is up and
    // returns the server's one reply.
    std::unique_ptr<_NetPacketInfo> accountExchange(int mode, const std::function<int()>& sendRequest)
    {
        stopNetwork();
        setNetHostText(accountServerHost, "127.0.0.1");
        accountServerPort = server->port(ServiceKind::Account);
        // Has to come after stopNetwork(), which resets the mode to 0. In these tests 0 is log-in,
        // 1 registration and 2 one-key registration.
        accountLoginMode = mode;
        EXPECT_EQ(startAccountServerThread(), 0);
        auto up = nextRecord();
        // The connected event's id is the base id plus the mode, so this also proves that the
        // thread started in the right mode. The request is sent after this event.
        EXPECT_TRUE(up && up->msgId == kLocalNetEventAccountConnected + mode);
        EXPECT_EQ(sendRequest(), 0);
        return nextRecord();
    }
    // The account log-in through the client's own reply handler: the local event it pushes.
    int logIn(const std::string& name, const std::string& password)
    {
        auto reply = accountExchange(0, [&] { return command().SendServerPlayerLogin(name, password); });
        EXPECT_TRUE(reply && reply->msgId == ID_ProtocolServerPlayerLoginAck_50003);
        // EXPECT_TRUE does not leave the function, so a missing reply must be caught before it is
        // dereferenced.
        if (!reply) return -1;
        // The test calls the handler itself. The handler's verdict comes back through the same
        // receive queue as a local event, which is read next.
        command().HandleServerPlayerLoginAck(reply->body);
        auto event = nextRecord();
        return event ? event->msgId : -1;
    }
    // Opens the game connection for a following SendUserLogin(). stopNetwork() leaves openId and
    // serverId alone, so the values from the account log-in are still there.
    void connectGame()
    {
        stopNetwork();
        setNetHostText(gameServerHost, "127.0.0.1");
        gameServerPort = server->port(ServiceKind::Game);
        ASSERT_EQ(startGameServerThread(), 0);
        auto up = nextRecord();
        ASSERT_TRUE(up && up->msgId == kLocalNetEventGameConnected);
    }
    // Discards records with other ids while it waits, so calls must follow the order in which the
    // server sends. Null means that the queue stayed empty until the wait ran out.
    std::unique_ptr<_NetPacketInfo> nextWithId(int msgId)
    {
        for (;;) {
            auto rec = nextRecord();
            if (!rec || rec->msgId == msgId) return rec;
        }
    }
    static MessageCommand& command() { return *MessageCommand::getInstance(); }
    template <class M>
    static M parsed(const _NetPacketInfo& rec)
    {
        // A body that does not parse is reported with its message id, and the message is still
        // returned so that the test can go on.
        M m;
        EXPECT_TRUE(ProtocolCodec::Parse(rec.body, &m)) << rec.msgId;
        return m;
    }

    // Declared before the server so that it is destroyed after it; the server's files stay in
    // place while it shuts down.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    int keptServerId = 0;
};

TEST_F(PlayServerRoad, RegisterLogInCreateARoleReportAStageWonAndKeepItAfterARestart)
{
    // Starts before the first request so that the check at the end covers the log lines of the
    // whole test.
    LogCapture log;
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();

    auto registered = accountExchange(1, [] { return command().SendServerPlayerRegister("pilot7", "hunter22", ""); });
    ASSERT_TRUE(registered && registered->msgId == ID_ProtocolServerPlayerRegisterAck_50001);
    EXPECT_EQ(parsed<login::ProtocolServerPlayerRegisterAck_50001>(*registered).field1(), 0);
    // Uses a different password on purpose: the log-in with the first one below shows that the
    // refused registration did not replace it.
    auto again = accountExchange(1, [] { return command().SendServerPlayerRegister("pilot7", "other-pass", ""); });
    ASSERT_TRUE(again);
    EXPECT_EQ(parsed<login::ProtocolServerPlayerRegisterAck_50001>(*again).field1(), 1) << "the name is taken";

    EXPECT_EQ(logIn("pilot7", "wrong-pass"), kLocalNetEventAccountLoginRefused);
    server->advance(std::chrono::seconds(1)); // a wrong password pauses the account
    ASSERT_EQ(logIn("pilot7", "hunter22"), kLocalNetEventAccountLoginAccepted);
    // Copied now, because the log-in after the restart overwrites the global.
    const std::string firstOpenId = fixedText(openId);
    ASSERT_GE(firstOpenId.size(), 32u);

    connectGame();
    ASSERT_EQ(command().SendUserLogin(), 0);
    auto noRole = nextWithId(ID_ProtocolUserLoginAck_1004);
    ASSERT_TRUE(noRole);
    EXPECT_EQ(parsed<game::ProtocolUserLoginAck_1004>(*noRole).ackflag(), 1) << "no role yet";

    ASSERT_EQ(command().SendUserRegister("风之子", 100002, 1), 0);
    auto created = nextWithId(ID_ProtocolUserRegisterAck_1002);
    ASSERT_TRUE(created);
    auto role = parsed<game::ProtocolUserRegisterAck_1002>(*created);
    EXPECT_EQ(role.field1(), 0);
    EXPECT_GT(role.field3(), 0);
    EXPECT_EQ(role.field4(), "风之子");
    EXPECT_EQ(role.field11(), 100002);
    ASSERT_EQ(role.field12().size(), 80u);
    // The id is stored with its low byte first: a2 86 01 00 is 0x000186a2, which is 100002.
    EXPECT_EQ(role.field12().substr(0, 4), std::string("\xa2\x86\x01\x00", 4)) << "the hero is owned";
    ASSERT_EQ(role.field13_size(), 51);
    EXPECT_EQ(role.field13(0), 1) << "level";
    EXPECT_EQ(role.field13(27), 20) << "backpack";
    EXPECT_EQ(role.field13(5), 1000) << "the starting gems";
    EXPECT_EQ(role.field13(39), 1) << "the first task";
    EXPECT_EQ(role.field13(15), 2) << "the hero's own weapon, so the fire button fires";
    EXPECT_EQ(role.field13(17), 3001) << "the new player's skill";
    // Two numbers packed in one value: 101 in the high half and 3 in the low 16 bits, together
    // 6619139.
    EXPECT_EQ(role.field13(20), 101 << 16 | 3) << "the first battle item slot";
    EXPECT_EQ(role.field23(), 0) << "no battle datagrams";

    heartbeatSeq = 7;
    ASSERT_EQ(command().SendHeartBeat(), 0);
    auto beat = nextWithId(ID_ProtocolPlayerHeartBeatAck_101);
    ASSERT_TRUE(beat);
    auto ack = parsed<game::ProtocolPlayerHeartBeatAck_101>(*beat);
    EXPECT_EQ(ack.field1(), 0);
    // The sequence number and the client's send time come back unchanged. The fixed clock makes
    // the time 1700000000 seconds and 250000 microseconds.
    EXPECT_EQ(ack.field3(), 7);
    EXPECT_EQ(ack.field4(), static_cast<int32_t>(kSendMicros / 1000000));
    EXPECT_EQ(ack.field5(), static_cast<int32_t>(kSendMicros % 1000000));
    EXPECT_GE(ack.field7(), 0);
    EXPECT_LT(ack.field7(), 1000000);

    ASSERT_EQ(command().SendUserCtrlEventBlock(3, 4, 0), 0);
    auto relayed = nextWithId(ID_ProtocolUserCtrlEventAck_1040);
    ASSERT_TRUE(relayed);
    EXPECT_NE(parsed<game::ProtocolUserCtrlEventAck_1040>(*relayed).field1(), 0);

    // Task 1 asks for stage 1, whose reward row gives items; the client reports the win.
    ASSERT_EQ(command().SendBattleReport(0, 1, 0, -1, -1), 0);
    // The three answers to a win are awaited in the order they are sent: values, products, report.
    // Asking for the report first would discard the two syncs.
    auto values = nextWithId(ID_ProtocolPlayerBaseAttrSyncPacket_1043);
    ASSERT_TRUE(values);
    auto valueSync = parsed<game::ProtocolPlayerBaseAttrSyncPacket_1043>(*values);
    ASSERT_EQ(valueSync.field2_size(), 2);
    // The first word covers values 0 to 31 and the second 32 to 63. Bits 0, 3 and 5 give 41, and
    // value 39 is bit 7 of the second word.
    EXPECT_EQ(valueSync.field2(0), 1 | 1 << 3 | 1 << 5) << "level, experience and gems";
    EXPECT_EQ(valueSync.field2(1), 1 << (39 - 32)) << "task";
    // One number for each set bit, in ascending order of the index: values 0, 3, 5 and 39.
    ASSERT_EQ(valueSync.field3_size(), 4);
    EXPECT_EQ(valueSync.field3(0), 2) << "100 experience reach level 2";
    EXPECT_EQ(valueSync.field3(1), 100);
    EXPECT_EQ(valueSync.field3(2), 1000 + 50) << "the starting gems and a won stage's";
    EXPECT_EQ(valueSync.field3(3), 2);
    auto products = nextWithId(ID_ProtocolPlayerProductDataSyncPacket_1045);
    ASSERT_TRUE(products);
    auto productSync = parsed<game::ProtocolPlayerProductDataSyncPacket_1045>(*products);
    EXPECT_EQ(productSync.field1(), 0);
    ASSERT_GE(productSync.field3_size(), 1);
    EXPECT_EQ(productSync.field3(0).field2(), 3) << "an item";
    auto report = nextWithId(ID_ProtocolBattleReportAck_2525);
    ASSERT_TRUE(report);
    auto result = parsed<game::ProtocolBattleReportAck_2525>(*report);
    EXPECT_EQ(result.field1(), 0);
    ASSERT_EQ(result.field5_size(), 1);
    EXPECT_EQ(result.field5(0).field11(), 0) << "seat 0";
    EXPECT_EQ(result.field5(0).field4(), 0) << "won";
    EXPECT_EQ(result.field5(0).field7(), 100);
    EXPECT_EQ(result.field5(0).field12(), 0) << "the experience before the win, which the result screen rolls up";
    EXPECT_EQ(result.field5(0).field13(), 1) << "the level before the win";

    // The same report again is for a task that is no longer current: refused, nothing given.
    ASSERT_EQ(command().SendBattleReport(0, 1, 0, -1, -1), 0);
    auto refused = nextWithId(ID_ProtocolBattleReportAck_2525);
    ASSERT_TRUE(refused);
    // Any code but 0 counts as a refusal. That nothing was given shows after the restart, where
    // the experience is still 100.
    EXPECT_NE(parsed<game::ProtocolBattleReportAck_2525>(*refused).field1(), 0);

    stopNetwork();
    // The first server is destroyed before the second opens the same data folder, so what is read
    // afterwards comes from storage.
    server.reset();
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();
    ASSERT_EQ(logIn("pilot7", "hunter22"), kLocalNetEventAccountLoginAccepted);
    EXPECT_NE(fixedText(openId), firstOpenId) << "each log-in issues a new open id";
    connectGame();
    ASSERT_EQ(command().SendUserLogin(), 0);
    auto back = nextWithId(ID_ProtocolUserLoginAck_1004);
    ASSERT_TRUE(back);
    auto record = parsed<game::ProtocolUserLoginAck_1004>(*back);
    EXPECT_EQ(record.ackflag(), 0);
    EXPECT_EQ(record.field3(), role.field3());
    ASSERT_EQ(record.field13_size(), 51);
    EXPECT_EQ(record.field13(3), 100) << "experience kept";
    EXPECT_EQ(record.field13(39), 2) << "task progress kept";
    EXPECT_EQ(record.field13(15), 2) << "the weapon kept";
    auto backpack = nextWithId(ID_ProtocolPlayerProductDataSyncPacket_1045);
    ASSERT_TRUE(backpack);
    EXPECT_EQ(parsed<game::ProtocolPlayerProductDataSyncPacket_1045>(*backpack).field3_size(), productSync.field3_size())
        << "the reward is in the backpack";

    // Neither the password nor the current open id may appear in any captured log line, since
    // either one would let a reader of the log in as this player.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("hunter22"), std::string::npos) << line;
        EXPECT_EQ(line.find(fixedText(openId)), std::string::npos) << line;
    }
}

TEST_F(PlayServerRoad, OneKeyRegistrationIssuesAnAccountThatLogsIn)
{
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();
    auto issued = accountExchange(2, [] { return command().SendServerOneKeyRegister(); });
    ASSERT_TRUE(issued && issued->msgId == ID_ProtocolServerOneKeyRegisterAck_50009);
    auto reply = parsed<login::ProtocolServerOneKeyRegisterAck_50009>(*issued);
    EXPECT_EQ(reply.field1(), 0);
    EXPECT_GE(reply.field2().size(), 3u);
    EXPECT_GE(reply.field3().size(), 6u);
    // The issued name and password are used as they came, which proves that the account was stored
    // and not merely announced.
    EXPECT_EQ(logIn(reply.field2(), reply.field3()), kLocalNetEventAccountLoginAccepted);
}

TEST_F(PlayServerRoad, AGameLogInWithAnOpenIdTheServerNeverIssuedIsDisconnected)
{
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();
    // Stands in for a log-in that never took place. The limit leaves room for the terminating zero
    // in the fixed buffer.
    setFixedText(openId, "0123456789abcdef0123456789abcdef0123456789abcdef", sizeof openId - 1);
    connectGame();
    ASSERT_EQ(command().SendUserLogin(), 0);
    // Takes the very next record instead of searching by id, so a reply sent before the disconnect
    // would fail the test.
    auto lost = nextRecord();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->msgId, kLocalNetEventGameConnectionLost);
}
} // namespace

TEST_F(PlayServerRoad, ARoleStoredWithoutAWeaponIsGivenItsHerosWeaponAtItsNextLogIn)
{
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();
    ASSERT_EQ(accountExchange(1, [] { return command().SendServerPlayerRegister("old5", "hunter22", ""); })->msgId,
              ID_ProtocolServerPlayerRegisterAck_50001);
    ASSERT_EQ(logIn("old5", "hunter22"), kLocalNetEventAccountLoginAccepted);
    connectGame();
    ASSERT_EQ(command().SendUserLogin(), 0);
    ASSERT_TRUE(nextWithId(ID_ProtocolUserLoginAck_1004));
    ASSERT_EQ(command().SendUserRegister("Elder", 100003, 0), 0);
    auto created = nextWithId(ID_ProtocolUserRegisterAck_1002);
    ASSERT_TRUE(created);
    const int64_t playerId = parsed<game::ProtocolUserRegisterAck_1002>(*created).field3();

    // The file as a server from before armed roles left it: the role's weapon is 0, and the
    // upgrade lists such roles to be armed.
    stopNetwork();
    // The server must let go of the database before the test opens the file itself.
    server.reset();
    {
        // The block closes this database before the next server opens the file.
        PlayDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(data.path() + "/play.db", &error)) << error;
        PlayerRecord record;
        ASSERT_TRUE(db.loadPlayer(1, 1, &record)) << "the file's one account, on server 1";
        // Makes sure that the record about to be changed belongs to the role created above.
        EXPECT_EQ(record.playerId, playerId);
        record.values[PlayerRecordLayout::kValueWeaponId] = 0;
        ASSERT_TRUE(db.savePlayer(record));
        // Puts the role on the list that the server consults at log-in. A weapon of 0 alone does
        // not bring a new one, as the last part of the test shows.
        ASSERT_EQ(sqlite3_exec(db.handle(), ("INSERT INTO roles_to_arm VALUES(" + std::to_string(playerId) + ")").c_str(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();
    ASSERT_EQ(logIn("old5", "hunter22"), kLocalNetEventAccountLoginAccepted);
    connectGame();
    ASSERT_EQ(command().SendUserLogin(), 0);
    auto back = nextWithId(ID_ProtocolUserLoginAck_1004);
    ASSERT_TRUE(back);
    // The weapon belongs to the hero: 100003 gets weapon 3, where 100002 in the test above has
    // weapon 2.
    EXPECT_EQ(parsed<game::ProtocolUserLoginAck_1004>(*back).field13(15), 3) << "hero 100003's own weapon";

    // Once only: a role that takes its weapon off is not given another at its next log-in.
    stopNetwork();
    server.reset();
    {
        PlayDatabase db;
        std::string error;
        ASSERT_TRUE(db.open(data.path() + "/play.db", &error)) << error;
        PlayerRecord record;
        ASSERT_TRUE(db.loadPlayer(1, 1, &record));
        // The weapon is cleared again, but this time no row is added to roles_to_arm.
        record.values[PlayerRecordLayout::kValueWeaponId] = 0;
        ASSERT_TRUE(db.savePlayer(record));
    }
    server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
    ASSERT_TRUE(server->started()) << server->error();
    ASSERT_EQ(logIn("old5", "hunter22"), kLocalNetEventAccountLoginAccepted);
    connectGame();
    ASSERT_EQ(command().SendUserLogin(), 0);
    back = nextWithId(ID_ProtocolUserLoginAck_1004);
    ASSERT_TRUE(back);
    // Still 0, so the first log-in used up the role's entry and an empty weapon slot is left as
    // the player had it.
    EXPECT_EQ(parsed<game::ProtocolUserLoginAck_1004>(*back).field13(15), 0);
}
