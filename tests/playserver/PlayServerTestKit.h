// Shared by the play server tests: the real server on its own thread over loopback with free
// ports and a temporary data folder, a hand-moved steady clock for its time limits, and a small
// blocking frame client that speaks the wire as the client does.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

#include <gtest/gtest.h>

#include "PlayServer.h"
#include "ProtocolCodec.h"

namespace google {
namespace protobuf {
class MessageLite;
}
} // namespace google
namespace com::Qandorix::protocol::game {
class ProtocolPlayerHeartBeat_100;
}

// Settings for a test: free ports, the real bundle, the cheapest password hashing.
PlayServerSettings testServerSettings(const std::string& dataFolder);

// A connection to the port on 127.0.0.1 from another loopback address (127.0.0.2, ...), so a
// test can be several clients' addresses; the socket, connected or not.
int connectFromAddress(const char* source, uint16_t port);
// True when the peer has closed the socket: readable with nothing left to read.
bool peerClosedNow(int fd);

// A heartbeat request of the sequence number, as the client sends one.
com::Qandorix::protocol::game::ProtocolPlayerHeartBeat_100 heartBeatRequest(int seq);

class RunningPlayServer {
public:
    explicit RunningPlayServer(const PlayServerSettings& settings);
    ~RunningPlayServer();
    bool started() const { return _started; }
    const std::string& error() const { return _error; }
    int port(ServiceKind kind, size_t index = 0) const { return _server.boundPort(kind, index); }
    PlayServer& server() { return _server; }
    // Moves the server's steady clock (its wall clock stays the system's).
    void advance(std::chrono::milliseconds by) { _steadyMicros += by.count() * 1000; }
    // Runs what a test reads of the server's state on the server's own thread, between two
    // passes of its loop, and returns once it has run.
    void onServerThread(const std::function<void()>& look);

private:
    PlayServer _server;
    std::mutex _lookMutex;
    std::condition_variable _lookDone;
    const std::function<void()>* _look = nullptr; // guarded by _lookMutex
    std::atomic<int64_t> _steadyMicros{0};
    std::atomic<bool> _stop{false};
    bool _started = false;
    std::string _error;
    std::thread _thread;
};

struct ReceivedFrame {
    int msgId = 0;
    int roomWord = 0;
    std::string body;
};

class FrameClient {
public:
    explicit FrameClient(int port);
    ~FrameClient();
    bool connected() const { return _fd >= 0; }
    int fd() const { return _fd; }

    bool send(int msgId, const google::protobuf::MessageLite& message, int roomWord = 0);
    bool sendRaw(const std::string& bytes);
    // The next frame within the limit; false when none came (closed or timed out).
    bool next(ReceivedFrame* frame, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Skips frames until one with the id comes; false when none did.
    bool nextWithId(int msgId, ReceivedFrame* frame, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // True when the server closes the connection within the limit (frames before it are skipped).
    bool closedByServer(std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    // Waits for bytes until the deadline and keeps them: their count, 0 at the end of the
    // stream, -1 on a timeout or an error (errno says which).
    ssize_t receive(std::chrono::steady_clock::time_point deadline);

    int _fd = -1;
    std::string _pending;
};

// The frame's body parsed as M (a failed expectation when it does not parse).
template <class M>
M parseBody(const ReceivedFrame& frame)
{
    M message;
    EXPECT_TRUE(ProtocolCodec::Parse(frame.body, &message)) << "body of " << frame.msgId;
    return message;
}
