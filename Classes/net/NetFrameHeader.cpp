/*
 * Converts the frame header between its fields and its 12 wire bytes. An outgoing frame goes
 * through make and encode into the byte string that frame returns. Incoming bytes go through
 * decode, which checks nothing, so the result has to be judged separately with isDeliverable.
 */
#include "net/NetFrameHeader.h"

namespace {
void put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
uint32_t get32(const uint8_t* p)
{
    // The casts come before the shifts because a byte promotes to signed int, where shifting 0x80
    // or more by 24 would not fit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
} // namespace

void NetFrameHeader::encode(uint8_t out[kSize]) const
{
    put32(out, static_cast<uint32_t>(msgId));
    put32(out + 4, static_cast<uint32_t>(bodyLength));
    put16(out + 8, static_cast<uint16_t>(roomId));
    put16(out + 10, reserved);
}

NetFrameHeader NetFrameHeader::decode(const uint8_t in[kSize])
{
    NetFrameHeader h;
    h.msgId = static_cast<int32_t>(get32(in));
    h.bodyLength = static_cast<int32_t>(get32(in + 4));
    h.roomId = static_cast<int16_t>(get16(in + 8));
    h.reserved = get16(in + 10);
    return h;
}

NetFrameHeader NetFrameHeader::make(int msgId, int roomId, size_t bodyLength)
{
    NetFrameHeader h;
    h.msgId = msgId;
    h.bodyLength = static_cast<int32_t>(bodyLength);
    // Room 70000 (0x11170) keeps only 0x1170 and goes out as 4464.
    h.roomId = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(roomId) & 0xFFFFu));
    h.reserved = 0;
    return h;
}

std::string NetFrameHeader::frame(int msgId, int roomId, const std::string& body)
{
    uint8_t head[kSize];
    make(msgId, roomId, body.size()).encode(head);
    // The explicit length keeps the header's zero bytes, which would otherwise end the text early.
    std::string out(reinterpret_cast<const char*>(head), kSize);
    out += body;
    return out;
}

bool NetFrameHeader::isDeliverable() const
{
    return msgId >= 1 && msgId <= kMaxMsgId && bodyLength >= 1 && bodyLength <= kMaxBodyLength && reserved == 0;
}
