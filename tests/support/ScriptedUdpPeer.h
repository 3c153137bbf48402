// A UDP peer for tests: bound to 127.0.0.1 at an ephemeral port, it records every datagram it
// receives (with the sender's port) and sends datagrams on request from that same port, so it
// can stand for the game server's UDP side or for another player's client in a room.
//
//   ScriptedUdpPeer server, peer;
//   udpServerPort = server.port();                       // the client sends here
//   battleRoomInfo.seats[3].peerUdpPort = peer.port();   // and, in peer mode, here
//   peer.sendTo(clientPort, UdpDatagram::make(2, body)); // a control event from seat 3's client
//   ASSERT_TRUE(server.waitForDatagrams(1));
//   auto got = server.datagrams();                       // arrival order: sender port, bytes
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedUdpPeer {
public:
    struct Datagram {
        uint16_t fromPort = 0;
        std::string bytes;
    };

    ScriptedUdpPeer();
    ~ScriptedUdpPeer();
    ScriptedUdpPeer(const ScriptedUdpPeer&) = delete;
    ScriptedUdpPeer& operator=(const ScriptedUdpPeer&) = delete;

    uint16_t port() const { return _port; }
    // To 127.0.0.1:port. false when the send failed.
    bool sendTo(uint16_t port, const std::string& bytes);

    std::vector<Datagram> datagrams() const;
    bool waitForDatagrams(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

private:
    void run();

    int _fd = -1;
    int _wakeFd = -1;
    uint16_t _port = 0;
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::vector<Datagram> _received;
    std::thread _thread;
};
