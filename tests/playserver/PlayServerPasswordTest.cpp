// Password checks against a client that floods them: hashing runs off the loop, so everyone
// else is answered meanwhile, and attempts come at a pace (per connection, per account) past
// which they are refused without being hashed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game.pb.h"
#include "LogCapture.h"
#include "Login.pb.h"
#include "NetTestSupport.h"
#include "PasswordWorkPool.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using namespace std::chrono_literals;

namespace {
class PlayServerPasswords : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
    }
    int accountPort() const { return server->port(ServiceKind::Account); }

    void registerAccount(const std::string& name, const std::string& password)
    {
        FrameClient c(accountPort());
        login::ProtocolServerPlayerRegister_50000 reg;
        reg.set_field1(name);
        reg.set_field2(password);
        reg.set_field3("");
        ASSERT_TRUE(c.send(ID_ProtocolServerPlayerRegister_50000, reg));
        ReceivedFrame f;
        ASSERT_TRUE(c.nextWithId(ID_ProtocolServerPlayerRegisterAck_50001, &f));
        ASSERT_EQ(parseBody<login::ProtocolServerPlayerRegisterAck_50001>(f).field1(), 0);
    }
    static bool sendLogin(FrameClient& c, const std::string& name, const std::string& password)
    {
        login::ProtocolServerPlayerLogin_50002 in;
        in.set_field1(name);
        in.set_field2(password);
        return c.send(ID_ProtocolServerPlayerLogin_50002, in);
    }
    // The next log-in answer's flag (0 accepted), or -1 when none came.
    static int loginAnswer(FrameClient& c)
    {
        ReceivedFrame f;
        if (!c.nextWithId(ID_ProtocolServerPlayerLoginAck_50003, &f)) return -1;
        return parseBody<login::ProtocolServerPlayerLoginAck_50003>(f).ackflag();
    }
    bool loginAccepted(const std::string& name, const std::string& password)
    {
        FrameClient c(accountPort());
        return sendLogin(c, name, password) && loginAnswer(c) == 0;
    }

    void expectHeartbeatAnswered()
    {
        FrameClient player(server->port(ServiceKind::Game));
        game::ProtocolPlayerHeartBeat_100 beat;
        beat.set_field1(0);
        beat.set_field2(1);
        beat.set_field3(2);
        beat.set_field4(5);
        beat.set_field5(0);
        beat.set_field6(0);
        ASSERT_TRUE(player.send(ID_ProtocolPlayerHeartBeat_100, beat));
        ReceivedFrame f;
        EXPECT_TRUE(player.nextWithId(ID_ProtocolPlayerHeartBeatAck_101, &f)) << "heartbeat answered";
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};
} // namespace

TEST_F(PlayServerPasswords, AFloodOfWrongPasswordsHoldsUpNoOtherClient)
{
    registerAccount("victim", "right-one");
    registerAccount("bystander", "mine-123");
    LogCapture log;
    // While the hashing threads are held, an answer can only come from the loop itself.
    server->server().passwordWork().hold(true);
    FrameClient flooder(accountPort());
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(sendLogin(flooder, "victim", "wrong-" + std::to_string(i)));
    for (int i = 0; i < 99; ++i) ASSERT_EQ(loginAnswer(flooder), 1) << "attempt " << i << " refused unhashed";
    EXPECT_TRUE(log.contains("password attempt refused: too soon"));

    expectHeartbeatAnswered();

    // Another account's log-in waits its turn behind the one attempt being hashed, not the flood.
    FrameClient other(accountPort());
    ASSERT_TRUE(sendLogin(other, "bystander", "mine-123"));
    server->server().passwordWork().hold(false);
    EXPECT_EQ(loginAnswer(flooder), 1) << "the hashed attempt is refused too";
    EXPECT_EQ(loginAnswer(other), 0);
}

TEST_F(PlayServerPasswords, WrongPasswordsSlowTheAccountAndTheConnectionMoreEachTime)
{
    registerAccount("paced", "right-one");
    FrameClient guesser(accountPort());
    // One failure: a quarter second before the account takes a password again, from anyone.
    ASSERT_TRUE(sendLogin(guesser, "paced", "wrong-1"));
    EXPECT_EQ(loginAnswer(guesser), 1);
    EXPECT_FALSE(loginAccepted("paced", "right-one")) << "too soon after a failure, even when right";
    server->advance(250ms);
    ASSERT_TRUE(sendLogin(guesser, "paced", "wrong-2"));
    EXPECT_EQ(loginAnswer(guesser), 1);
    // Two failures: half a second; the guesser's own connection is paced for any account.
    server->advance(250ms);
    EXPECT_FALSE(loginAccepted("paced", "right-one"));
    ASSERT_TRUE(sendLogin(guesser, "paced", "right-one"));
    EXPECT_EQ(loginAnswer(guesser), 1);
    server->advance(250ms);
    EXPECT_TRUE(loginAccepted("paced", "right-one")) << "the pause is over";
    // A success forgets the failures: the account answers at once again.
    EXPECT_TRUE(loginAccepted("paced", "right-one"));
}

TEST_F(PlayServerPasswords, AnAnswerForAClientThatLeftIsDroppedAndOthersGoOn)
{
    registerAccount("leaver", "right-one");
    server->server().passwordWork().hold(true);
    {
        FrameClient gone(accountPort());
        ASSERT_TRUE(sendLogin(gone, "leaver", "right-one"));
        FrameClient register1(accountPort());
        login::ProtocolServerOneKeyRegister_50008 quick;
        quick.set_field1(0);
        ASSERT_TRUE(register1.send(ID_ProtocolServerOneKeyRegister_50008, quick));
        // Make sure both requests were taken before their clients leave.
        FrameClient probe(accountPort());
        ASSERT_TRUE(sendLogin(probe, "leaver", "right-one"));
        EXPECT_EQ(loginAnswer(probe), 1) << "the account has an attempt under way";
    }
    // Their ends were seen no later than this heartbeat, which came after them.
    expectHeartbeatAnswered();
    server->server().passwordWork().hold(false);
    EXPECT_TRUE(waitUntil([&] { return loginAccepted("leaver", "right-one"); }));
}
