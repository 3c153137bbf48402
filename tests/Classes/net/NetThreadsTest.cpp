/*
 * Runs the game and account network threads over real loopback sockets and checks the records they
 * push into recvQueue, the globals they leave behind and how they end. A test points a host at a
 * scripted server or a stalled listener, starts a thread and takes records off the ring one by
 * one; the connection-up record comes before any reply. Flags, sockets and rings are shared by the
 * whole process, so the fixture stops both threads and empties the rings before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <thread>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "LogCapture.h"
#include "NetTestSupport.h"
#include "ScriptedFrameServer.h"
#include "TempFolder.h"
#include "base/Log.h"
#include "net/LocalNetEvent.h"
#include "net/NetFrameHeader.h"
#include "net/NetGlobals.h"
#include "net/NetThreads.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"

using namespace std::chrono_literals;

namespace {
class NetThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { stopNetwork(); }
    void TearDown() override { stopNetwork(); }

    // What the log-off does: clear the running flag, then reset the manager.
    static void logOff()
    {
        // The flag goes first, so a thread that notices the reset already reads 0.
        netRunning = 0;
        SocketManager::GetInstance()->Reset();
    }
    static void stopNetwork()
    {
        logOff();
        // Both threads must have ended before the rings are emptied: one still running could push
        // a record behind the clear, and the next test would read it as its own.
        EXPECT_TRUE(waitUntil([] { return !gameThreadRunning.load() && !accountThreadRunning.load(); }));
        recvQueue.clear();
        sendQueue.clear();
        // The log-off above left this at 0; the next test starts from a running state.
        netRunning = 1;
        udpLocalPort = 0;
        accountLoginMode = 0;
    }
    static void pointGameAt(uint16_t port)
    {
        setNetHostText(gameServerHost, "127.0.0.1");
        gameServerPort = port;
    }
    static void pointAccountAt(uint16_t port)
    {
        // A name here and a numeric address for the game server, so the tests use both forms of
        // host text.
        setNetHostText(accountServerHost, "localhost");
        accountServerPort = port;
    }
    // Waits for the next record the threads push.
    static std::unique_ptr<_NetPacketInfo> nextRecord()
    {
        // Stays null if nothing arrives before waitUntil gives up, so callers assert the result
        // before reading it. The record has left the ring by then and belongs to the caller.
        _NetPacketInfo* rec = nullptr;
        waitUntil([&] { return (rec = recvQueue.get()) != nullptr; });
        return std::unique_ptr<_NetPacketInfo>(rec);
    }
};

// A listener whose accept queue is full: a connect to it stays pending.
struct StalledListener {
    int fd = -1;
    uint16_t port = 0;
    std::vector<int> fillers;
    StalledListener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopbackAddress(0);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        // Even a backlog of 0 leaves room for a connection on Linux, so several fillers are sent
        // to use it up.
        listen(fd, 0);
        socklen_t len = sizeof(a);
        // The kernel picked the port, so it is read back into the address that the fillers connect
        // to.
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        for (int i = 0; i < 3; ++i) {
            // Non-blocking, because nothing accepts here: a filler that finds the queue full would
            // otherwise hang the constructor in connect.
            int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a));
            fillers.push_back(c);
        }
    }
    ~StalledListener()
    {
        for (int c : fillers) close(c);
        close(fd);
    }
};
} // namespace

TEST_F(NetThreadsTest, GameThreadConnectsAnnouncesPumpsAndReportsTheLoss)
{
    ScriptedGameServer server("1003 -> send 1004 hex:0800\n");
    pointGameAt(server.port());
    LogCapture log;
    cocos2d::setLogLevel(cocos2d::LogLevel::Debug); // the address line is a debug line
    ASSERT_EQ(startGameServerThread(), 0);
    auto up = nextRecord();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->msgId, kLocalNetEventGameConnected);
    EXPECT_TRUE(up->local);
    EXPECT_EQ(gameConnected.load(), 1);
    EXPECT_TRUE(log.contains("GameServerIP=127.0.0.1, GameServerPort=" + std::to_string(server.port())));
    cocos2d::resetLogLevel();

    // A second start also returns 0; the connection count further down shows that it opened
    // nothing.
    EXPECT_EQ(startGameServerThread(), 0) << "already running";
    ASSERT_GE(gameSocket.load(), 0);
    ASSERT_EQ(SocketManager::GetInstance()->QueueFrame(gameSocket, NetFrameHeader::frame(1003, 0, "login")), 0);
    auto reply = nextRecord();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->msgId, 1004);
    // The length is given because the second byte is 0, which would end a plain literal after one
    // byte.
    EXPECT_EQ(reply->body, std::string("\x08\x00", 2));
    // Records of one connection carry the same connection value, from the up event to the replies.
    EXPECT_EQ(reply->connection, up->connection);
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames()[0].body, "login");
    EXPECT_EQ(server.connections(), 1) << "no second thread";

    server.closeConnections();
    auto lost = nextRecord();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->msgId, kLocalNetEventGameConnectionLost);
    EXPECT_TRUE(waitUntil([] { return !gameThreadRunning.load(); }));
    EXPECT_EQ(gameSocket.load(), -1);
}

TEST_F(NetThreadsTest, AccountThreadAnnouncesItsModeAndCarriesOneRequestAndOneReply)
{
    for (int mode : {0, 1, 2}) {
        // Two frames answer the one request, so the test can tell whether the thread stops after
        // the first.
        ScriptedAccountServer server("50002 -> send 50003 text:ok ; send 50003 text:second\n");
        pointAccountAt(server.port());
        accountLoginMode = mode;
        netRunning = 1;
        ASSERT_EQ(startAccountServerThread(), 0);
        auto up = nextRecord();
        ASSERT_TRUE(up);
        // The mode is added to the event id, so mode 2 is announced as
        // kLocalNetEventAccountConnected + 2.
        EXPECT_EQ(up->msgId, kLocalNetEventAccountConnected + mode);
        ASSERT_GE(accountSocket.load(), 0);
        ASSERT_EQ(SocketManager::GetInstance()->QueueFrame(accountSocket, NetFrameHeader::frame(50002, 0, "name")), 0);
        auto reply = nextRecord();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->msgId, 50003);
        EXPECT_EQ(reply->body, "ok");
        // The thread ends by itself after the one reply and closes its socket.
        EXPECT_TRUE(waitUntil([] { return !accountThreadRunning.load(); }));
        EXPECT_TRUE(server.waitForNoOpenConnection());
        EXPECT_EQ(accountSocket.load(), -1);
        // An account connection must not mark the game as connected.
        EXPECT_EQ(gameConnected.load(), 0);
        // Checked after the thread has ended, when it can no longer push a late record.
        EXPECT_EQ(recvQueue.count(), 0) << "the second frame is never delivered";
        SocketManager::GetInstance()->Reset();
    }
}

TEST_F(NetThreadsTest, AFailedConnectEndsTheThreadQuietly)
{
    pointGameAt(unusedTcpPort());
    LogCapture log;
    ASSERT_EQ(startGameServerThread(), 0);
    EXPECT_TRUE(waitUntil([] { return !gameThreadRunning.load(); }));
    EXPECT_TRUE(log.contains("connect server failed"));
    EXPECT_EQ(recvQueue.count(), 0);
    EXPECT_EQ(gameSocket.load(), -1);
}

TEST_F(NetThreadsTest, LogOffDuringAConnectEndsTheThreadWithoutAnnouncingIt)
{
    StalledListener listener;
    pointGameAt(listener.port);
    ASSERT_EQ(startGameServerThread(), 0);
    // The socket is published before connect has finished, which is how the test knows that the
    // thread is in the middle of it.
    ASSERT_TRUE(waitUntil([] { return gameSocket.load() >= 0; })) << "the thread is connecting";
    logOff();
    EXPECT_TRUE(waitUntil([] { return !gameThreadRunning.load(); }, 3s));
    EXPECT_EQ(recvQueue.count(), 0) << "no connection-up event after a log-off";
    EXPECT_EQ(netRunning.load(), 0) << "the pump is not restarted";
    EXPECT_EQ(gameSocket.load(), -1);
}

TEST_F(NetThreadsTest, AFileOpenedRightAfterLogOffStaysValid)
{
    ScriptedGameServer server;
    pointGameAt(server.port());
    ASSERT_EQ(startGameServerThread(), 0);
    auto up = nextRecord();
    ASSERT_TRUE(up);
    ASSERT_EQ(openUdpSocket(), 0);
    ASSERT_GE(udpSocket.load(), 0);

    TempFolder folder;
    logOff();
    std::vector<int> files;
    // A new file gets the lowest free descriptor number. If the thread closed its old socket
    // number a second time after the log-off, it would hit one of these files.
    for (int i = 0; i < 4; ++i) {
        // Likely to get a number a socket had: the UDP socket's is free again at once.
        std::string path = folder.path() + "f" + std::to_string(i);
        files.push_back(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        ASSERT_GE(files.back(), 0);
    }
    // The files are checked after the thread has ended, so a late close would already have done
    // its damage.
    ASSERT_TRUE(waitUntil([] { return !gameThreadRunning.load(); }));
    EXPECT_TRUE(server.waitForNoOpenConnection());
    for (int fd : files) {
        // F_GETFD fails with -1 on a closed descriptor, and the write then shows that the number
        // still leads to a writable file.
        EXPECT_NE(fcntl(fd, F_GETFD), -1) << "descriptor " << fd << " was closed by someone else";
        EXPECT_EQ(write(fd, "kept", 4), 4);
        close(fd);
    }
    EXPECT_EQ(udpSocket.load(), -1);
    EXPECT_EQ(gameSocket.load(), -1);
}

TEST_F(NetThreadsTest, AResetForANewLoginEndsBothThreadsBeforeItEmptiesTheRings)
{
    // A server that keeps sending while the reset runs: rings emptied under a running thread
    // would fill again behind the reset.
    ScriptedGameServer server;
    pointGameAt(server.port());
    ASSERT_EQ(startGameServerThread(), 0);
    ASSERT_TRUE(nextRecord());
    // Holds the account thread inside connect, so the reset meets one thread that is receiving and
    // one that is still connecting.
    StalledListener listener;
    pointAccountAt(listener.port);
    ASSERT_EQ(startAccountServerThread(), 0);
    ASSERT_TRUE(waitUntil([] { return accountSocket.load() >= 0; })) << "the account thread is connecting";
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        while (flooding) server.sendFrame(7004, "x");
    });
    // Waits until the flood really fills the ring; otherwise the reset could run before there is
    // anything to empty.
    ASSERT_TRUE(waitUntil([] { return recvQueue.count() > 10; }));
    ASSERT_EQ(openUdpSocket(), 0);

    EXPECT_TRUE(resetNetwork());
    // Read at once, without waitUntil: the reset itself has to wait for both threads before it
    // returns.
    EXPECT_FALSE(gameThreadRunning.load());
    EXPECT_FALSE(accountThreadRunning.load());
    EXPECT_EQ(recvQueue.count(), 0);
    EXPECT_EQ(sendQueue.count(), 0);
    EXPECT_EQ(netRunning.load(), 0);
    EXPECT_EQ(gameSocket.load(), -1);
    EXPECT_EQ(accountSocket.load(), -1);
    EXPECT_EQ(udpSocket.load(), -1);
    // Nothing of the old connections arrives afterwards, and a new thread can start.
    EXPECT_TRUE(server.waitForNoOpenConnection());
    flooding = false;
    flood.join();
    // Counted again after the flood has stopped, since a record that slipped in behind the reset
    // would show up here.
    EXPECT_EQ(recvQueue.count(), 0);
    EXPECT_EQ(takeConnectionLost(), nullptr);
    // Nothing in the test sets netRunning back to 1 after the reset, yet the start has to work and
    // announce its connection.
    ASSERT_EQ(startGameServerThread(), 0);
    auto up = nextRecord();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->msgId, kLocalNetEventGameConnected);
}
