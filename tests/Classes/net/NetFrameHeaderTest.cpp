/*
 * Pins the 12 bytes of the frame header and the rule that decides which headers may be delivered.
 * The first test encodes frames, compares each header as hex text and decodes it again. The second
 * fills the fields by hand, so the check is tried without any encoding.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/NetFrameHeader.h"

namespace {
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The bytes are read as unsigned: a signed 0xf4 would be negative and its shift would index
    // before the digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct HeaderCase {
    int msgId;
    int roomId;
    size_t bodyLength;
    const char* bytes;
};
// 70000 is 0x11170, so its low half 0x1170 goes out as 70 11.
const HeaderCase kHeaders[] = {
    {1012, 0, 4, "f4 03 00 00 04 00 00 00 00 00 00 00"},
    {100, 7, 30, "64 00 00 00 1e 00 00 00 07 00 00 00"},
    // Room ids that do not fit in 16 bits keep only their low half; reserved stays 0.
    {1039, 32768, 1, "0f 04 00 00 01 00 00 00 00 80 00 00"},
    {1039, 70000, 1, "0f 04 00 00 01 00 00 00 70 11 00 00"},
    {1039, -1, 1, "0f 04 00 00 01 00 00 00 ff ff 00 00"},
};
} // namespace

TEST(NetFrameHeader, EncodesLittleEndianWithTheRoomMaskedToSixteenBits)
{
    for (const auto& c : kHeaders) {
        std::string frame = NetFrameHeader::frame(c.msgId, c.roomId, std::string(c.bodyLength, 'x'));
        EXPECT_EQ(hex(frame.substr(0, NetFrameHeader::kSize)), c.bytes) << "id " << c.msgId << " room " << c.roomId;
        EXPECT_EQ(frame.size(), NetFrameHeader::kSize + c.bodyLength);
        NetFrameHeader back = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(frame.data()));
        EXPECT_EQ(back.msgId, c.msgId);
        EXPECT_EQ(back.bodyLength, static_cast<int>(c.bodyLength));
        EXPECT_EQ(back.reserved, 0);
    }
}

TEST(NetFrameHeader, DeliverableOnlyWithinTheIdAndLengthBoundsAndReservedZero)
{
    struct Case {
        int32_t msgId, bodyLength;
        uint16_t reserved;
        bool deliverable;
    };
    // Each refused row breaks one rule alone: ids run from 1 to 65535, lengths from 1 to
    // kMaxBodyLength, and reserved must be 0.
    const Case cases[] = {
        {1, 1, 0, true},
        {65535, NetFrameHeader::kMaxBodyLength, 0, true},
        {0, 4, 0, false},
        {65536, 4, 0, false},
        {-5, 4, 0, false},
        {1004, 0, 0, false},
        {1004, NetFrameHeader::kMaxBodyLength + 1, 0, false},
        {1004, -1, 0, false},
        {1004, 4, 1, false},
    };
    for (const auto& c : cases) {
        NetFrameHeader h;
        h.msgId = c.msgId;
        h.bodyLength = c.bodyLength;
        h.reserved = c.reserved;
        EXPECT_EQ(h.isDeliverable(), c.deliverable) << c.msgId << "/" << c.bodyLength << "/" << c.reserved;
    }
}
