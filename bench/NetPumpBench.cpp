// The socket pump: frames per second through a loopback TCP connection in both directions
// (small control-event frames and 64 KiB frames), the round trip of one frame through the
// pump against the same round trip on a bare socket, and one select() round with 32 idle slots.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/Log.h"
#include "net/NetFrameHeader.h"
#include "net/NetGlobals.h"
#include "net/SafeQueue.h"
#include "net/SocketConnection.h"
#include "net/SocketManager.h"
#include "net/_NetPacketInfo.h"

namespace {
// A connected TCP pair on 127.0.0.1: `client` goes to the manager, `server` to the bench's peer.
struct LoopbackPair {
    int client = -1;
    int server = -1;
    LoopbackPair()
    {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        listen(listener, 1);
        socklen_t len = sizeof(a);
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        client = socket(AF_INET, SOCK_STREAM, 0);
        connect(client, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        server = accept(listener, nullptr, nullptr);
        close(listener);
        int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    ~LoopbackPair()
    {
        if (server >= 0) close(server);
    }
};

bool sendAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool recvAll(int fd, char* p, size_t n)
{
    while (n > 0) {
        ssize_t r = recv(fd, p, n, 0);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// The manager with one game connection on a loopback pair and a thread pumping it, as the
// game-server thread does.
class PumpedConnection {
public:
    PumpedConnection()
    {
        cocos2d::setLogSink([](const std::string&) {}); // the pump logs every frame
        _manager->Reset();
        recvQueue.clear();
        sendQueue.clear();
        netRunning = 1;
        _connection = std::make_unique<SocketConnection>(ConnectionRole::Game, "", 0, _manager->Generation());
        _connection->socket = _pair.client;
        setSocketNonBlocking(_pair.client);
        _manager->PublishSocket(*_connection);
        _manager->AddConnection(_connection.get());
        _pump = std::thread([this] {
            while (_running.load()) _manager->Poll();
        });
    }
    ~PumpedConnection()
    {
        _running = false;
        _pump.join();
        _manager->CloseConnection(*_connection);
        _manager->Reset();
        recvQueue.clear();
        sendQueue.clear();
        cocos2d::setLogSink(nullptr);
    }
    int peer() const { return _pair.server; }
    int socket() const { return _connection->socket; }
    SocketManager* manager() const { return _manager; }

private:
    SocketManager* _manager = SocketManager::GetInstance();
    LoopbackPair _pair;
    std::unique_ptr<SocketConnection> _connection;
    std::atomic<bool> _running{true};
    std::thread _pump;
};

_NetPacketInfo* take()
{
    _NetPacketInfo* rec;
    while (!(rec = recvQueue.get())) std::this_thread::yield();
    return rec;
}

// Server -> pump -> recvQueue -> main thread. The peer keeps at most 200 frames ahead of the
// consumer, so the 500-slot receive ring never refuses one.
void BM_PumpReceive(benchmark::State& state)
{
    PumpedConnection pumped;
    const std::string frame = NetFrameHeader::frame(1040, 0, std::string(static_cast<size_t>(state.range(0)), 'e'));
    std::atomic<int64_t> consumed{0};
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        int64_t written = 0;
        while (!stop.load()) {
            if (written - consumed.load() >= 200) {
                std::this_thread::yield();
                continue;
            }
            if (!sendAll(pumped.peer(), frame.data(), frame.size())) break;
            ++written;
        }
    });
    for (auto _ : state) {
        delete take();
        consumed.fetch_add(1);
    }
    stop = true;
    peer.join();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_PumpReceive)->Arg(8)->Arg(64 * 1024)->UseRealTime();

// Main thread -> QueueFrame -> pump -> server.
void BM_PumpSend(benchmark::State& state)
{
    PumpedConnection pumped;
    const std::string frame = NetFrameHeader::frame(1039, 7, std::string(static_cast<size_t>(state.range(0)), 's'));
    std::atomic<int64_t> received{0};
    std::atomic<bool> stop{false};
    std::thread peer([&] {
        std::vector<char> buf(frame.size());
        while (!stop.load() && recvAll(pumped.peer(), buf.data(), buf.size())) received.fetch_add(1);
    });
    int64_t queued = 0;
    for (auto _ : state) {
        while (queued - received.load() >= 200) std::this_thread::yield();
        while (pumped.manager()->QueueFrame(pumped.socket(), frame) != 0) std::this_thread::yield();
        ++queued;
    }
    while (received.load() < queued) std::this_thread::yield();
    stop = true;
    shutdown(pumped.peer(), SHUT_RDWR);
    peer.join();
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_PumpSend)->Arg(8)->Arg(64 * 1024)->UseRealTime();

// One small frame out through the pump, echoed by the peer, back in through the pump.
void BM_PumpRoundTrip(benchmark::State& state)
{
    PumpedConnection pumped;
    const std::string frame = NetFrameHeader::frame(1039, 7, std::string(8, 'r'));
    std::thread echo([&] {
        std::vector<char> buf(frame.size());
        while (recvAll(pumped.peer(), buf.data(), buf.size()) && sendAll(pumped.peer(), buf.data(), buf.size())) {
        }
    });
    for (auto _ : state) {
        pumped.manager()->QueueFrame(pumped.socket(), frame);
        delete take();
    }
    shutdown(pumped.peer(), SHUT_RDWR);
    echo.join();
}
BENCHMARK(BM_PumpRoundTrip)->UseRealTime();

// The same round trip on a bare blocking socket: the difference is what the pump adds.
void BM_BareSocketRoundTrip(benchmark::State& state)
{
    LoopbackPair pair;
    const std::string frame = NetFrameHeader::frame(1039, 7, std::string(8, 'r'));
    std::thread echo([&] {
        std::vector<char> buf(frame.size());
        while (recvAll(pair.server, buf.data(), buf.size()) && sendAll(pair.server, buf.data(), buf.size())) {
        }
    });
    std::vector<char> back(frame.size());
    for (auto _ : state) {
        sendAll(pair.client, frame.data(), frame.size());
        recvAll(pair.client, back.data(), back.size());
    }
    shutdown(pair.server, SHUT_RDWR);
    echo.join();
    close(pair.client);
}
BENCHMARK(BM_BareSocketRoundTrip)->UseRealTime();

// One pump step with 32 registered, idle sockets: wall time is the 200 microsecond wait,
// CPU time is what the step costs.
void BM_PollIdle32Slots(benchmark::State& state)
{
    cocos2d::setLogSink([](const std::string&) {});
    SocketManager* manager = SocketManager::GetInstance();
    manager->Reset();
    std::vector<std::unique_ptr<SocketConnection>> connections;
    std::vector<int> peers;
    for (int i = 0; i < SocketManager::kSlotCount; ++i) {
        int fds[2];
        socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        connections.push_back(std::make_unique<SocketConnection>(ConnectionRole::Other, "", 0, manager->Generation()));
        connections.back()->socket = fds[0];
        manager->AddConnection(connections.back().get());
        peers.push_back(fds[1]);
    }
    for (auto _ : state) manager->Poll();
    for (auto& c : connections) manager->CloseConnection(*c);
    for (int fd : peers) close(fd);
    manager->Reset();
    cocos2d::setLogSink(nullptr);
}
BENCHMARK(BM_PollIdle32Slots);
} // namespace
