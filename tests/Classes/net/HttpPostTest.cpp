/*
 * Posts to a scripted local HTTP server and checks what httpPost returns, what it leaves in the
 * reply buffer, what the server received and what was logged or printed. The usual path is to
 * script an answer for a path, post to it, then compare; a success returns 0 and a failure returns
 * -1 with an empty reply. Time limits and verbosity are globals, so the fixture sets them before
 * each test and puts them back afterwards. The last test skips the network and feeds the write
 * callback by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "LogCapture.h"
#include "NetTestSupport.h"
#include "ScriptedHttpServer.h"
#include "TempFolder.h"
#include "net/HttpPost.h"
#include "net/NetGlobals.h"

namespace {
// The short limits keep a hanging connection from stalling the run. TearDown writes fixed values
// rather than saved ones, so a change to the defaults of these globals must be repeated there.
class HttpPostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        httpConnectTimeoutMs = 2000;
        httpTimeoutMs = 3000;
        httpVerbose = 0;
    }
    void TearDown() override
    {
        httpConnectTimeoutMs = 10000;
        httpTimeoutMs = 30000;
        httpVerbose = 0;
    }
    char reply[kHttpReplyBufferSize] = {};
};

// Collects what a file descriptor (the console) receives while it lives.
class CapturedDescriptor {
public:
    // Text already buffered is flushed first, or it would end up in the capture file. The original
    // descriptor is duplicated before dup2 replaces it; the file's own descriptor can then be
    // closed, because fd keeps the file open.
    explicit CapturedDescriptor(int fd)
        : _fd(fd)
    {
        _path = _folder.path() + "captured";
        fflush(nullptr);
        _saved = dup(fd);
        int file = open(_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(file, fd);
        close(file);
    }
    ~CapturedDescriptor() { restore(); }
    // Reading ends the capture: the restore flushes pending output into the file, and whatever is
    // written later goes to the real console.
    std::string text()
    {
        restore();
        FILE* f = fopen(_path.c_str(), "rb");
        std::string out;
        char buf[4096];
        size_t n;
        while (f && (n = fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
        if (f) fclose(f);
        return out;
    }

private:
    // Runs from both text() and the destructor, so the second call must do nothing. The flush has
    // to come before dup2, otherwise buffered output would miss the file.
    void restore()
    {
        if (_saved < 0) return;
        fflush(nullptr);
        dup2(_saved, _fd);
        close(_saved);
        _saved = -1;
    }
    TempFolder _folder;
    std::string _path;
    int _fd;
    int _saved = -1;
};

} // namespace

TEST_F(HttpPostTest, PostsTheBodyAndCollectsTheReply)
{
    ScriptedHttpServer server;
    server.onPost("/pay/login.php", {200, "account-42"});
    EXPECT_EQ(httpPost("key=abc", (server.baseUrl() + "/pay/login.php").c_str(), reply), 0);
    EXPECT_STREQ(reply, "account-42");
    // The received requests are read only after the server has reported one, so that got[0]
    // exists.
    ASSERT_TRUE(server.waitForRequests(1));
    auto got = server.requests();
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, "key=abc");
}

TEST_F(HttpPostTest, AReplyMustLeaveRoomForTheTerminatingZero)
{
    struct Case {
        size_t length;
        int result;
    };
    // The zero takes one byte of the buffer, so 8191 is the longest reply that fits and 8192 is
    // the first that fails. An empty reply is a success.
    const Case cases[] = {{0, 0}, {8191, 0}, {8192, -1}, {20000, -1}};
    for (const auto& c : cases) {
        ScriptedHttpServer server;
        std::string text(c.length, 'r');
        server.onPost("/r", {200, text});
        char buffer[kHttpReplyBufferSize] = {};
        LogCapture log;
        EXPECT_EQ(httpPost("x", (server.baseUrl() + "/r").c_str(), buffer), c.result) << c.length;
        if (c.result == 0) {
            EXPECT_EQ(std::string(buffer), text);
        } else {
            EXPECT_EQ(std::string(buffer), "") << "a cut reply never passes for a whole one";
            EXPECT_TRUE(log.contains("reply longer than 8191 bytes"));
        }
    }
}

TEST_F(HttpPostTest, FailuresAreReportedAndLeaveTheReplyEmpty)
{
    ScriptedHttpServer server;
    // The token is in this address as well as in the posted body, so the log check below covers
    // both.
    ScriptedHttpServer::Reply silent;
    silent.mode = ScriptedHttpServer::Mode::NeverAnswer;
    server.onPost("/silent?key=secret", silent);
    server.onPost("/error", {500, "Failed: internal"});
    // Long enough for the local answers, and short enough that the silent server fails well inside
    // the three-second bound.
    httpTimeoutMs = 300;
    struct Case {
        std::string address;
        const char* logged;
    };
    const Case cases[] = {
        {server.baseUrl() + "/silent?key=secret", "timed out"},
        {server.baseUrl() + "/error", "HTTP status 500"},
        {"http://127.0.0.1:" + std::to_string(unusedTcpPort()) + "/x", "failed"},
        {"file:///etc/passwd", "failed"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(httpPost("key=secret", c.address.c_str(), reply), -1) << c.address;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "bounded by the time limit";
        // The buffer is shared by all the cases, and the 500 answer has a body, which must not be
        // left in it.
        EXPECT_STREQ(reply, "");
        EXPECT_TRUE(log.contains(c.logged)) << c.address;
        EXPECT_FALSE(log.contains("secret")) << "tokens stay out of the log";
    }
}

TEST_F(HttpPostTest, OnlyASuccessStatusIsAReply)
{
    // A redirect page (a captive portal, say) must never pass for the account id it replaces.
    struct Case {
        int status;
        int result;
    };
    const Case cases[] = {{200, 0}, {201, 0}, {301, -1}, {302, -1}, {303, -1}, {307, -1}, {404, -1}};
    for (const auto& c : cases) {
        ScriptedHttpServer server;
        // Every status gets the Location header and a page naming it, so a redirect body that
        // slipped through would be recognised in the buffer.
        server.onPost("/login", {c.status, "page-" + std::to_string(c.status), {{"Location", "http://127.0.0.1:1/portal"}}});
        char buffer[kHttpReplyBufferSize] = {};
        LogCapture log;
        EXPECT_EQ(httpPost("key=abc", (server.baseUrl() + "/login").c_str(), buffer), c.result) << c.status;
        if (c.result == 0) {
            EXPECT_EQ(std::string(buffer), "page-" + std::to_string(c.status));
        } else {
            EXPECT_STREQ(buffer, "") << c.status;
            EXPECT_TRUE(log.contains("HTTP status " + std::to_string(c.status))) << c.status;
        }
    }
}

TEST_F(HttpPostTest, WithoutAReplyBufferTheBodyIsSentAndNothingIsPrinted)
{
    ScriptedHttpServer server;
    server.onPost("/report", {200, "thanks, printed nowhere"});
    CapturedDescriptor console(STDOUT_FILENO);
    EXPECT_EQ(httpPost("crash report", (server.baseUrl() + "/report").c_str(), nullptr), 0);
    // Taking the text also gives stdout back, so a failure message from here on reaches the
    // console.
    EXPECT_EQ(console.text(), "");
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].body, "crash report");
}

TEST_F(HttpPostTest, VerboseOutputOnlyWhenTheDebugSettingAsks)
{
    for (int verbose : {0, 1}) {
        ScriptedHttpServer server;
        server.onPost("/v", {200, "ok"});
        httpVerbose = verbose;
        CapturedDescriptor errors(STDERR_FILENO);
        EXPECT_EQ(httpPost("key=token", (server.baseUrl() + "/v").c_str(), reply), 0);
        std::string text = errors.text();
        // Comparing two truth values checks both directions: the request line must appear with 1
        // and must be absent with 0.
        EXPECT_EQ(text.find("POST /v") != std::string::npos, verbose == 1) << text;
    }
}

TEST(HttpWriteCallback, StoresWholeChunksWhileTheZeroStillFits)
{
    char buffer[16] = {};
    _HttpReplySink sink;
    sink.capacity = sizeof(buffer);
    sink.buffer = buffer;
    char chunk[] = "0123456789abcdef";
    // Missing data or a missing sink stores nothing and answers 0.
    EXPECT_EQ(httpWriteCallback(nullptr, 1, 4, &sink), 0u);
    EXPECT_EQ(httpWriteCallback(chunk, 1, 4, nullptr), 0u);
    // The length is size times count, here 2 * 5 = 10 bytes, and the return value counts bytes
    // rather than items.
    EXPECT_EQ(httpWriteCallback(chunk, 2, 5, &sink), 10u);
    EXPECT_EQ(httpWriteCallback(chunk, 1, 5, &sink), 5u); // 15 of 16: the zero still fits
    EXPECT_FALSE(sink.overflow);
    EXPECT_EQ(httpWriteCallback(chunk, 1, 1, &sink), 0u); // would reach 16: ends the transfer
    EXPECT_TRUE(sink.overflow);
    // The refused chunk left the count alone, and the text below shows the second chunk was
    // appended at offset 10.
    EXPECT_EQ(sink.written, 15);
    EXPECT_EQ(std::string(buffer), "012345678901234");
}
