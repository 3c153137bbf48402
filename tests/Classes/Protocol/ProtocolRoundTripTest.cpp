// Every class, with every field set, survives serialise -> parse -> serialise byte for byte, and
// the bytes are the ones an independent encoder writes for the same values.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <google/protobuf/message_lite.h>

#include "Game.pb.h"
#include "ProtocolCatalog.h"
#include "ProtocolCodec.h"
#include "TestBodyEncoder.h"

namespace {

// Cuts the package off, since the layouts are keyed by the bare class name.
std::string classNameOf(const ProtocolClassInfo& info)
{
    std::string name = info.typeName;
    return name.substr(name.rfind('.') + 1);
}

} // namespace

TEST(ProtocolRoundTrip, EveryClassWithEveryFieldSetRoundTripsExactly)
{
    for (const ProtocolClassInfo* info = ProtocolCatalog::begin(); info != ProtocolCatalog::end(); ++info) {
        SCOPED_TRACE(info->typeName);
        const ProtocolMessageSpec* spec = TestBodyEncoder::FindSpec(classNameOf(*info));
        ASSERT_NE(spec, nullptr);
        // These bytes come from the layout table alone, so a generated class that disagrees with
        // it on a number, type or order shows up as a difference.
        const std::string expected = TestBodyEncoder::EveryField(*spec);

        std::unique_ptr<google::protobuf::MessageLite> parsed(info->defaultInstance->New());
        ASSERT_TRUE(ProtocolCodec::Parse(expected, parsed.get()));
        std::string written;
        ASSERT_TRUE(ProtocolCodec::Serialize(*parsed, &written));
        // Any field the class did not know would have been dropped and the bytes would differ.
        EXPECT_EQ(TestBodyEncoder::ToHex(written), TestBodyEncoder::ToHex(expected));

        // The second pass uses a new instance, so nothing held by the first can help it to match.
        std::unique_ptr<google::protobuf::MessageLite> fresh(info->defaultInstance->New());
        ASSERT_TRUE(ProtocolCodec::Parse(written, fresh.get()));
        std::string again;
        ASSERT_TRUE(ProtocolCodec::Serialize(*fresh, &again));
        EXPECT_EQ(again, written);
        // The size is computed separately from writing, so it is compared with the real length.
        EXPECT_EQ(static_cast<size_t>(fresh->ByteSizeLong()), written.size());
    }
}

TEST(ProtocolRoundTrip, AccessorBuiltMessageKeepsNegativesWideTagsAndBinaryStrings)
{
    using com::Qandorix::protocol::game::ProtocolUserLoginAck_1004;
    ProtocolUserLoginAck_1004 ack;
    ack.set_ackflag(-1);
    // Too large for 32 bits, so any narrowing on the way would change it.
    ack.set_field3(-5000000000LL);
    // The explicit length 4 is needed because the text begins with a NUL, at which a plain C
    // string would end.
    ack.set_field12(std::string("\0\xFF\x80z", 4));
    ack.add_field13(-7);
    ack.add_field13(0);
    ack.add_field13(2147483647);
    // An empty string and, below, a zero are set on purpose: both must come back as present,
    // unlike field 24, which is never set.
    ack.set_field16("");
    // The lowest int32 is written as a subtraction because 2147483648 does not fit an int literal.
    ack.set_field18(-2147483647 - 1);
    ack.set_field19(0);
    ack.set_field21(1);
    ack.set_field22(2);
    ack.set_field23(3);
    ack.set_field25("end");

    std::string body;
    ASSERT_TRUE(ProtocolCodec::Serialize(ack, &body));
    // ackflag -1: tag 08 and ten value bytes; field 18 takes the two-byte tag 90 01.
    EXPECT_EQ(body.substr(0, 11), TestBodyEncoder::FromHex("08 ff ff ff ff ff ff ff ff ff 01"));
    // The tag is 18 * 8 + 0 = 144, or 90 01. The value is sign-extended to 64 bits, so it takes
    // ten bytes, four of them 80 for the 28 low zero bits.
    EXPECT_NE(body.find(TestBodyEncoder::FromHex("90 01 80 80 80 80 f8 ff ff ff ff 01")), std::string::npos);

    ProtocolUserLoginAck_1004 back;
    ASSERT_TRUE(ProtocolCodec::Parse(body, &back));
    EXPECT_EQ(back.ackflag(), -1);
    EXPECT_EQ(back.field3(), -5000000000LL);
    EXPECT_EQ(back.field12(), std::string("\0\xFF\x80z", 4));
    ASSERT_EQ(back.field13_size(), 3);
    EXPECT_EQ(back.field13(0), -7);
    EXPECT_EQ(back.field13(2), 2147483647);
    EXPECT_TRUE(back.has_field16());
    EXPECT_EQ(back.field16(), "");
    EXPECT_FALSE(back.has_field24());
    EXPECT_EQ(back.field18(), -2147483647 - 1);
    EXPECT_TRUE(back.has_field19());
    EXPECT_EQ(back.field25(), "end");
}
