#include "net/NetThreads.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "base/Log.h"
#include "net/LocalNetEvent.h"
#include "net/NetGlobals.h"
#include "net/SafeQueue.h"
#include "net/SocketConnection.h"
#include "net/SocketManager.h"

namespace {
// IPv4 address (network order) of a host name or dotted text; false when neither works.
bool resolveIPv4(const std::string& host, uint32_t* address, bool* byName)
{
    in_addr literal{};
    if (inet_pton(AF_INET, host.c_str(), &literal) == 1) {
        *address = literal.s_addr;
        *byName = false;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    *byName = true;
    return true;
}

int openServerSocket(SocketConnection* connection, bool game)
{
    uint32_t address = 0;
    bool byName = false;
    if (connection->port == 0 || !resolveIPv4(connection->address, &address, &byName)) {
        cocos2d::log("connect server failed");
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        cocos2d::log("create socket failed");
        return -1;
    }
    connection->socket = fd;
    // Published before the blocking connect, so a log-off can shut it down and wake us.
    if (!SocketManager::GetInstance()->PublishSocket(*connection)) return -1;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    if (game) {
        if (byName) cocos2d::logDebug("StratGameLayer::CreateSocket...........:%s", connection->address.c_str());
        cocos2d::logDebug("GameServerIP=%s, GameServerPort=%d", text, connection->port);
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = address;
    peer.sin_port = htons(connection->port);
    // The thread waits for the connect as a blocking one would, but in short slices, so a
    // reset or log-off is noticed even if it came before the connect started.
    if (setSocketNonBlocking(fd) != 0) return -1;
    SocketManager* manager = SocketManager::GetInstance();
    int r = connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof(peer));
    if (r != 0 && errno != EINPROGRESS && errno != EINTR) {
        cocos2d::log("connect server failed");
        return -1;
    }
    while (r != 0) {
        if (!manager->IsCurrent(connection->generation)) return -1; // abandoned: ends quietly
        pollfd p{fd, POLLOUT, 0};
        int ready = poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        int error = 0;
        socklen_t len = sizeof(error);
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        if (error != 0) break;
        r = 0;
    }
    if (r != 0) {
        cocos2d::log("connect server failed");
        return -1;
    }
    if (!manager->IsCurrent(connection->generation)) return -1;
    connection->resolvedAddress = address;
    return 0;
}

uint16_t portOf(int value) { return value > 0 && value <= 65535 ? static_cast<uint16_t>(value) : 0; }

// Lets stopNetworkThreads wait for the threads' ends instead of polling their flags.
std::mutex threadEndLock;
// Never destroyed: a detached thread may still be signalling it while the process exits.
std::condition_variable& threadEnded = *new std::condition_variable;

void markThreadEnded(std::atomic<uint8_t>& running)
{
    {
        std::lock_guard<std::mutex> guard(threadEndLock);
        running = 0;
    }
    threadEnded.notify_all();
}
} // namespace

int openGameServerSocket(SocketConnection* connection) { return openServerSocket(connection, true); }

int openAccountServerSocket(SocketConnection* connection) { return openServerSocket(connection, false); }

void gameServerThreadMain(uint32_t generation)
{
    SocketManager* manager = SocketManager::GetInstance();
    SocketConnection connection(ConnectionRole::Game, gameServerHost, portOf(gameServerPort.load()), generation);
    if (openGameServerSocket(&connection) == 0 && setSocketNonBlocking(connection.socket) == 0 &&
        manager->AddConnection(&connection) == 0 &&
        manager->AnnounceConnection(connection, kLocalNetEventGameConnected)) {
        while (netRunning.load() && manager->IsCurrent(generation)) manager->Poll();
    }
    // A connect that finished after a log-off or a reset ends here too, without a word.
    manager->CloseConnection(connection);
    markThreadEnded(gameThreadRunning);
}

void accountServerThreadMain(uint32_t generation)
{
    SocketManager* manager = SocketManager::GetInstance();
    if (manager->IsCurrent(generation)) gameConnected = 0;
    int mode = accountLoginMode.load();
    if (mode < 0 || mode > 2) {
        cocos2d::log("account login mode %d unknown, logging in", mode);
        mode = 0;
    }
    SocketConnection connection(ConnectionRole::Account, accountServerHost, portOf(accountServerPort.load()),
        generation);
    if (openAccountServerSocket(&connection) == 0 && setSocketNonBlocking(connection.socket) == 0 &&
        manager->AddConnection(&connection) == 0 &&
        manager->AnnounceConnection(connection, kLocalNetEventAccountConnected + mode)) {
        // The pump clears netRunning once the one reply is delivered.
        do {
            manager->Poll();
        } while (netRunning.load() && manager->IsCurrent(generation));
    }
    if (manager->IsCurrent(generation)) gameConnected = 0;
    manager->CloseConnection(connection);
    markThreadEnded(accountThreadRunning);
}

namespace {
int startThread(std::atomic<uint8_t>& running, void (*body)(uint32_t))
{
    if (running.exchange(1)) return 0;
    try {
        std::thread(body, SocketManager::GetInstance()->Generation()).detach();
    } catch (const std::system_error& e) {
        cocos2d::log("network thread not started: %s", e.what());
        markThreadEnded(running);
        return -1;
    }
    return 0;
}
} // namespace

int startGameServerThread() { return startThread(gameThreadRunning, gameServerThreadMain); }

int startAccountServerThread() { return startThread(accountThreadRunning, accountServerThreadMain); }

int openUdpSocket()
{
    if (udpSocket.load() >= 0) return 0;
    SocketManager* manager = SocketManager::GetInstance();
    SocketConnection connection(ConnectionRole::Udp, "", portOf(udpLocalPort.load()), manager->Generation());
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        cocos2d::log("create socket failed");
        return -1;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(connection.port);
    connection.socket = fd;
    if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        cocos2d::log("bind socket failed");
        close(fd);
        return -1;
    }
    if (setSocketNonBlocking(fd) != 0 || manager->AddConnection(&connection) != 0 || !manager->PublishSocket(connection)) {
        manager->RemoveConnection(fd);
        close(fd);
        return -1;
    }
    return 0;
}

bool stopNetworkThreads(std::chrono::milliseconds limit)
{
    netRunning.store(0);
    // The pumping thread sees the flag; a thread still connecting sees the new generation.
    SocketManager::GetInstance()->Reset();
    std::unique_lock<std::mutex> guard(threadEndLock);
    bool ended = threadEnded.wait_for(guard, limit, [] { return !gameThreadRunning.load() && !accountThreadRunning.load(); });
    if (!ended)
        cocos2d::log("network threads still running after %lld ms (game %d, account %d)",
                     static_cast<long long>(limit.count()), gameThreadRunning.load(), accountThreadRunning.load());
    return ended;
}

bool resetNetwork(std::chrono::milliseconds limit)
{
    bool ended = stopNetworkThreads(limit);
    // With the threads gone nothing pushes any more, so the rings stay empty once emptied. A
    // thread that outlived the limit belongs to an old generation and pushes nothing either.
    recvQueue.clear();
    sendQueue.clear();
    battleEventQueue.clear();
    // Anything registered or kept aside while the threads ended (the UDP socket, a loss).
    SocketManager::GetInstance()->Reset();
    return ended;
}
