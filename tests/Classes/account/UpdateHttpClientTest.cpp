/*
 * Runs the update downloader against a scripted server on the loopback address. In the usual path
 * a test registers replies, gives the client the server's port and a hand-driven clock, starts a
 * download with httpGet, polls it to its end, and then reads the body, the failure text or the
 * request the server recorded. httpGet answers 0 once a download has begun and -1 when the address
 * is refused or the connection fails, and after -1 there is nothing to poll. The parsing cases
 * need no server, since they hand response bytes straight to acceptHeaderBytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScriptedHttpServer.h"
#include "LogCapture.h"
#include "NetTestSupport.h"
#include "UpdateTestKit.h"
#include "account/UpdateHttpClient.h"

using Poll = UpdateHttpClient::PollResult;
using namespace std::string_literals;

namespace {

UpdateSettings settingsFor(const ScriptedHttpServer& server)
{
    UpdateSettings s;
    s.port = server.port();
    s.connectTimeoutMs = 2000;
    // The silent-server case expects this number in its failure text ("no answer within 1000 ms")
    // and moves the clock past it, so a change here has to be made there too.
    s.readTimeoutMs = 1000;
    return s;
}

// Polls like the frame loop does until the download ends. The clock moves only when asked, so a
// slow machine never runs into a time limit.
Poll runToEnd(UpdateHttpClient& client, updatetest::ManualClock& clock, int msPerFrame = 0)
{
    // The cap keeps a client that never finishes from hanging the run. Busy then comes back, which
    // no caller accepts as a result.
    for (int frame = 0; frame < 1000000; ++frame) {
        Poll r = client.pollSocket();
        if (r != Poll::Busy) return r;
        clock.now += msPerFrame;
    }
    return Poll::Busy;
}

std::string repeatText(size_t bytes)
{
    std::string s(bytes, 'x');
    // 7 and 26 share no factor, so the text runs through 26 different letters (a, h, o, v, c, ...)
    // before it repeats. A block of 4 MiB leaves 10 when divided by 26, so data put one such block
    // too early or too late does not match.
    for (size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
    return s;
}

} // namespace

TEST(UpdateHttpClient, SendsTheRequestTextToTheUpdateHost)
{
    ScriptedHttpServer server;
    server.onGet("/p/time.csv", {200, "t"});
    // The function given to the client keeps this object's address, so the clock is declared first
    // and outlives the client.
    updatetest::ManualClock clock;
    UpdateHttpClient client(settingsFor(server));
    client.setClock(clock.clock());

    ASSERT_EQ(client.httpGet("http://127.0.0.1/p/time.csv", "/data/time.txt"), 0);
    EXPECT_EQ(runToEnd(client, clock), Poll::Done);
    // An assertion rather than an expectation, because the next statement indexes the first
    // recorded request and must not run on an empty list.
    ASSERT_TRUE(server.waitForRequests(1));
    // The whole head is compared, so header order, spacing and the closing blank line all count.
    // Host carries no port, although the connection goes to the one in the settings.
    EXPECT_EQ(server.requests()[0].head,
              "GET /p/time.csv HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n"
              "Cache-Control: max-age=0\r\nAccept: */*\r\nUser-Agent: Mozilla/5.0 (Windows NT 6.1; "
              "WOW64) AppleWebKit/537.36 (KHTML, like Gecko)\r\nAccept-Encoding: gzip,deflate,sdch\r\n"
              "Accept-Language: zh-CN,zh;q=0.8\r\n\r\n");
    EXPECT_EQ(updatetest::text(client.body()), "t");
    EXPECT_EQ(client.savePath(), "/data/time.txt");
    EXPECT_FALSE(client.connected()) << "each download has its own connection";
    // The end of a download is reported once. Later polls say Idle, while the body and save path
    // have stayed readable after Done.
    EXPECT_EQ(client.pollSocket(), Poll::Idle);
}

