// The scripted servers are what later tests drive the whole client against: their script
// language is checked here once.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "NetTestSupport.h"
#include "ScriptedFrameServer.h"
#include "net/NetFrameHeader.h"

namespace {
// Returns a blocking descriptor that the caller has to close, or -1 when the connection is
// refused.
int connectTo(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopbackAddress(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Got {
    // -1 stays in place when no whole header could be read.
    int32_t id = -1;
    int16_t room = 0;
    uint16_t reserved = 0;
    std::string body;
};

// Reads the fixed-size header first, because only its bodyLength tells how many more bytes belong
// to this frame.
Got readFrame(int fd)
{
    Got g;
    std::string head = readExactly(fd, NetFrameHeader::kSize);
    if (head.size() != NetFrameHeader::kSize) return g;
    NetFrameHeader h = NetFrameHeader::decode(reinterpret_cast<const uint8_t*>(head.data()));
    g.id = h.msgId;
    g.room = h.roomId;
    g.reserved = h.reserved;
    g.body = readExactly(fd, static_cast<size_t>(h.bodyLength));
    return g;
}
} // namespace

TEST(ScriptedFrameServer, AnswersFromItsScriptAndRecordsWhatArrived)
{
    // Each line is a trigger, an arrow and one or more actions split by semicolons. The first 1003
    // uses up the "once" rule, so the second falls through to the plain rule, which answers with
    // two frames.
    ScriptedGameServer server(R"(
        # greeting
        connect    -> send 7004 text:hello there
        once 1003  -> send 1004 hex:0801
        1003       -> send 1004 hex:0800 ; send 1005 room=7 reserved=1
        100        -> echo
        *          -> raw hex:0102
    )");
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    Got hello = readFrame(fd);
    EXPECT_EQ(hello.id, 7004);
    EXPECT_EQ(hello.body, "hello there");

    ASSERT_TRUE(writeAll(fd, NetFrameHeader::frame(1003, 0, "a")));
    EXPECT_EQ(readFrame(fd).body, "\x08\x01");
    ASSERT_TRUE(writeAll(fd, NetFrameHeader::frame(1003, 0, "b")));
    // The length is given because the body holds a zero byte, at which a plain literal would end.
    EXPECT_EQ(readFrame(fd).body, std::string("\x08\x00", 2));
    Got second = readFrame(fd);
    EXPECT_EQ(second.id, 1005);
    EXPECT_EQ(second.room, 7);
    EXPECT_EQ(second.reserved, 1);
    EXPECT_EQ(second.body, "");

    ASSERT_TRUE(writeAll(fd, NetFrameHeader::frame(100, 3, "ping")));
    Got echo = readFrame(fd);
    EXPECT_EQ(echo.id, 100);
    EXPECT_EQ(echo.room, 3);
    EXPECT_EQ(echo.body, "ping");

    ASSERT_TRUE(writeAll(fd, NetFrameHeader::frame(2000, 0, "?")));
    // A raw action sends bare bytes with no header, so readFrame would wait here for a header that
    // never comes.
    EXPECT_EQ(readExactly(fd, 2), "\x01\x02");

    ASSERT_TRUE(server.waitForFrames(4));
    auto frames = server.frames();
    // The two 1003 frames, the 100 and the 2000: index 2 is therefore the one sent with room 3.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].msgId, 1003);
    EXPECT_EQ(frames[0].body, "a");
    EXPECT_EQ(frames[2].roomId, 3);
    EXPECT_EQ(frames[3].connection, 0);

    ASSERT_TRUE(server.sendFrame(7004, "pushed", 2));
    EXPECT_EQ(readFrame(fd).body, "pushed");
    server.closeConnections();
    char b;
    // 0 means an orderly end of stream, and also that no unread bytes were left before it.
    EXPECT_EQ(recv(fd, &b, 1, 0), 0);
    close(fd);
}

TEST(ScriptedFrameServer, ComputedRepliesAndServerSideClose)
{
    ScriptedAccountServer server;
    // The reply is built from the request's body, and the actions run in order: the close must not
    // overtake the send.
    server.onFrame(50002, [](const ScriptedFrameServer::Frame& f) {
        return std::vector<ScriptedFrameServer::Action>{
            ScriptedFrameServer::Action::send(50003, "for " + f.body), ScriptedFrameServer::Action::close()};
    });
    int fd = connectTo(server.port());
    ASSERT_TRUE(writeAll(fd, NetFrameHeader::frame(50002, 0, "me")));
    EXPECT_EQ(readFrame(fd).body, "for me");
    char b;
    EXPECT_EQ(recv(fd, &b, 1, 0), 0) << "closed after the reply";
    EXPECT_TRUE(server.waitForNoOpenConnection());
    close(fd);
}

TEST(ScriptedFrameServer, RefusesABadScriptNamingTheLine)
{
    // One fault each: no arrow, an unknown action, an id that is no number, a trigger that is no
    // number, raw bytes without the hex: prefix, and an odd count of hex digits.
    const char* bad[] = {"1003 send 1004", "connect -> shout", "1003 -> send x", "zz -> close", "1 -> raw 0102",
        "1 -> send 5 hex:abc"};
    for (const char* script : bad) {
        try {
            ScriptedFrameServer server(std::string("# fine\n") + script);
            ADD_FAILURE() << "accepted: " << script;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
        }
    }
}
