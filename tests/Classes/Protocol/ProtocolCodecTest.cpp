// The shared serialise and parse helpers: what they refuse, what they log, what they leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game.pb.h"
#include "LogCapture.h"
#include "Login.pb.h"
#include "ProtocolCodec.h"
#include "TestBodyEncoder.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {

// Bodies are written as spaced hex so that every wire byte stays readable; the result is the raw
// bytes that Parse takes or Serialize produces.
std::string hex(const std::string& h)
{
    return TestBodyEncoder::FromHex(h);
}

} // namespace

TEST(ProtocolCodec, SerialiseRefusesAMessageWithAnUnsetRequiredFieldAndLogsOnlyItsType)
{
    LogCapture log;
    login::ProtocolServerPlayerLogin_50002 request;
    request.set_field1("user-name-123");
    // A string set to empty still counts as present, so field 2 is the only one missing; setting
    // it further down is enough to make the same request succeed.
    request.set_field3("");
    // The target starts non-empty, so the check after the refusal proves that the output was
    // cleared and not merely left alone.
    std::string body = "stale";
    EXPECT_FALSE(ProtocolCodec::Serialize(request, &body));
    EXPECT_EQ(body, "");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("com.Qandorix.protocol.login.ProtocolServerPlayerLogin_50002"), std::string::npos);
    EXPECT_EQ(log.lines()[0].find("user-name-123"), std::string::npos);

    request.set_field2("pw");
    EXPECT_TRUE(ProtocolCodec::Serialize(request, &body));
    // The count is still the one line from the refusal: a successful serialise logs nothing.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ProtocolCodec, IncompleteSubMessageElementIsRefusedToo)
{
    game::ProtocolMonsterActionEventAck_1061 ack;
    ack.set_field1(1);
    auto* element = ack.add_field2();
    // Field 4 is left out of the element while the outer message is otherwise complete, so only a
    // check that descends into elements can refuse it.
    element->set_field1(1);
    element->set_field2(2);
    element->set_field3(3);
    std::string body;
    {
        LogCapture log;
        EXPECT_FALSE(ProtocolCodec::Serialize(ack, &body));
    }
    element->set_field4(4);
    EXPECT_TRUE(ProtocolCodec::Serialize(ack, &body));
}

TEST(ProtocolCodec, MalformedBodiesFailAndLeaveTheTargetCleared)
{
    struct Case {
        const char* what;
        std::string body;
    };
    // Bodies for 1071 (fields 1 to 3 int32, 4 and 5 int64, 6 and 7 bytes, all required).
    const std::string complete = hex("08 01 10 02 18 03 20 04 28 05 32 01 41 3a 01 42");
    // Cases that append to the complete body have every required field, so only the malformed tail
    // can fail them. For example, f5 01 is the tag 245, field 30 with wire type 5, which needs
    // four bytes and gets two. The overlong varint takes the place of field 1, whose two bytes
    // substr(2) drops.
    const Case cases[] = {
        {"ends inside a length-delimited field", hex("08 01 10 02 18 03 20 04 28 05 32 01 41 3a 05 42")},
        {"ends inside a varint", hex("08 01 10 02 18 03 20 04 28 85")},
        {"varint longer than ten bytes", hex("08 ff ff ff ff ff ff ff ff ff ff 01") + complete.substr(2)},
        {"zero tag inside the body", complete + hex("00 08 01")},
        {"end-group tag inside the body", complete + hex("0c")},
        {"length past the end", hex("32 7f 41")},
        {"missing required field", hex("08 01 10 02 18 03 20 04 28 05 32 01 41")},
        {"truncated fixed32 of an unknown field", complete + hex("f5 01 01 02")},
    };
    for (const Case& c : cases) {
        game::ProtocolPlayerChatMessageAck_1071 ack;
        // Filling the target first shows that the later failure wipes old values; it also proves
        // that the body the cases are derived from is itself accepted.
        ASSERT_TRUE(ProtocolCodec::Parse(complete, &ack));
        EXPECT_FALSE(ProtocolCodec::Parse(c.body, &ack)) << c.what;
        EXPECT_FALSE(ack.has_field1()) << c.what;
        EXPECT_EQ(ack.field6(), "") << c.what;
        // A size of zero covers all the fields, including those not checked by name above.
        EXPECT_EQ(ack.ByteSizeLong(), 0u) << c.what;
    }
}

