/*
 * Drives the socket manager's pump over local socket pairs: a test writes bytes into the peer end,
 * steps the manager with Poll and looks at what lands in recvQueue, or queues frames with
 * QueueFrame and reads them back from the peer. A connection must carry the current generation,
 * then be published and added, before traffic flows; closing it is its owner's task. The manager,
 * both rings and netRunning are shared by the whole process, so the fixture resets them before and
 * after each test. Most tests use one thread, which makes the steps between writes and reads
 * exact.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "LogCapture.h"
#include "NetTestSupport.h"
#include "net/LocalNetEvent.h"
#include "net/NetFrameHeader.h"
#include "net/NetGlobals.h"
#include "net/ReceivePacing.h"
#include "net/SafeQueue.h"
#include "net/SocketManager.h"

using namespace std::chrono_literals;

namespace {
// Bytes that expose a shift: since 7 and 251 share no factor, the values repeat only after 251
// bytes, so a lost or doubled stretch of any other length puts the rest out of place. Seed 3 gives
// 3, 10, 17 and so on.
std::string pattern(size_t n, int seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + seed) % 251);
    return s;
}

class SocketManagerTest : public ::testing::Test {
protected:
    SocketManager* mgr = SocketManager::GetInstance();
    // Held by pointer so that the references attach returns stay valid when a later attach makes
    // the vector grow.
    std::vector<std::unique_ptr<SocketConnection>> conns;

    void SetUp() override { resetAll(); }
    void TearDown() override
    {
        // Closing twice does nothing, so a test may close a connection itself and still leave it
        // in this list.
        for (auto& c : conns) mgr->CloseConnection(*c);
        resetAll();
    }
    void resetAll()
    {
        mgr->Reset();
        recvQueue.clear();
        sendQueue.clear();
        // Losing a connection sets this to 0, which must not carry over into the next test.
        netRunning = 1;
    }
    // Registers the local end of the pair; the connection then owns and closes it.
    SocketConnection& attach(SocketPair& pair, ConnectionRole role)
    {
        // The generation is read at this moment, so attach has to come after any Reset the test
        // makes.
        conns.push_back(std::make_unique<SocketConnection>(role, "", 0, mgr->Generation()));
        SocketConnection& c = *conns.back();
        c.socket = pair.releaseLocal();
        EXPECT_TRUE(mgr->PublishSocket(c));
        EXPECT_EQ(mgr->AddConnection(&c), 0);
        return c;
    }
    // Runs Poll while it waits, for up to five seconds. The condition may do work of its own, such
    // as reading the peer end.
    bool pumpUntil(const std::function<bool()>& condition)
    {
        return waitUntil(condition, 5s, [this] { mgr->Poll(); });
    }
    // A fixed number of steps, used where a test wants to show that nothing further happens.
    void pump(int steps)
    {
        for (int i = 0; i < steps; ++i) mgr->Poll();
    }
};
} // namespace

TEST_F(SocketManagerTest, AssemblesAHeaderSentOneByteAtATimeAndASplitBody)
{
    SocketPair pair;
    SocketConnection& c = attach(pair, ConnectionRole::Game);
    std::string frame = NetFrameHeader::frame(1004, 0, "hello, body");
    for (size_t i = 0; i < NetFrameHeader::kSize; ++i) {
        ASSERT_TRUE(writeAll(pair.peer, frame.substr(i, 1)));
        // Pumping after each byte makes the manager take the header in twelve separate reads and
        // keep its progress between them.
        pump(2);
    }
    for (size_t at : {12u, 15u, 20u}) {
        EXPECT_EQ(recvQueue.count(), 0) << "nothing before the last byte";
        // The frame is 12 header bytes and 11 body bytes. The body goes out as bytes 12 to 14,
        // then 15 to 19, then 20 to 22, and only the last piece completes it.
        ASSERT_TRUE(writeAll(pair.peer, frame.substr(at, at == 20u ? std::string::npos : (at == 12u ? 3 : 5))));
        pump(2);
    }
    auto got = drainRecvQueue();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->kind, 0);
    EXPECT_EQ(got[0]->msgId, 1004);
    EXPECT_EQ(got[0]->body, "hello, body");
    EXPECT_EQ(got[0]->connection, c.id);
    EXPECT_FALSE(got[0]->local);
}

TEST_F(SocketManagerTest, DropsUndeliverableFramesAndKeepsTheStreamInStep)
{
    SocketPair pair;
    attach(pair, ConnectionRole::Game);
    LogCapture log;
    struct Bad {
        int32_t id;
        uint16_t reserved;
        const char* why;
    };
    const Bad bad[] = {
        {0, 0, "id out of range"},
        {65536, 0, "id out of range"},
        {70000, 0, "id out of range"},
        {1004, 1, "reserved field not 0"},
        // A server cannot fake the client's own events.
        {kLocalNetEventGameConnected, 0, "id is a local event"},
        {kLocalNetEventGameConnectionLost, 0, "id is a local event"},
        {kLocalNetEventAccountConnected, 0, "id is a local event"},
    };
    std::string stream = rawFrame(1004, 0, 0, ""); // an empty body is skipped
    // The declared length 5 matches "junk!". A refused frame's body must still be read off the
    // stream, or the next header would be taken from the middle of the junk.
    for (const auto& b : bad) stream += rawFrame(b.id, 5, b.reserved, "junk!");
    stream += NetFrameHeader::frame(1004, 0, "good");
    ASSERT_TRUE(writeAll(pair.peer, stream));
    ASSERT_TRUE(pumpUntil([] { return recvQueue.count() > 0; }));
    pump(3);
    auto got = drainRecvQueue();
    // All frames share one stream, so the good one arriving last and alone shows both that the
    // others were dropped and that their lengths were respected.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->msgId, 1004);
    EXPECT_EQ(got[0]->body, "good");
    EXPECT_TRUE(log.contains("frame 1004 with an empty body skipped"));
    for (const auto& b : bad) EXPECT_TRUE(log.contains(b.why)) << b.id;
    EXPECT_EQ(netRunning.load(), 1) << "bad frames do not end the connection";
}

TEST_F(SocketManagerTest, DiscardsABodyOverFourMebibytesAndReadsTheNextFrame)
{
    SocketPair pair;
    attach(pair, ConnectionRole::Game);
    LogCapture log;
    // One byte over the limit, the smallest length that must be discarded.
    const int32_t tooLong = NetFrameHeader::kMaxBodyLength + 1;
    std::string stream = rawFrame(2001, tooLong, 0, pattern(static_cast<size_t>(tooLong), 3));
    stream += NetFrameHeader::frame(2001, 0, "after");
    // The body is far larger than a socket buffer, so writeAll blocks until the pump reads. On a
    // single thread the two would wait for each other forever.
    std::thread writer([&] { writeAll(pair.peer, stream); });
    bool arrived = pumpUntil([] { return recvQueue.count() > 0; });
    // Joined before the assertion, because leaving the test with a running std::thread would end
    // the whole process.
    writer.join();
    ASSERT_TRUE(arrived);
    auto got = drainRecvQueue();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->body, "after");
    EXPECT_TRUE(log.contains("body longer than 4 MiB"));
}

TEST_F(SocketManagerTest, LosingAConnectionIsAnnouncedForTheGameConnectionOnly)
{
    struct Case {
        ConnectionRole role;
        std::string bytes; // sent before the peer goes away
        bool announced;
    };
    // The cut at 15 bytes leaves a full header and 3 of the 6 body bytes, so the peer goes away in
    // the middle of a body.
    const Case cases[] = {
        {ConnectionRole::Game, NetFrameHeader::frame(1004, 0, "abcdef").substr(0, 15), true}, // mid-body
        {ConnectionRole::Account, NetFrameHeader::frame(50003, 0, "abcdef").substr(0, 15), false},
        {ConnectionRole::Game, rawFrame(1004, -1, 0, ""), true}, // a negative length closes
        {ConnectionRole::Game, "", true},                        // plain close
    };
    for (const auto& c : cases) {
        SocketPair pair;
        SocketConnection& conn = attach(pair, c.role);
        // Senders look up the socket here, so it has to turn to -1 as soon as the loss is noticed,
        // before the owner closes anything.
        std::atomic<int>* published = publishedSocketFor(c.role);
        ASSERT_TRUE(writeAll(pair.peer, c.bytes));
        close(pair.peer);
        // Marks the end as closed, so that a number the system may hand out again is not closed
        // through the pair.
        pair.peer = -1;
        // Either role's loss stops the network loop; the roles differ only in whether a record is
        // queued for it.
        ASSERT_TRUE(pumpUntil([] { return netRunning.load() == 0; }));
        pump(3);
        auto got = drainRecvQueue();
        if (c.announced) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0]->msgId, kLocalNetEventGameConnectionLost);
            EXPECT_TRUE(got[0]->local);
            EXPECT_EQ(got[0]->connection, conn.id);
        } else {
            EXPECT_TRUE(got.empty());
        }
        EXPECT_EQ(published->load(), -1) << "senders stop queueing at once";
        EXPECT_EQ(mgr->QueueFrame(conn.socket, NetFrameHeader::frame(1, 0, "x")), -1);
        mgr->CloseConnection(conn);
        // The next case waits for this to become 0 again, so it must start from 1.
        netRunning = 1;
    }
}

TEST_F(SocketManagerTest, AWriteAndAReadFailureTogetherAnnounceTheLossOnce)
{
    SocketPair pair;
    SocketConnection& conn = attach(pair, ConnectionRole::Game);
    int fd = conn.socket;
    close(pair.peer);
    pair.peer = -1;
    // Still accepted: the manager has not polled since the peer closed, so it does not know yet.
    // The next poll meets a socket where the write fails and the read reports the end.
    ASSERT_EQ(mgr->QueueFrame(fd, NetFrameHeader::frame(1003, 0, "login")), 0);
    ASSERT_TRUE(pumpUntil([] { return netRunning.load() == 0; }));
    // Gives a second announcement the chance to appear before the records are counted.
    pump(5);
    auto got = drainRecvQueue();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->msgId, kLocalNetEventGameConnectionLost);
}

TEST_F(SocketManagerTest, ABurstLargerThanTheRingIsDeliveredWholeAndThenTheLoss)
{
    // A server that sends more frames than the ring holds, then closes.
    const int burst = SafeQueue::kCapacity + 100;
    SocketPair pair;
    SocketConnection& conn = attach(pair, ConnectionRole::Game);
    std::string bytes;
    // Ids run from 2000 to 2599, which makes order and gaps visible in the ids alone.
    for (int i = 0; i < burst; ++i) bytes += NetFrameHeader::frame(2000 + i, 0, "item " + std::to_string(i));
    ASSERT_TRUE(writeAll(pair.peer, bytes)); // a few kilobytes: the socket buffer takes them all
    close(pair.peer);
    pair.peer = -1;
    LogCapture log;
    // Nobody takes anything yet: the pump fills the ring and then waits for room.
    ASSERT_TRUE(pumpUntil([] { return recvQueue.count() == SafeQueue::kCapacity; }));
    // A pump that read on regardless would have to drop frames during these steps; the ring must
    // stay at exactly 500 and the log silent.
    pump(2000);
    EXPECT_EQ(recvQueue.count(), SafeQueue::kCapacity);
    EXPECT_EQ(log.count("dropped"), 0);

    std::vector<int32_t> ids;
    // A clock moved by hand, 16 ms per round and handed over in microseconds, so pacing does not
    // depend on how fast the test runs.
    int64_t frameMs = 0;
    // Poll and the consumer take turns: each record taken makes room for the pump to read more,
    // until the loss comes out behind the last frame.
    ASSERT_TRUE(pumpUntil([&] {
        takeReceivedRecords([&](_NetPacketInfo& rec) {
            ids.push_back(rec.msgId);
            return true;
        }, Clock([&] { return frameMs * 1000; }));
        frameMs += 16;
        return !ids.empty() && ids.back() == kLocalNetEventGameConnectionLost;
    }));
    // 600 frames and the one loss record.
    ASSERT_EQ(static_cast<int>(ids.size()), burst + 1);
    for (int i = 0; i < burst; ++i) ASSERT_EQ(ids[i], 2000 + i) << "in order, none lost";
    EXPECT_EQ(log.count("dropped"), 0);
    mgr->CloseConnection(conn);
}

TEST_F(SocketManagerTest, ALossThatFindsTheRingFullIsDeliveredOnceAfterIt)
{
    SocketPair pair;
    SocketConnection& conn = attach(pair, ConnectionRole::Game);
    // Filled directly, without the socket, so that no slot is free at the moment the connection is
    // lost.
    for (int i = 0; i < SafeQueue::kCapacity; ++i) {
        auto* rec = new _NetPacketInfo;
        rec->msgId = 3000 + i;
        ASSERT_EQ(recvQueue.push(rec), 0);
    }
    close(pair.peer);
    pair.peer = -1;
    // Brings the loss out through a failing write, which does not need room in the receive ring.
    ASSERT_EQ(mgr->QueueFrame(conn.socket, NetFrameHeader::frame(1003, 0, "login")), 0);
    ASSERT_TRUE(pumpUntil([] { return netRunning.load() == 0; })) << "the write fails";
    pump(5);

    std::vector<std::unique_ptr<_NetPacketInfo>> got;
    int64_t frameMs = 0;
    // There is no Poll in this loop, so the loss must already be kept aside and be handed over by
    // takeReceivedRecords. The count is fixed, not ended by the loss, so a second copy would be
    // caught.
    for (int frame = 0; frame < 2000; ++frame, frameMs += 16) {
        takeReceivedRecords([&](_NetPacketInfo& rec) {
            // Copied because the callback is only lent a reference.
            got.push_back(std::make_unique<_NetPacketInfo>(rec));
            return true;
        }, Clock([&] { return frameMs * 1000; }));
    }
    ASSERT_EQ(static_cast<int>(got.size()), SafeQueue::kCapacity + 1);
    // Index 499 holds id 3499, so the loss at index 500 did not overtake any record that was
    // queued before it.
    EXPECT_EQ(got[SafeQueue::kCapacity - 1]->msgId, 3000 + SafeQueue::kCapacity - 1);
    const _NetPacketInfo& loss = *got.back();
    EXPECT_EQ(loss.msgId, kLocalNetEventGameConnectionLost);
    EXPECT_EQ(loss.kind, 0);
    EXPECT_TRUE(loss.local);
    EXPECT_EQ(loss.connection, conn.id);
    mgr->CloseConnection(conn);
}

TEST_F(SocketManagerTest, AResetDropsALossKeptAside)
{
    SocketPair pair;
    SocketConnection& conn = attach(pair, ConnectionRole::Game);
    // Blank records will do: they only take up the room that would otherwise hold the loss.
    for (int i = 0; i < SafeQueue::kCapacity; ++i) ASSERT_EQ(recvQueue.push(new _NetPacketInfo), 0);
    close(pair.peer);
    pair.peer = -1;
    ASSERT_EQ(mgr->QueueFrame(conn.socket, NetFrameHeader::frame(1003, 0, "login")), 0);
    ASSERT_TRUE(pumpUntil([] { return netRunning.load() == 0; }));
    mgr->CloseConnection(conn);
    // The login screen empties the rings and resets: the old connection's loss is history.
    recvQueue.clear();
    mgr->Reset();
    // takeConnectionLost hands over what was kept aside. Without the discard in Reset, the next
    // session would be told of a loss that is not its own.
    EXPECT_EQ(std::unique_ptr<_NetPacketInfo>(takeConnectionLost()), nullptr);
}

TEST_F(SocketManagerTest, TheAccountConnectionCarriesOneReply)
{
    SocketPair pair;
    attach(pair, ConnectionRole::Account);
    // Both frames go out in one write, so the second is already waiting when the first is handled.
    ASSERT_TRUE(writeAll(pair.peer, NetFrameHeader::frame(50003, 0, "first") + NetFrameHeader::frame(50003, 0, "second")));
    ASSERT_TRUE(pumpUntil([] { return netRunning.load() == 0; }));
    netRunning = 1; // even a pump that goes on reads nothing more from it
    pump(20);
    auto got = drainRecvQueue();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->body, "first");
}

TEST_F(SocketManagerTest, PartialSendsResumeAtTheRightByte)
{
    SocketPair pair;
    int small = 4096;
    // Set before attach, which takes the local descriptor out of the pair. Small buffers ensure
    // that one send cannot take the whole 300012-byte frame.
    setsockopt(pair.local, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    setsockopt(pair.peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
    SocketConnection& conn = attach(pair, ConnectionRole::Game);
    LogCapture log;
    // The line that marks a partial write is a debug line, so it is captured only on request.
    log.captureDebugLines();
    std::string big = NetFrameHeader::frame(1041, 0, pattern(300000, 1));
    std::string next = NetFrameHeader::frame(1070, 0, "next");
    ASSERT_EQ(mgr->QueueFrame(conn.socket, big), 0);
    // Queued behind the big frame: it must not start before the last byte of that one has gone.
    ASSERT_EQ(mgr->QueueFrame(conn.socket, next), 0);
    std::string received;
    const size_t total = big.size() + next.size();
    ASSERT_TRUE(pumpUntil([&] {
        char buf[3000]; // read slowly so the sender keeps meeting a full socket
        ssize_t n = recv(pair.peer, buf, sizeof(buf), MSG_DONTWAIT);
        if (n > 0) received.append(buf, static_cast<size_t>(n));
        return received.size() >= total;
    }));
    ASSERT_EQ(received.size(), total);
    // Compared inside EXPECT_TRUE so that a failure does not print 300 kB of pattern.
    EXPECT_TRUE(received == big + next) << "bytes out of place";
    EXPECT_GT(log.count("netWritenetWritenetWritenetWritenetWrite"), 0) << "the frame went out in parts";
}

TEST_F(SocketManagerTest, QueuedFramesStayOnTheirConnection)
{
    SocketPair account, game;
    SocketConnection& a = attach(account, ConnectionRole::Account);
    SocketConnection& g = attach(game, ConnectionRole::Game);
    std::string toAccount, toGame;
    for (int i = 0; i < 5; ++i) {
        std::string fa = NetFrameHeader::frame(50002, 0, "account" + std::to_string(i));
        std::string fg = NetFrameHeader::frame(1003, 0, "game" + std::to_string(i));
        // The game frame is queued first although the account connection was registered first, so
        // delivery cannot come out right by slot order alone. Both kinds share the one sendQueue.
        ASSERT_EQ(mgr->QueueFrame(g.socket, fg), 0);
        ASSERT_EQ(mgr->QueueFrame(a.socket, fa), 0);
        toAccount += fa;
        toGame += fg;
    }
    std::string gotAccount, gotGame;
    ASSERT_TRUE(pumpUntil([&] {
        char buf[4096];
        ssize_t n;
        while ((n = recv(account.peer, buf, sizeof(buf), MSG_DONTWAIT)) > 0) gotAccount.append(buf, n);
        while ((n = recv(game.peer, buf, sizeof(buf), MSG_DONTWAIT)) > 0) gotGame.append(buf, n);
        return gotAccount.size() >= toAccount.size() && gotGame.size() >= toGame.size();
    }));
    EXPECT_EQ(gotAccount, toAccount);
    EXPECT_EQ(gotGame, toGame);
}

TEST_F(SocketManagerTest, FramesForAConnectionThatIsGoneAreDropped)
{
    SocketPair account, game;
    // Stays registered as the only other place where the late frame could end up by mistake.
    attach(account, ConnectionRole::Account);
    SocketConnection& g = attach(game, ConnectionRole::Game);
    LogCapture log;
    ASSERT_EQ(mgr->QueueFrame(g.socket, NetFrameHeader::frame(1003, 0, "late")), 0);
    // Closed between queueing and the first poll, so the frame is still in sendQueue with no
    // connection to go to.
    mgr->CloseConnection(g);
    pump(5);
    EXPECT_TRUE(log.contains("frame 1003 dropped: its connection is gone"));
    char buf[64];
    // With MSG_DONTWAIT an open but silent socket gives -1; a stray frame would give a positive
    // count.
    EXPECT_LT(recv(account.peer, buf, sizeof(buf), MSG_DONTWAIT), 0) << "never written to another server";
}

TEST_F(SocketManagerTest, QueueFrameReportsEveryRefusal)
{
    SocketPair pair, unregistered;
    SocketConnection& c = attach(pair, ConnectionRole::Game);
    LogCapture log;
    std::string frame = NetFrameHeader::frame(1003, 0, "x");
    EXPECT_EQ(mgr->QueueFrame(-1, frame), -1);
    // This descriptor is open, but it was never added to the manager.
    EXPECT_EQ(mgr->QueueFrame(unregistered.local, frame), -1);
    // Five bytes cannot even hold a header.
    EXPECT_EQ(mgr->QueueFrame(c.socket, "short"), -1);
    // Nothing polls in between, so the ring only fills and the next frame has no slot.
    for (int i = 0; i < SafeQueue::kCapacity; ++i) ASSERT_EQ(mgr->QueueFrame(c.socket, frame), 0);
    EXPECT_EQ(mgr->QueueFrame(c.socket, frame), -1) << "a full ring is a failure, not a success";
    EXPECT_TRUE(log.contains("sendQueue full"));
    EXPECT_TRUE(log.contains("no open connection"));
}

TEST_F(SocketManagerTest, AddConnectionRefusesWhatItCannotServe)
{
    std::vector<std::unique_ptr<SocketPair>> pairs;
    for (int i = 0; i < SocketManager::kSlotCount; ++i) {
        pairs.push_back(std::make_unique<SocketPair>());
        attach(*pairs.back(), ConnectionRole::Other);
    }
    LogCapture log;
    SocketPair extra;
    SocketConnection overflow(ConnectionRole::Other, "", 0, mgr->Generation());
    // Borrowed, not released: the pair keeps the descriptor because the manager is expected to
    // refuse it.
    overflow.socket = extra.local;
    EXPECT_EQ(mgr->AddConnection(&overflow), -1);
    EXPECT_EQ(mgr->FindSlot(extra.local), -1) << "left unwatched";
    EXPECT_TRUE(log.contains("all 32 slots are taken"));

    // No socket is assigned to this one.
    SocketConnection negative(ConnectionRole::Other, "", 0, mgr->Generation());
    EXPECT_EQ(mgr->AddConnection(&negative), -1);
    EXPECT_EQ(mgr->AddConnection(conns.front().get()), -1) << "already registered";

    // Frees a slot, so the refusal below comes from the old generation and not from a full table.
    mgr->CloseConnection(*conns.back());
    uint32_t before = mgr->Generation();
    SocketConnection stale(ConnectionRole::Other, "", 0, before);
    stale.socket = extra.local;
    // Reset moves the generation on, which leaves the connection built just before it out of date.
    mgr->Reset();
    EXPECT_EQ(mgr->AddConnection(&stale), -1) << "a connection from before a reset";
    EXPECT_FALSE(mgr->PublishSocket(stale));
}

TEST_F(SocketManagerTest, DescriptorZeroIsAConnectionLikeAnyOther)
{
    SocketPair pair;
    // Keeps the real standard input alive while the test takes over its number.
    int savedStdin = dup(0);
    ASSERT_GE(savedStdin, 0);
    ASSERT_EQ(dup2(pair.local, 0), 0);
    close(pair.local);
    // The pair's end now lives at descriptor 0, which must be handled as a valid socket; -1 is the
    // value that stands for none.
    pair.local = 0;
    SocketConnection& c = attach(pair, ConnectionRole::Game);
    ASSERT_EQ(c.socket.load(), 0);
    ASSERT_TRUE(writeAll(pair.peer, NetFrameHeader::frame(1004, 0, "zero")));
    // From here on the checks are EXPECT, so a failure still reaches the lines that restore
    // standard input.
    EXPECT_TRUE(pumpUntil([] { return recvQueue.count() == 1; }));
    std::string out = NetFrameHeader::frame(1003, 0, "out");
    EXPECT_EQ(mgr->QueueFrame(0, out), 0);
    std::string got;
    EXPECT_TRUE(pumpUntil([&] {
        char buf[64];
        ssize_t n = recv(pair.peer, buf, sizeof(buf), MSG_DONTWAIT);
        if (n > 0) got.append(buf, static_cast<size_t>(n));
        return got.size() >= out.size();
    }));
    EXPECT_EQ(got, out);
    // Must come before the dup2: in the opposite order it would close the restored standard input.
    mgr->CloseConnection(c);
    dup2(savedStdin, 0);
    close(savedStdin);
}

TEST_F(SocketManagerTest, DescriptorsSelectCannotWatchAreRefused)
{
    rlimit lim;
    getrlimit(RLIMIT_NOFILE, &lim);
    // The limit is one above the highest descriptor allowed, so it has to exceed FD_SETSIZE before
    // descriptor FD_SETSIZE can exist.
    if (lim.rlim_cur <= FD_SETSIZE) {
        rlimit raised = lim;
        // A process may raise its soft limit only as far as the hard one, hence the min and the
        // skip when that is too low.
        raised.rlim_cur = std::min<rlim_t>(lim.rlim_max, FD_SETSIZE + 16);
        if (raised.rlim_cur <= FD_SETSIZE || setrlimit(RLIMIT_NOFILE, &raised) != 0)
            GTEST_SKIP() << "cannot open descriptors beyond FD_SETSIZE here";
    }
    SocketPair pair;
    // Asks for the lowest free number from FD_SETSIZE up. An fd_set covers 0 to FD_SETSIZE - 1, so
    // this is the first kind of descriptor that select cannot take.
    int high = fcntl(pair.local, F_DUPFD_CLOEXEC, FD_SETSIZE);
    ASSERT_GE(high, FD_SETSIZE);
    SocketConnection c(ConnectionRole::Game, "", 0, mgr->Generation());
    c.socket = high;
    LogCapture log;
    EXPECT_EQ(mgr->AddConnection(&c), -1);
    EXPECT_TRUE(log.contains("beyond what select() can watch"));
    // The manager refused the connection, so the descriptor is still the test's to close.
    close(high);
    setrlimit(RLIMIT_NOFILE, &lim);
}

TEST_F(SocketManagerTest, ResetWakesTheOwnersButLeavesClosingToThem)
{
    SocketPair pair;
    SocketConnection& c = attach(pair, ConnectionRole::Game);
    // Remembered here because the checks below need the number after the connection has given it
    // up.
    int fd = c.socket;
    ASSERT_EQ(gameSocket.load(), fd);
    mgr->Reset();
    EXPECT_EQ(gameSocket.load(), -1);
    EXPECT_EQ(mgr->FindSlot(fd), -1);
    EXPECT_FALSE(mgr->AnnounceConnection(c, kLocalNetEventGameConnected)) << "stale after a reset";
    // A refused announcement leaves no record behind either.
    EXPECT_EQ(recvQueue.count(), 0);
    char b;
    EXPECT_EQ(recv(pair.peer, &b, 1, 0), 0) << "the peer sees the shutdown";
    // Closing inside Reset would free the number while the owner may still be using it, and a new
    // socket could then get the same one. A shutdown ends the traffic but keeps the number taken.
    EXPECT_NE(fcntl(fd, F_GETFD), -1) << "still open: its owner closes it";
    mgr->CloseConnection(c);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
    mgr->CloseConnection(c); // a second close does nothing
}
