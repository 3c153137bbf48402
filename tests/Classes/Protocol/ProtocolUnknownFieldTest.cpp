// Fields the schema does not know are skipped while parsing and never written back, at the top
// level and inside sub-message elements.
#include <gtest/gtest.h>

#include <string>

#include "Game.pb.h"
#include "ProtocolCodec.h"
#include "Server.pb.h"
#include "TestBodyEncoder.h"

namespace game = com::Qandorix::protocol::game;
namespace server = com::Qandorix::protocol::server;

namespace {

std::string hexOf(const std::string& h)
{
    return TestBodyEncoder::FromHex(h);
}

} // namespace

TEST(ProtocolUnknownFields, ExtraFieldsOfEveryWireTypeAreDroppedOnReserialise)
{
    // 1042 knows only field 1. The extras: varint 30, fixed64 31, length-delimited 32, fixed32 33,
    // an empty group 34, and a field numbered past every schema (2000, two-byte tag).
    const std::string known = hexOf("08 05");
    struct Extra {
        const char* what;
        std::string bytes;
    };
    const Extra extras[] = {
        {"varint", hexOf("f0 01 96 01")},
        {"fixed64", hexOf("f9 01 01 02 03 04 05 06 07 08")},
        {"length-delimited", hexOf("82 02 03 61 62 63")},
        {"fixed32", hexOf("8d 02 01 02 03 04")},
        {"group", hexOf("93 02 94 02")},
        {"high number", hexOf("80 7d 01")},
    };
    for (const Extra& extra : extras) {
        for (bool before : {false, true}) {
            game::ProtocolCreateMapAck_1042 ack;
            std::string body = before ? extra.bytes + known : known + extra.bytes;
            ASSERT_TRUE(ProtocolCodec::Parse(body, &ack)) << extra.what;
            EXPECT_EQ(ack.field1(), 5);
            std::string written;
            ASSERT_TRUE(ProtocolCodec::Serialize(ack, &written));
            EXPECT_EQ(written, known) << extra.what;
        }
    }
}

TEST(ProtocolUnknownFields, KnownNumberWithTheWrongWireTypeIsDropped)
{
    // Field 2 of 1051 is an int32; here it arrives length-delimited and must not survive.
    game::ProtocolPlayerSaleItemAckPacket_1051 ack;
    ASSERT_TRUE(ProtocolCodec::Parse(hexOf("08 00 12 02 aa bb 10 07"), &ack));
    EXPECT_EQ(ack.field2(), 7);
    std::string written;
    ASSERT_TRUE(ProtocolCodec::Serialize(ack, &written));
    EXPECT_EQ(written, hexOf("08 00 10 07"));
}

TEST(ProtocolUnknownFields, UnknownFieldsInsideSubMessageElementsAreDropped)
{
    // 1024 with one room element that carries an extra field 20 between its own fields.
    const std::string room = hexOf("08 01 10 01 18 00 20 08 28 02 30 01 38 00 40 03");
    const std::string roomWithExtra = hexOf("08 01 10 01 18 00 a0 01 2a") + hexOf("20 08 28 02 30 01 38 00 40 03");
    game::ProtocolGetRoomListAck_1024 ack;
    std::string body = hexOf("08 00 10 00 1a") + TestBodyEncoder::Varint(roomWithExtra.size()) + roomWithExtra;
    ASSERT_TRUE(ProtocolCodec::Parse(body, &ack));
    ASSERT_EQ(ack.field3_size(), 1);
    EXPECT_EQ(ack.field3(0).field4(), 8);
    std::string written;
    ASSERT_TRUE(ProtocolCodec::Serialize(ack, &written));
    EXPECT_EQ(TestBodyEncoder::ToHex(written),
              TestBodyEncoder::ToHex(hexOf("08 00 10 00 1a") + TestBodyEncoder::Varint(room.size()) + room));
}

TEST(ProtocolUnknownFields, UndeclaredFieldsOfTheServerSchemaAreDropped)
{
    // 10018 declares no field 3; its singular union record gets an extra field 9 as well.
    const std::string record = hexOf("0a 00 12 00 18 01 28 02 30 03 38 04");
    const std::string recordWithExtra = record + hexOf("48 63");
    server::ProtocolServerCreateUnionAck_10018 ack;
    std::string body = hexOf("08 00 10 01 18 2a 20 05 2a") + TestBodyEncoder::Varint(recordWithExtra.size()) +
                       recordWithExtra;
    ASSERT_TRUE(ProtocolCodec::Parse(body, &ack));
    std::string written;
    ASSERT_TRUE(ProtocolCodec::Serialize(ack, &written));
    EXPECT_EQ(TestBodyEncoder::ToHex(written),
              TestBodyEncoder::ToHex(hexOf("08 00 10 01 20 05 2a") + TestBodyEncoder::Varint(record.size()) + record));
}

TEST(ProtocolUnknownFields, LoginReplyWithFieldsPastTheSchemaParsesLikeOneWithout)
{
    // 1002 has no fields 24 and 25; a reply that carries them parses and forgets them.
    game::ProtocolUserRegisterAck_1002 ack;
    const std::string required = hexOf("08 00 90 01 00 98 01 00 a8 01 00 b0 01 00 b8 01 01");
    ASSERT_TRUE(ProtocolCodec::Parse(required + hexOf("c2 01 02 68 69 ca 01 00"), &ack));
    EXPECT_EQ(ack.field23(), 1);
    std::string written;
    ASSERT_TRUE(ProtocolCodec::Serialize(ack, &written));
    EXPECT_EQ(written, required);
}
