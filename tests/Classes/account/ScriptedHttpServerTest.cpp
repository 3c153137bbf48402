// The scripted server is what the update and POST tests stand on: check that it does what its
// header promises, with a raw socket client so no client under test is involved.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "ScriptedHttpServer.h"

namespace {

// The caller must close the returned descriptor. On failure the socket is closed here and the
// result is -1.
int connectTo(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends the request and reads until the server closes (or 5 s pass without a byte).
std::string roundTrip(uint16_t port, const std::string& request)
{
    int fd = connectTo(port);
    if (fd < 0) return "<no connection>";
    // Without MSG_NOSIGNAL, writing to a connection the server has already closed could end the
    // whole test process with SIGPIPE.
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string out;
    char buf[4096];
    pollfd p = {fd, POLLIN, 0};
    // Both ways out return the bytes received so far, so a server that fails to close costs five
    // seconds but does not change the text.
    while (poll(&p, 1, 5000) > 0) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return out;
}

std::string get(uint16_t port, const std::string& path)
{
    return roundTrip(port, "GET " + path + " HTTP/1.1\r\nHost: h\r\n\r\n");
}

} // namespace

TEST(ScriptedHttpServer, AnswersGetFromItsScript)
{
    ScriptedHttpServer server;
    server.onGet("/full", {200, "hello", {{"X-Test", "1"}}});
    ScriptedHttpServer::Reply noLength;
    noLength.body = "abc";
    noLength.omitContentLength = true;
    server.onGet("/nolength", noLength);
    ScriptedHttpServer::Reply shortBody;
    shortBody.body = "0123456789";
    // Content-Length still announces all ten bytes; only the body is cut to 0123.
    shortBody.bodyBytesSent = 4;
    server.onGet("/short", shortBody);
    ScriptedHttpServer::Reply raw;
    // A raw reply goes out as it stands, with no status line or headers added.
    raw.raw = "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n";
    server.onGet("/raw", raw);
    ScriptedHttpServer::Reply early;
    early.mode = ScriptedHttpServer::Mode::CloseEarly;
    server.onGet("/early", early);

    struct Case { const char* path; std::string reply; };
    // Whole replies are compared, so the order of the headers counts too. A path without a script
    // gets an empty 404, while an early close gives no bytes at all.
    const Case cases[] = {
        {"/full", "HTTP/1.1 200 OK\r\nX-Test: 1\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"},
        {"/nolength", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc"},
        {"/short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n0123"},
        {"/raw", "HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\n"},
        {"/early", ""},
        {"/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(get(server.port(), c.path), c.reply) << c.path;

    // One request for each of the six cases; waiting for them makes sure the record is complete
    // before it is read.
    ASSERT_TRUE(server.waitForRequests(6));
    EXPECT_EQ(server.getPaths(),
              (std::vector<std::string>{"/full", "/nolength", "/short", "/raw", "/early", "/missing"}));
    // Found by its lower-case name although the request wrote Host.
    EXPECT_EQ(server.requests()[0].header("host"), "h");
}

TEST(ScriptedHttpServer, RecordsPostBodiesByLengthAndChunked)
{
    ScriptedHttpServer server;
    server.onPost("/api", {200, "ok"});
    // The body is sent at once, without waiting for the interim answer, so both answers arrive in
    // one string.
    EXPECT_EQ(roundTrip(server.port(),
                       "POST /api HTTP/1.1\r\nContent-Length: 7\r\nExpect: 100-continue\r\n\r\na=1&b=2"),
              "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    // Chunks of 3 and 2 bytes and the closing zero chunk; the recorded body must be abcde, without
    // the size lines.
    EXPECT_EQ(roundTrip(server.port(),
                       "POST /api HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"),
              "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    ASSERT_TRUE(server.waitForRequests(2));
    auto got = server.requests();
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, "a=1&b=2");
    EXPECT_EQ(got[1].body, "abcde");
}

TEST(ScriptedHttpServer, SilentConnectionEndsWithTheServer)
{
    // Declared outside the block because the descriptor has to outlive the server.
    int fd;
    {
        ScriptedHttpServer server;
        ScriptedHttpServer::Reply silent;
        silent.mode = ScriptedHttpServer::Mode::NeverAnswer;
        server.onGet("/silent", silent);
        fd = connectTo(server.port());
        ASSERT_GE(fd, 0);
        const std::string req = "GET /silent HTTP/1.1\r\n\r\n";
        send(fd, req.data(), req.size(), MSG_NOSIGNAL);
        // Without this wait, the silence below could just mean that the request had not been read
        // yet.
        ASSERT_TRUE(server.waitForRequests(1));
        pollfd p = {fd, POLLIN, 0};
        // A result of 0 means neither data nor a close came within 50 ms.
        EXPECT_EQ(poll(&p, 1, 50), 0) << "the server answered";
    }
    char c;
    // recv gives 0 for an orderly close; an answer would give 1 and an error -1.
    EXPECT_EQ(recv(fd, &c, 1, 0), 0) << "the destructor closes silent connections";
    close(fd);
}
