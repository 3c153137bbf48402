// The 12-byte header in front of every message on the account and game TCP connections:
// int32 message id, int32 body length, int16 room id, uint16 reserved (0), little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct NetFrameHeader {
    int32_t msgId = 0;
    int32_t bodyLength = 0;
    int16_t roomId = 0;
    uint16_t reserved = 0;

    static constexpr size_t kSize = 12;
    static constexpr int32_t kMaxBodyLength = 0x400000;
    static constexpr int32_t kMaxMsgId = 65535;

    // Byte order is fixed here rather than taken from the host, so the wire stays the same
    // on any machine.
    void encode(uint8_t out[kSize]) const;
    static NetFrameHeader decode(const uint8_t in[kSize]);

    // The header of an outgoing frame. The room id is cut to its 16 bits so that a room id
    // of 32768 or more (or a negative one) never spills into the reserved half, which the
    // server requires to be 0.
    static NetFrameHeader make(int msgId, int roomId, size_t bodyLength);

    // Header and body as one byte string, ready for SocketManager::QueueFrame.
    static std::string frame(int msgId, int roomId, const std::string& body);

    // A received header may be delivered: id 1..65535, body 1..4 MiB, reserved 0.
    bool isDeliverable() const;
};