TEST(UpdateHttpClient, CompletesBodiesOfEverySize)
{
    ScriptedHttpServer server;
    const std::string big = repeatText(5 * 1024 * 1024 + 123); // more than one 4 MiB read
    server.onGet("/empty", {200, ""});
    server.onGet("/small", {200, "abc"});
    server.onGet("/big", {200, big});
    ScriptedHttpServer::Reply extra;
    // A raw reply lets the announced length differ from what is sent: 4 is announced, but 20 bytes
    // follow the head.
    extra.raw = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbodyTRAILING-GARBAGE";
    server.onGet("/extra", extra);

    struct Case { const char* path; std::string body; };
    const Case cases[] = {
        {"/empty", ""}, // an empty file is a file
        {"/small", "abc"},
        {"/big", big},
        {"/extra", "body"}, // bytes past the announced length are not part of the file
    };
    updatetest::ManualClock clock;
    // One client serves all the cases in turn, so a body or length left over from an earlier
    // download would show: "/extra" has to give 4 bytes right after the 5 MiB of "/big".
    UpdateHttpClient client(settingsFor(server));
    client.setClock(clock.clock());
    for (const auto& c : cases) {
        ASSERT_EQ(client.httpGet((std::string("http://127.0.0.1") + c.path).c_str(), "/x"), 0) << c.path;
        EXPECT_EQ(runToEnd(client, clock), Poll::Done) << c.path << ": " << client.failure();
        // Comparing inside EXPECT_TRUE makes a mismatch print only the path and size, not
        // megabytes of text.
        EXPECT_TRUE(updatetest::text(client.body()) == c.body) << c.path << ": got " << updatetest::text(client.body()).size() << " bytes";
    }
}

TEST(UpdateHttpClient, RefusesEveryResponseThatIsNotTheWholeFile)
{
    ScriptedHttpServer server;
    auto reply = [](int status, std::string body) { return ScriptedHttpServer::Reply(status, body); };
    struct Case {
        const char* path;
        ScriptedHttpServer::Reply reply;
        const char* reason;
    };
    // The reason is searched for as a part of the failure text, so each case must fail for its own
    // cause and not just fail.
    std::vector<Case> cases = {
        {"/missing", reply(404, "<html>not here</html>"), "status 404"},
        {"/moved", reply(302, ""), "status 302"},
        {"/error", reply(500, "oops"), "status 500"},
        {"/nolength", reply(200, "abc"), "no Content-Length"},
        {"/short", reply(200, "0123456789"), "connection closed after 4 of 10"},
        {"/early", reply(200, "x"), "connection closed before the response head ended"},
        {"/silent", reply(200, "x"), "no answer within 1000 ms"},
        {"/gzip", reply(200, "abc"), "compressed body"},
        {"/chunked", reply(200, ""), "transfer-coded body"},
        {"/huge", reply(200, ""), "body larger than the cap"},
    };
    // These edits go by position in the list above. A case inserted or moved there shifts the
    // indices, and the edits must be done before the replies are registered below.
    cases[3].reply.omitContentLength = true;
    cases[4].reply.bodyBytesSent = 4;
    cases[5].reply.mode = ScriptedHttpServer::Mode::CloseEarly;
    cases[6].reply.mode = ScriptedHttpServer::Mode::NeverAnswer;
    // The body stays plain "abc", so the header alone decides. The request offers gzip, yet a
    // reply that uses it is refused.
    cases[7].reply.headers = {{"Content-Encoding", "gzip"}};
    // This is a well-formed chunked body, and it has no Content-Length either. The expected reason
    // shows that the transfer coding is reported ahead of the missing length.
    cases[8].reply.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    // 67108865 is 64 * 1024 * 1024 + 1. No body follows, so the refusal has to come from the
    // announced length.
    cases[9].reply.raw = "HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n";
    for (const auto& c : cases) server.onGet(c.path, c.reply);

    updatetest::ManualClock clock;
    UpdateHttpClient client(settingsFor(server));
    client.setClock(clock.clock());
    for (const auto& c : cases) {
        ASSERT_EQ(client.httpGet((std::string("http://127.0.0.1") + c.path).c_str(), "/x"), 0) << c.path;
        const bool silent = c.reply.mode == ScriptedHttpServer::Mode::NeverAnswer;
        // Only the silent case moves the clock. At 16 ms a frame, 62 steps make 992 ms and the
        // 63rd makes 1008, just past the limit of 1000; the other cases stand still and cannot
        // fail by timeout.
        EXPECT_EQ(runToEnd(client, clock, silent ? 16 : 0), Poll::Failed) << c.path;
        EXPECT_NE(client.failure().find(c.reason), std::string::npos)
            << c.path << ": " << client.failure();
        EXPECT_FALSE(client.connected()) << c.path;
    }
}

