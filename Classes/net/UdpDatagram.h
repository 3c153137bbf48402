// Battle datagrams: one kind byte, then a protobuf body. Kind 1 is an echo
// (ProtocolEchoPacket_4000), kind 2 a control event (ProtocolUserCtrlEvent_1039 sent,
// ProtocolUserCtrlEventAck_1040 received).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A received control event as the network thread hands it to the main thread, with the
// address it came from (the main thread decides whether that source may speak for the seat).
struct UdpControlEvent {
    uint32_t fromAddress = 0; // IPv4, network order
    uint16_t fromPort = 0;    // host order
    int32_t word = 0;         // field 1: the BattleEventWord
    int32_t field2 = 0;       // room id << 16 | a 16-bit value
    int32_t field3 = 0;       // sequence << 16 | sub-kinds
    std::vector<int32_t> values; // field 4
    int32_t ticket = 0;          // field 5: the sender's seat ticket (0 when absent)
};

class UdpDatagram {
public:
    static constexpr uint8_t kEcho = 1;
    static constexpr uint8_t kControlEvent = 2;
    // Received datagrams are read into this many bytes, kind byte included.
    static constexpr size_t kMaxSize = 512;

    // The kind byte followed by the body.
    static std::string make(uint8_t kind, const std::string& body);

    // Reads a received datagram. true with *event filled (address left as it was) for a
    // control event whose body parses; false for an echo (parsed, then dropped) and, with a
    // log line, for anything else: empty, an unknown kind, a body that does not parse.
    static bool read(const uint8_t* bytes, size_t size, UdpControlEvent* event);
};