TEST(ProtocolCodec, ParseReplacesEarlierContents)
{
    game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
    ASSERT_TRUE(ProtocolCodec::Parse(hex("08 01 10 05 18 07 18 09"), &sync));
    // The first body gave field 2 the value 5 and field 3 the values 7 and 9. A merging parse
    // would leave field 3 as 7, 9, 1 and keep the 5.
    ASSERT_TRUE(ProtocolCodec::Parse(hex("08 02 18 01"), &sync));
    EXPECT_EQ(sync.field1(), 2);
    EXPECT_EQ(sync.field2_size(), 0);
    ASSERT_EQ(sync.field3_size(), 1);
    EXPECT_EQ(sync.field3(0), 1);
}

TEST(ProtocolCodec, RepeatedSingularFieldKeepsTheLastValueAndRepeatedFieldsKeepEveryElement)
{
    game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
    ASSERT_TRUE(ProtocolCodec::Parse(hex("08 01 18 07 08 02 18 09 10 05"), &sync));
    EXPECT_EQ(sync.field1(), 2);
    ASSERT_EQ(sync.field3_size(), 2);
    EXPECT_EQ(sync.field3(0), 7);
    EXPECT_EQ(sync.field3(1), 9);
    std::string written;
    ASSERT_TRUE(ProtocolCodec::Serialize(sync, &written));
    // Output follows field numbers, not arrival order, and field 1 appears once with its last
    // value, 2.
    EXPECT_EQ(written, hex("08 02 10 05 18 07 18 09"));
}

TEST(ProtocolCodec, PackedRepeatedNumbersAreReadAndWrittenUnpacked)
{
    // Field 3 of 1043 packed: length 3, values 7, 9 and 300 (two bytes).
    game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
    // The tag 1a is field 3 with wire type 2. Its four payload bytes hold three varints, the last
    // being ac 02: 0x2c + 2 * 128 = 300.
    ASSERT_TRUE(ProtocolCodec::Parse(hex("08 00 1a 04 07 09 ac 02"), &sync));
    ASSERT_EQ(sync.field3_size(), 3);
    EXPECT_EQ(sync.field3(2), 300);
    std::string written;
    ASSERT_TRUE(ProtocolCodec::Serialize(sync, &written));
    // Each element now carries its own tag 18, so the rewritten body is longer than the packed
    // one.
    EXPECT_EQ(written, hex("08 00 18 07 18 09 18 ac 02"));

    // int64 elements packed into field 7 of 1105, with the required fields 1 to 3 around them.
    game::ProtocolUnionPlayerInfoListAck_1105 list;
    ASSERT_TRUE(ProtocolCodec::Parse(hex("08 00 12 01 61 18 02 3a 02 01 02"), &list));
    ASSERT_EQ(list.field7_size(), 2);
    EXPECT_EQ(list.field7(1), 2);
}

TEST(ProtocolCodec, OptionalFieldSetToZeroIsWrittenAndUnsetOneIsNot)
{
    game::ProtocolPlayerEquipItemPacket_1046 request;
    request.set_field1(4);
    std::string body;
    ASSERT_TRUE(ProtocolCodec::Serialize(request, &body));
    EXPECT_EQ(body, hex("08 04"));
    // Presence decides what is written, not the value: an explicit zero adds the two bytes 10 00.
    request.set_field2(0);
    ASSERT_TRUE(ProtocolCodec::Serialize(request, &body));
    EXPECT_EQ(body, hex("08 04 10 00"));
}

TEST(ProtocolCodec, Int32FieldTakesTheLowBitsOfAWideVarint)
{
    // 2^32 + 5 in field 1 of 1042 reads as 5; written back it is the plain 5.
    game::ProtocolCreateMapAck_1042 ack;
    // The fifth value byte, 10, is 16 shifted left by 28 bits, which is 2^32 and lies just above
    // the 32 bits that are kept.
    ASSERT_TRUE(ProtocolCodec::Parse(hex("08 85 80 80 80 10"), &ack));
    EXPECT_EQ(ack.field1(), 5);
}
