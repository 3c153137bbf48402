// Bodies whose exact bytes the wire contract fixes, written out by hand and checked both ways:
// the message built through its accessors serialises to them, and they parse back to the values.
#include <gtest/gtest.h>

#include <string>

#include "Game.pb.h"
#include "Login.pb.h"
#include "ProtocolCodec.h"
#include "TestBodyEncoder.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {

template <class Message>
std::string serialise(const Message& message)
{
    std::string body;
    EXPECT_TRUE(ProtocolCodec::Serialize(message, &body));
    return TestBodyEncoder::ToHex(body);
}

template <class Message>
Message parse(const std::string& hex)
{
    Message message;
    EXPECT_TRUE(ProtocolCodec::Parse(TestBodyEncoder::FromHex(hex), &message));
    return message;
}

} // namespace

TEST(ProtocolGoldenBytes, Heartbeat)
{
    // Player 10001, 1700000000 s 250000 us, sequence 7, no delay average yet, room id -2
    // (widened with its sign: ten bytes).
    const std::string hex = "08 91 4e 10 80 e2 cf aa 06 18 90 a1 0f 20 07 28 00 30 fe ff ff ff ff ff ff ff ff 01";
    game::ProtocolPlayerHeartBeat_100 heartbeat;
    heartbeat.set_field1(10001);
    heartbeat.set_field2(1700000000);
    heartbeat.set_field3(250000);
    heartbeat.set_field4(7);
    heartbeat.set_field5(0);
    heartbeat.set_field6(-2);
    EXPECT_EQ(serialise(heartbeat), hex);

    auto back = parse<game::ProtocolPlayerHeartBeat_100>(hex);
    EXPECT_EQ(back.field1(), 10001);
    EXPECT_EQ(back.field2(), 1700000000);
    EXPECT_EQ(back.field3(), 250000);
    EXPECT_EQ(back.field4(), 7);
    EXPECT_TRUE(back.has_field5());
    EXPECT_EQ(back.field6(), -2);
}

TEST(ProtocolGoldenBytes, GameLogin)
{
    // Fields 1, 3, 4, 5 and 6 in that order; field 2 absent; field 6 present with length 0.
    const std::string hex = "0a 06 61 62 63 31 32 33 1a 03 70 6b 32 22 03 70 6b 31 28 03 32 00";
    game::ProtocolUserLogin_1003 request;
    request.set_field6("");
    request.set_field5(3);
    request.set_field4("pk1");
    request.set_field3("pk2");
    request.set_field1("abc123");
    EXPECT_EQ(serialise(request), hex);

    auto back = parse<game::ProtocolUserLogin_1003>(hex);
    EXPECT_EQ(back.field1(), "abc123");
    EXPECT_FALSE(back.has_field2());
    EXPECT_EQ(back.field3(), "pk2");
    EXPECT_EQ(back.field4(), "pk1");
    EXPECT_EQ(back.field5(), 3);
    EXPECT_TRUE(back.has_field6());
    EXPECT_EQ(back.field6(), "");
}

TEST(ProtocolGoldenBytes, ControlEvents)
{
    struct Case {
        const char* what;
        int32_t word, roomAndValue, sequenceFacingSpeed;
        std::vector<int32_t> arguments;
        const char* hex;
    };
    const Case cases[] = {
        // Kind 2 (move left), seat 3 at (100, 200); room 12; sequence 5, facing 2, speed 40.
        {"move", (2 << 28) | (3 << 24) | (100 << 12) | 200, 12 << 16, (5 << 16) | (2 << 8) | 40, {},
         "08 c8 81 99 98 02 10 80 80 30 18 a8 84 14"},
        // Kind 13 (destroyed, a player) from seat 2: the word and sequence 64999 are negative
        // int32s and take ten bytes; the arguments are the dead seat and the damage value.
        {"death", static_cast<int32_t>(0xD2000000u), 12 << 16, static_cast<int32_t>(64999u << 16), {5, 250},
         "08 80 80 80 90 fd ff ff ff ff 01 10 80 80 30 18 80 80 9c ef ff ff ff ff ff 01 20 05 20 fa 01"},
    };
    for (const Case& c : cases) {
        game::ProtocolUserCtrlEvent_1039 event;
        event.set_field1(c.word);
        event.set_field2(c.roomAndValue);
        event.set_field3(c.sequenceFacingSpeed);
        for (int32_t a : c.arguments) event.add_field4(a);
        EXPECT_EQ(serialise(event), c.hex) << c.what;

        // The relayed form has the same fields and reads the same bytes.
        auto back = parse<game::ProtocolUserCtrlEventAck_1040>(c.hex);
        EXPECT_EQ(back.field1(), c.word) << c.what;
        EXPECT_EQ(back.field2(), c.roomAndValue) << c.what;
        EXPECT_EQ(back.field3(), c.sequenceFacingSpeed) << c.what;
        EXPECT_EQ(std::vector<int32_t>(back.field4().begin(), back.field4().end()), c.arguments) << c.what;
        EXPECT_FALSE(back.has_field5());
        EXPECT_FALSE(back.has_field6());
    }
}

TEST(ProtocolGoldenBytes, AccountLogin)
{
    // Fields 1, 2 and 3, field 3 with length 0, no field 4.
    const std::string hex = "0a 06 70 6c 61 79 65 72 12 02 70 77 1a 00";
    login::ProtocolServerPlayerLogin_50002 request;
    request.set_field1("player");
    request.set_field2("pw");
    request.set_field3("");
    EXPECT_EQ(serialise(request), hex);

    auto back = parse<login::ProtocolServerPlayerLogin_50002>(hex);
    EXPECT_EQ(back.field1(), "player");
    EXPECT_EQ(back.field2(), "pw");
    EXPECT_TRUE(back.has_field3());
    EXPECT_FALSE(back.has_field4());
}

TEST(ProtocolGoldenBytes, OneKeyRegistrationIsTwoBytes)
{
    login::ProtocolServerOneKeyRegister_50008 request;
    request.set_field1(1);
    EXPECT_EQ(serialise(request), "08 01");
    EXPECT_EQ(parse<login::ProtocolServerOneKeyRegister_50008>("08 01").field1(), 1);
}

TEST(ProtocolGoldenBytes, AccountLoginReplyCarriesAckflagAndOpenId)
{
    auto reply = parse<login::ProtocolServerPlayerLoginAck_50003>("08 02 12 03 6f 69 64");
    EXPECT_EQ(reply.ackflag(), 2);
    EXPECT_EQ(reply.field2(), "oid");
}
