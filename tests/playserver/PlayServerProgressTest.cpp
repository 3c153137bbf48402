// What a player's screens save on the game server comes back at the next log-in, also after a
// restart of the server: the guide's step and the settings window's word, over real sockets
// with the client's frames. And what the server cannot serve yet costs one log line per id.
#include <gtest/gtest.h>

#include <vector>

#include "Game.pb.h"
#include "GameLoginService.h"
#include "LogCapture.h"
#include "Login.pb.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "common/PlayerRecordLayout.h"
#include "login/CreateRoleLayer.h"
#include "net/WordPacking.h"
#include "tables/CStaticDataLoader.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
// Used for both the game log-in and the role creation, so a role is made on the server that the
// player logs in to.
constexpr int kServerId = 1;

// The server is started by each test and not by a SetUp(), because a restart is part of what is
// tested: startServer() may be called again and finds the same data folder. logIn() puts a fresh
// connection in gameClient, and createRole() and the plain roundTrip() work on that one, so they
// need it to be set first.
class PlayServerProgress : public ::testing::Test {
protected:
    void startServer()
    {
        // The old server must be gone before the new one opens the same folder. Without this line
        // the assignment below would build the new server while the old one was still running.
        server.reset();
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
    }
    // One request and its reply on a fresh account connection.
    template <class Reply, class Request>
    Reply accountExchange(int requestId, const Request& request, int replyId)
    {
        FrameClient account(server->port(ServiceKind::Account));
        EXPECT_TRUE(account.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(replyId, &f));
        return parseBody<Reply>(f);
    }
    void registerAccount(const std::string& name, const std::string& password)
    {
        login::ProtocolServerPlayerRegister_50000 r;
        r.set_field1(name);
        r.set_field2(password);
        r.set_field3("");
        auto ack = accountExchange<login::ProtocolServerPlayerRegisterAck_50001>(
            ID_ProtocolServerPlayerRegister_50000, r, ID_ProtocolServerPlayerRegisterAck_50001);
        ASSERT_EQ(ack.field1(), 0);
    }
    // The account log-in and the game log-in with its open id: the game reply.
    game::ProtocolUserLoginAck_1004 logIn(const std::string& name, const std::string& password)
    {
        // Works for an account with or without a role; the caller tells them apart by the game
        // reply's ackflag, 1 when there is no role yet and 0 when there is one.
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1(name);
        l.set_field2(password);
        auto ack = accountExchange<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                               ID_ProtocolServerPlayerLoginAck_50003);
        EXPECT_EQ(ack.ackflag(), 0);
        // Replaces any earlier game client, so whatever the test sends next goes over the new
        // connection.
        gameClient = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
        game::ProtocolUserLogin_1003 request;
        request.set_field1(ack.field2());
        request.set_field5(kServerId);
        EXPECT_TRUE(gameClient->send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        EXPECT_TRUE(gameClient->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        return parseBody<game::ProtocolUserLoginAck_1004>(f);
    }
    game::ProtocolUserRegisterAck_1002 createRole(const std::string& name, int hero)
    {
        game::ProtocolUserRegister_1001 r;
        r.set_field1("");
        r.set_field3(name);
        r.set_field4(hero);
        r.set_field5(kServerId);
        r.set_field6(1);
        EXPECT_TRUE(gameClient->send(ID_ProtocolUserRegister_1001, r));
        ReceivedFrame f;
        EXPECT_TRUE(gameClient->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
        return parseBody<game::ProtocolUserRegisterAck_1002>(f);
    }
    // A heartbeat and its answer: everything sent before it has been handled.
    void roundTrip() { roundTrip(*gameClient); }
    // The saves are sent without waiting for a reply, so a test needs this before it looks at
    // their effect. It vouches only for the connection it is given, relying on the server to take
    // one connection's frames in order.
    void roundTrip(FrameClient& client)
    {
        game::ProtocolPlayerHeartBeat_100 b;
        b.set_field1(0);
        b.set_field2(0);
        b.set_field3(0);
        // Counts on across connections, so no two heartbeats of a test carry the same number.
        b.set_field4(++beats);
        b.set_field5(0);
        b.set_field6(0);
        ASSERT_TRUE(client.send(ID_ProtocolPlayerHeartBeat_100, b));
        ReceivedFrame f;
        ASSERT_TRUE(client.nextWithId(ID_ProtocolPlayerHeartBeatAck_101, &f));
    }

    // Outlives every server a test starts, which is what lets saved values be found after a
    // restart.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    std::unique_ptr<FrameClient> gameClient;
    int beats = 0;
};

TEST_F(PlayServerProgress, TheGuideStepAndTheSettingsWordComeBackAfterARestart)
{
    startServer();
    registerAccount("guided", "steady-pass");
    ASSERT_EQ(logIn("guided", "steady-pass").ackflag(), 1) << "no role yet";
    auto role = createRole("Ada", GameLoginService::kFirstRoleHero);
    ASSERT_EQ(role.field1(), 0);
    // Must stop the test on failure: the lines below index into this repeated field, and an index
    // past its end is not allowed.
    ASSERT_EQ(role.field13_size(), PlayerRecordLayout::kValueCount);
    EXPECT_EQ(role.field13(PlayerRecordLayout::kValueGuideStep), kGuideFirstStepId)
        << "a new role starts at the guide's first step, not at 0 (which closes the guide)";
    EXPECT_EQ(role.field13(PlayerRecordLayout::kValueConfigWord), 0) << "the client keeps its own options";

    // Packed with the client's own function. The server is only expected to hand the word back
    // unchanged, so the test compares it whole and does not unpack it.
    const int32_t word = packPlayerConfigWord(0.4f, 0.6f, 95, 1, 0);
    game::ProtocolPlayerSaveUserGuide_1076 guide;
    guide.set_field1(4);
    ASSERT_TRUE(gameClient->send(ID_ProtocolPlayerSaveUserGuide_1076, guide));
    game::ProtocolPlayerSaveConfig_1210 config;
    config.set_field1(word);
    ASSERT_TRUE(gameClient->send(ID_ProtocolPlayerSaveConfig_1210, config));
    // Makes sure both saves were handled before the next log-in reads the record.
    roundTrip();

    // A second log-in on the running server takes the session over and reads the same record.
    auto again = logIn("guided", "steady-pass");
    ASSERT_EQ(again.ackflag(), 0);
    EXPECT_EQ(again.field13(PlayerRecordLayout::kValueGuideStep), 4);
    EXPECT_EQ(again.field13(PlayerRecordLayout::kValueConfigWord), word);

    // A negative step is nobody's row: refused, the kept one stays.
    guide.set_field1(-3);
    // The refused step is followed by a good one on the same connection, so finding 5 later shows
    // that the refusal did not stop further saves.
    ASSERT_TRUE(gameClient->send(ID_ProtocolPlayerSaveUserGuide_1076, guide));
    guide.set_field1(5);
    ASSERT_TRUE(gameClient->send(ID_ProtocolPlayerSaveUserGuide_1076, guide));
    roundTrip();

    // The client goes first, then startServer() ends the old server, so the values read next can
    // only come from the data folder.
    gameClient.reset();
    startServer();
    auto back = logIn("guided", "steady-pass");
    ASSERT_EQ(back.ackflag(), 0);
    ASSERT_EQ(back.field13_size(), PlayerRecordLayout::kValueCount);
    EXPECT_EQ(back.field13(PlayerRecordLayout::kValueGuideStep), 5);
    // Not sent again since the first session, so saving the guide's step must have left it alone.
    EXPECT_EQ(back.field13(PlayerRecordLayout::kValueConfigWord), word);
    EXPECT_EQ(back.field4(), "Ada");
}

TEST_F(PlayServerProgress, SavesBeforeTheLogInChangeNothingAndKeepTheConnection)
{
    startServer();
    // Connects without logIn(), so the server has no player to save these values for.
    gameClient = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
    game::ProtocolPlayerSaveUserGuide_1076 guide;
    guide.set_field1(3);
    ASSERT_TRUE(gameClient->send(ID_ProtocolPlayerSaveUserGuide_1076, guide));
    game::ProtocolPlayerSaveConfig_1210 config;
    config.set_field1(7);
    ASSERT_TRUE(gameClient->send(ID_ProtocolPlayerSaveConfig_1210, config));
    // An answered heartbeat after both saves is the proof that neither of them cost the
    // connection.
    roundTrip();
}

TEST_F(PlayServerProgress, ARequestTheServerCannotServeIsLoggedOnceAndTheClientStaysAnswered)
{
    // In place before the server starts, so no line can be written ahead of the capture.
    LogCapture log;
    startServer();
    registerAccount("roomer", "steady-pass");
    logIn("roomer", "steady-pass");
    // A room's layout change is not served.
    game::ProtocolChangeRoomType_1031 layout;
    layout.set_field1(1);
    layout.set_field2(0);
    // The account has no role here. Five requests in a row would give five lines if each one were
    // logged.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(gameClient->send(ID_ProtocolChangeRoomType_1031, layout));
    roundTrip();
    // A second client's unserved request is the same id: no new line either.
    FrameClient other(server->port(ServiceKind::Game));
    ASSERT_TRUE(other.send(ID_ProtocolChangeRoomType_1031, layout));
    // The count below needs this second heartbeat, because the first client's answer says nothing
    // about what was handled on this connection.
    roundTrip(other);
    // Six requests over two connections, one line. Demanding exactly 1 also fails the test if the
    // request was never logged at all.
    EXPECT_EQ(log.count("message 1031 not served"), 1) << log.text();
}

// Needs no running server. The client's screen and the server each hold their own first hero id
// and count, and a mismatch would let a player pick a card that the server does not take as a role
// hero.
TEST(PlayServerRoleHeroes, TheRoleScreensCardsAreTheServersRoleHeroesAndHaveHeroRows)
{
    EXPECT_EQ(CreateRoleLayer::kFirstHeroId, GameLoginService::kFirstRoleHero);
    EXPECT_EQ(CreateRoleLayer::kHeroCount, GameLoginService::kRoleHeroCount);
    StaticDataMap heroes;
    ASSERT_TRUE(CStaticDataLoader::LoadStaticData(heroes, std::string(QZ_RESOURCE_DIR) + "/data/csv/hero.csv"));
    // The ids are consecutive, from kFirstRoleHero up to kFirstRoleHero + kRoleHeroCount - 1, so a
    // gap in the table shows up as the number of the card without a row.
    for (int i = 0; i < GameLoginService::kRoleHeroCount; ++i)
        EXPECT_EQ(heroes.count(GameLoginService::kFirstRoleHero + i), 1u) << "card " << i;
}
} // namespace