TEST(UpdateHttpClient, ParsesResponseHeads)
{
    struct Case {
        const char* name;
        std::string bytes;
        int result; // of the piece that completes the head, or 0 when none does
        // Length and body are compared only when the result is 1; in the other rows they are
        // fillers.
        int64_t contentLength;
        std::string body;
    };
    const std::string longHead = "HTTP/1.1 200 OK\r\nX: " + std::string(20000, 'a') + "\r\n\r\n";
    // The row with a NUL needs its s suffix: a plain literal would be cut at the NUL when it
    // becomes a std::string, and the rest of the head would be lost.
    const Case cases[] = {
        {"body starts with the head", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", 1, 5, "hel"},
        {"whole small body with the head", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc", 1, 3, "abc"},
        {"extra bytes dropped", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello", 1, 2, "he"},
        {"header name in any case", "HTTP/1.1 200 OK\r\ncontent-length:7\r\n\r\n", 1, 7, ""},
        {"HTTP/1.0, no reason", "HTTP/1.0 200\r\nContent-Length: 0\r\n\r\n", 1, 0, ""},
        {"identity coding", "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Length: 1\r\n\r\n", 1, 1, ""},
        {"same length twice", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\n", 1, 1, ""},
        {"head not ended", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", 0, 0, ""},
        {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", -1, 0, ""},
        {"no length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nabc", -1, 0, ""},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n", -1, 0, ""},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", -1, 0, ""},
        {"length list", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\n", -1, 0, ""},
        {"overflowing length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", -1, 0, ""},
        {"conflicting lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", -1, 0, ""},
        {"chunked", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", -1, 0, ""},
        {"deflate", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Encoding: deflate\r\n\r\n", -1, 0, ""},
        {"not HTTP", "ICY 200 OK\r\nContent-Length: 3\r\n\r\n", -1, 0, ""},
        {"HTTP/2 status", "HTTP/2 200\r\nContent-Length: 3\r\n\r\n", -1, 0, ""},
        {"four-digit status", "HTTP/1.1 2000 OK\r\nContent-Length: 3\r\n\r\n", -1, 0, ""},
        {"header line without colon", "HTTP/1.1 200 OK\r\nbroken\r\nContent-Length: 3\r\n\r\n", -1, 0, ""},
        {"folded header", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n extra\r\n\r\n", -1, 0, ""},
        {"NUL before the blank line", "HTTP/1.1 200 OK\r\nX: a\0b\r\nContent-Length: 1\r\n\r\nz"s, 1, 1, "z"},
        {"head too long", longHead, -1, 0, ""},
    };
    UpdateSettings settings;
    for (const auto& c : cases) {
        // A new client for each case, so that no bytes of an earlier head are still held.
        UpdateHttpClient client(settings);
        // Fed in the client's 16-byte pieces, as a slow server would deliver them.
        int result = 0;
        // Feeding stops at the first answer other than 0. Pieces may cut the blank line: in the
        // HTTP/1.0 case its four bytes are 31 to 34, so the first ends the second piece and the
        // rest open the third. The last piece can also hold body bytes, as "hel" does in the first
        // case.
        for (size_t at = 0; at < c.bytes.size() && result == 0; at += 16)
            result = client.acceptHeaderBytes(c.bytes.data() + at, std::min<size_t>(16, c.bytes.size() - at));
        EXPECT_EQ(result, c.result) << c.name << ": " << client.failure();
        if (result == 1) {
            EXPECT_EQ(client.contentLength(), c.contentLength) << c.name;
            EXPECT_EQ(updatetest::text(client.body()), c.body) << c.name;
            // Counts the bytes kept, not those fed: 2 for "hello" under a length of 2.
            EXPECT_EQ(client.bodyReceived(), static_cast<int64_t>(c.body.size())) << c.name;
        }
    }
}

TEST(UpdateHttpClient, RefusesAddressesItCannotRequest)
{
    ScriptedHttpServer server;
    updatetest::ManualClock clock;
    UpdateHttpClient client(settingsFor(server));
    client.setClock(clock.clock());
    // A space or line break would split the request line or add a header of its own. The
    // 4000-character path is under the limit by itself; the fixed request text carries it over.
    const std::string cases[] = {
        "",
        "short",
        "ftp://127.0.0.1/x",
        "http:///x",
        "http://127.0.0.1:80/x", // the port is a setting, never part of the address
        "http://bad host/x",
        "http://" + std::string(128, 'h') + "/x",
        "http://127.0.0.1/a b",
        "http://127.0.0.1/a\r\nX-Injected: 1",
        "http://127.0.0.1/" + std::string(4000, 'p'), // the request would pass 4095 characters
    };
    for (const auto& url : cases) {
        EXPECT_EQ(client.httpGet(url.c_str(), "/x"), -1) << url.substr(0, 60);
        EXPECT_FALSE(client.connected());
    }
    // Checked after the whole list: every address was turned down before a connection was opened.
    EXPECT_EQ(server.connections(), 0);
}

TEST(UpdateHttpClient, UnreachableServerFailsAtOnceWithItsMessage)
{
    UpdateSettings settings;
    settings.port = updatetest::closedLoopbackPort();
    // Has to exist before httpGet, which logs the failed connection during the call itself.
    LogCapture log;
    UpdateHttpClient client(settings);
    EXPECT_EQ(client.httpGet("http://127.0.0.1/time.csv", "/data/time.txt"), -1);
    EXPECT_TRUE(log.contains("连接升级服务器失败"));
    // A download that could not start leaves the client Idle, not Failed, so the failure is told
    // only by the return value and the log.
    EXPECT_EQ(client.pollSocket(), Poll::Idle);
}

TEST(UpdateHttpClient, LooksTheHostUpOnceAndReusesTheAddress)
{
    ScriptedHttpServer server;
    server.onGet("/a", {200, "1"});
    server.onGet("/b", {200, "2"});
    updatetest::ManualClock clock;
    UpdateHttpClient client(settingsFor(server));
    client.setClock(clock.clock());
    ASSERT_EQ(client.httpGet("http://127.0.0.1/a", "/x"), 0);
    ASSERT_EQ(runToEnd(client, clock), Poll::Done);
    EXPECT_EQ(client.serverIp(), "127.0.0.1");
    // A name that never resolves still reaches the address found the first time.
    ASSERT_EQ(client.httpGet("http://update.invalid/b", "/x"), 0);
    ASSERT_EQ(runToEnd(client, clock), Poll::Done);
    EXPECT_EQ(updatetest::text(client.body()), "2");
    ASSERT_TRUE(server.waitForRequests(2));
    // The kept address decides only where the connection goes; Host still names the host of the
    // second URL.
    EXPECT_EQ(server.requests()[1].header("Host"), "update.invalid");
}
