// Shared by the request-sender tests: a registered game and account connection on socket pairs
// (so the senders' frames land on the real send ring), the frames taken back off the ring, and
// a readable dump of a body's wire fields in the order they were written.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameStateTest.h"
#include "NetTestSupport.h"
#include "net/SocketConnection.h"

// The body's fields in wire order: "1:5 3:\"text\" 4:-1". Varints are shown as signed 64-bit
// numbers, length-delimited fields as quoted bytes (\xHH for bytes outside printable ASCII),
// 32- and 64-bit fields as f32:/f64: hex. A body that does not decode ends in " !broken".
std::string dumpWireFields(const std::string& body);

struct SentFrame {
    int32_t msgId = 0;
    int32_t bodyLength = 0;
    int16_t roomId = 0;
    uint16_t reserved = 0;
    std::string body;
    uint64_t connection = 0;
};

// The senders' connections, on the game state of a fresh process (see GameStateTest).
class SenderTest : public GameStateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Everything on the send ring, oldest first.
    std::vector<SentFrame> takeSent();
    // Exactly one frame was queued: that frame (a failed expectation otherwise).
    SentFrame takeOnlyFrame();
    // Unpublishes and closes both connections: the senders see closed sockets.
    void closeConnections();

    SocketPair gamePair;
    SocketPair accountPair;
    std::unique_ptr<SocketConnection> gameConnection;
    std::unique_ptr<SocketConnection> accountConnection;
};

// Registers and publishes the pair's local end as a connection of the role (which then owns it).
std::unique_ptr<SocketConnection> attachConnection(SocketPair& pair, ConnectionRole role);

// What the senders read besides the game state, back to its start: no package values, the
// system clock.
void resetSenderInputs();
