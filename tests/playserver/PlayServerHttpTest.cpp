// The update port against clients that break HTTP or its limits, and what it serves: the
// update files whatever their size and the web pages the tables name. Every refused client is
// answered or closed without the account and game ports noticing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "Game.pb.h"
#include "LogCapture.h"
#include "Login.pb.h"
#include "NetTestSupport.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "TempFolder.h"
#include "UpdateHttpService.h"
#include "ui/WebPageFetcher.h"
#include "ui/WebPageReader.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;
using namespace std::chrono_literals;
using cocos2d::experimental::ui::WebPageFetcher;
using cocos2d::experimental::ui::WebPageReader;

namespace {
// An empty status means that the connection gave no whole head. The body stays empty when the head
// announces no length.
struct Reply {
    std::string status;
    std::string head;
    std::string body;
};

// One whole answer: its head, then exactly the Content-Length it announces.
Reply readReply(int fd, std::chrono::milliseconds limit = 10s)
{
    Reply r;
    while (r.head.find("\r\n\r\n") == std::string::npos) {
        // One byte at a time, so that nothing after the blank line is taken from the socket. With
        // pipelined requests the next bytes may already belong to the following answer. The limit
        // applies to each read and not to the whole reply.
        const std::string byte = readExactly(fd, 1, limit);
        if (byte.empty()) return r;
        r.head += byte;
    }
    // In "HTTP/1.1 200 OK" the code is characters 9 to 11, which needs a head of at least 12.
    if (r.head.size() >= 12) r.status = r.head.substr(9, 3);
    const size_t at = r.head.find("Content-Length: ");
    if (at == std::string::npos) return r;
    // 16 is the length of "Content-Length: "; stoul stops at the line end after the digits.
    const size_t length = std::stoul(r.head.substr(at + 16));
    r.body = readExactly(fd, length, limit);
    return r;
}

// A GET whose head is exactly `size` bytes long, padded with a header of its own.
std::string headOfSize(const std::string& path, size_t size)
{
    const std::string start = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ";
    // The 4 is the closing blank line, which counts towards the size. For /update/time.csv the
    // start is 55 bytes, so a head of 8192 gets 8133 bytes of padding. The size must be at least
    // start plus 4, as the unsigned subtraction would wrap below that.
    return start + std::string(size - start.size() - 4, 'p') + "\r\n\r\n";
}

// Sends in pieces with a pause between them, so the server reads the bytes in many reads;
// stops when the server has closed.
void sendInPieces(int fd, const std::string& bytes, size_t piece)
{
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const std::string part = bytes.substr(at, piece);
        // MSG_NOSIGNAL turns a send to a closed connection into an error return; without it
        // SIGPIPE would end the whole test program.
        if (::send(fd, part.data(), part.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(part.size())) return;
        std::this_thread::sleep_for(1ms);
    }
}

// Each test starts its server with start, after changing the limits it is about. Time limits are
// reached by advancing the server's clock and not by waiting, while effects on sockets and logs
// are polled with waitUntil because the server works alongside the test.
class PlayServerHttp : public ::testing::Test {
protected:
    void start(PlayServerSettings settings)
    {
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
    }
    void start() { start(testServerSettings(data.path())); }
    int httpPort() const { return server->port(ServiceKind::Update); }
    // Asked of the service itself. The count follows a connect or close with a delay, so tests
    // wait for a value instead of reading it once.
    int openHttp() { return server->server().update().openConnections(); }
    // A heartbeat is answered without a log-in, which makes it the shortest proof that the game
    // port is still served.
    void expectGameAnswers()
    {
        FrameClient player(server->port(ServiceKind::Game));
        ASSERT_TRUE(player.send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(7)));
        ReceivedFrame f;
        EXPECT_TRUE(player.nextWithId(ID_ProtocolPlayerHeartBeatAck_101, &f));
    }
    Reply get(const std::string& path)
    {
        // A connection of its own for each call. The request does not ask for a close, so
        // readReply finds the end of the answer by its length.
        FrameClient http(httpPort());
        EXPECT_TRUE(http.sendRaw("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        return readReply(http.fd());
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};

TEST_F(PlayServerHttp, RequestsThatAreTooLargeOrNotGetsAreAnsweredWithAnError)
{
    start();
    struct Case {
        std::string request;
        const char* status;
        bool closes;
    };
    // The first request has no line end at all, so the limit must act before a head is complete.
    // The path /update/../update/csv/define.csv would lead back to an update file if it were
    // resolved; 404 shows that it is not. A wrong method or path keeps the connection, while an
    // oversized or unreadable head ends it.
    const Case cases[] = {
        {"GET /update/" + std::string(9000, 'a'), "431", true},
        {"POST /update/time.csv HTTP/1.1\r\nHost: x\r\n\r\n", "405", false},
        {"GET /update/../play.db HTTP/1.1\r\n\r\n", "404", false},
        {"GET /update/%2e%2e/play.db HTTP/1.1\r\n\r\n", "404", false},
        {"GET /update/../update/csv/define.csv HTTP/1.1\r\n\r\n", "404", false},
        {"GET /play.db HTTP/1.1\r\n\r\n", "404", false},
        {"GET /update/time.csv HTTP/1.0\r\n\r\n", "200", true},
        {"GET /update/time.csv HTTP/1.1\r\nConnection: close\r\n\r\n", "200", true},
        {"GARBAGE\r\n\r\n", "400", true},
    };
    for (const Case& c : cases) {
        FrameClient http(httpPort());
        ASSERT_TRUE(http.sendRaw(c.request));
        const Reply r = readReply(http.fd());
        EXPECT_EQ(r.status, c.status) << c.request.substr(0, 40);
        if (c.closes) {
            EXPECT_TRUE(http.closedByServer()) << c.request.substr(0, 40);
        } else {
            // The connection stays for the next request.
            ASSERT_TRUE(http.sendRaw("GET /update/time.csv HTTP/1.1\r\n\r\n"));
            EXPECT_EQ(readReply(http.fd()).status, "200") << c.request.substr(0, 40);
        }
    }
    expectGameAnswers();
}

TEST_F(PlayServerHttp, TheHeadLimitHoldsHoweverTheBytesArrive)
{
    start();
    struct Case {
        size_t size;
        const char* status;
    };
    // 8192 is the largest head accepted and 8193 the smallest refused, the closing blank line
    // included.
    const Case cases[] = {{8192, "200"}, {8193, "431"}, {9000, "431"}, {256 * 1024, "431"}};
    for (const Case& c : cases) {
        // 0 stands for the whole head in one send. In pieces of 700 a head of 8192 bytes takes 12
        // sends, the last of 492 bytes.
        for (size_t piece : {size_t(0), size_t(700)}) {
            FrameClient http(httpPort());
            const std::string head = headOfSize("/update/time.csv", c.size);
            if (piece == 0) {
                // The result is not checked, because the server may refuse and close before the
                // last byte is sent.
                http.sendRaw(head);
            } else {
                sendInPieces(http.fd(), head, piece);
            }
            // The 431 has to reach a client that is still sending. A socket closed with unread
            // input resets the connection, and a reset can discard an answer already on its way.
            EXPECT_EQ(readReply(http.fd()).status, c.status) << c.size << " bytes in pieces of " << piece;
        }
    }
}

TEST_F(PlayServerHttp, PipelinedRequestsOnOneConnectionAreAnsweredInTurn)
{
    start();
    FrameClient http(httpPort());
    // Three requests in one send, so the server gets the later ones while it still has the first
    // to answer.
    ASSERT_TRUE(http.sendRaw("GET /update/time.csv HTTP/1.1\r\n\r\nGET /update/md5.csv HTTP/1.1\r\n\r\n"
                             "HEAD /update/time.csv HTTP/1.1\r\nConnection: close\r\n\r\n"));
    const Reply time = readReply(http.fd());
    const Reply list = readReply(http.fd());
    EXPECT_EQ(time.status, "200");
    EXPECT_EQ(list.status, "200");
    // The entry for time.csv shows that the second answer is the list and the order was kept.
    EXPECT_NE(list.body.find("|/time.csv"), std::string::npos);
    std::string head;
    // readReply does not fit here: a HEAD answer announces a length but sends no body, and
    // readReply would wait for it.
    while (head.find("\r\n\r\n") == std::string::npos) {
        const std::string byte = readExactly(http.fd(), 1, 5s);
        if (byte.empty()) break;
        head += byte;
    }
    EXPECT_EQ(head.substr(9, 3), "200") << "HEAD: the head alone";
    EXPECT_NE(head.find("Content-Length: " + std::to_string(time.body.size())), std::string::npos);
    EXPECT_TRUE(http.closedByServer());
}

TEST_F(PlayServerHttp, AHeadNotWholeInTimeIsClosedEvenWhileItDrips)
{
    start();
    LogCapture log;
    FrameClient slow(httpPort());
    ASSERT_TRUE(slow.sendRaw("GET /update/time.csv HTTP/1.1\r\n"));
    // The clock may move only once the server holds the connection; otherwise its time would begin
    // after the advance.
    ASSERT_TRUE(waitUntil([&] { return openHttp() == 1; })) << "held from time 0";
    server->advance(4s);
    ASSERT_TRUE(slow.sendRaw("Host: 127.0.0.1\r\n"));
    ASSERT_TRUE(slow.sendRaw("\r\n"));
    EXPECT_EQ(readReply(slow.fd()).status, "200") << "whole within the time";

    FrameClient dripping(httpPort());
    ASSERT_TRUE(dripping.sendRaw("GET /upd"));
    // The answered connection is still open, so the new one makes two.
    ASSERT_TRUE(waitUntil([&] { return openHttp() == 2; }));
    // The head grows by a byte each second and is 6 seconds old at the end. A limit that began
    // anew with every byte would not run out here, so it has to count from the start of the head.
    for (int second = 0; second < 6; ++second) {
        server->advance(1s);
        dripping.sendRaw("a");
    }
    EXPECT_TRUE(dripping.closedByServer()) << "a byte a second does not keep a head open";
    EXPECT_TRUE(waitUntil([&] { return log.contains("request head not whole in time"); }));
    EXPECT_EQ(get("/update/time.csv").status, "200");
}

TEST_F(PlayServerHttp, AFloodOnTheUpdatePortLocksNoPlayerOutOfLoggingIn)
{
    PlayServerSettings s = testServerSettings(data.path());
    // Fewer places than the flood has connections. If those on the update port were counted here
    // too, the log-in below would find no room.
    s.maxConnections = 16;
    s.http.maxConnections = 32;
    s.http.maxConnectionsPerAddress = 1000; // the whole budget, from one address
    start(s);
    LogCapture log;
    std::vector<std::unique_ptr<FrameClient>> flood;
    for (int i = 0; i < 100; ++i) {
        flood.push_back(std::make_unique<FrameClient>(httpPort()));
        // No blank line follows, so every connection the server accepts keeps its place while the
        // server waits for the rest of the head.
        flood.back()->sendRaw("GET /update/time.csv HTTP/1.1\r\n");
    }
    auto refused = [&] {
        int n = 0;
        for (auto& c : flood) n += peerClosedNow(c->fd()) ? 1 : 0;
        return n;
    };
    // 32 of the 100 connections fill the update port's own budget and the other 68 are closed. The
    // limit per address, 1000, plays no part.
    EXPECT_TRUE(waitUntil([&] { return refused() == 100 - 32; })) << refused();
    EXPECT_TRUE(log.contains("update server: connection refused"));

    FrameClient account(server->port(ServiceKind::Account));
    login::ProtocolServerPlayerRegister_50000 reg;
    reg.set_field1("floodtime");
    reg.set_field2("secret12");
    reg.set_field3("");
    ASSERT_TRUE(account.send(ID_ProtocolServerPlayerRegister_50000, reg));
    ReceivedFrame f;
    ASSERT_TRUE(account.nextWithId(ID_ProtocolServerPlayerRegisterAck_50001, &f));
    EXPECT_EQ(parseBody<login::ProtocolServerPlayerRegisterAck_50001>(f).field1(), 0);
    login::ProtocolServerPlayerLogin_50002 in;
    in.set_field1("floodtime");
    in.set_field2("secret12");
    ASSERT_TRUE(account.send(ID_ProtocolServerPlayerLogin_50002, in));
    EXPECT_TRUE(account.nextWithId(ID_ProtocolServerPlayerLoginAck_50003, &f)) << "logged in during the flood";
    expectGameAnswers();

    // The held heads run out of time and their places come back.
    server->advance(6s);
    // The clock stood still until now, so the 32 held heads run out together; with the 68 closed
    // earlier that makes 100.
    EXPECT_TRUE(waitUntil([&] { return refused() == 100; }));
    EXPECT_EQ(get("/update/time.csv").status, "200");
}

TEST_F(PlayServerHttp, OneAddressHoldsOnlyItsShareOfTheUpdatePort)
{
    PlayServerSettings s = testServerSettings(data.path());
    s.http.maxConnections = 32;
    s.http.maxConnectionsPerAddress = 4;
    start(s);
    LogCapture log;
    // Connections from a loopback address of their own, held open without a whole head.
    auto connectFrom = [&](const char* source) {
        // Connects from a chosen source address, since the limit is counted per address. The
        // caller owns the descriptor returned and closes it.
        const int fd = connectFromAddress(source, static_cast<uint16_t>(httpPort()));
        ::send(fd, "GET /update/time.csv HTTP/1.1\r\n", 31, MSG_NOSIGNAL);
        return fd;
    };
    std::vector<int> flood;
    for (int i = 0; i < 10; ++i) flood.push_back(connectFrom("127.0.0.2"));
    auto refused = [&] {
        int n = 0;
        for (int fd : flood) n += peerClosedNow(fd) ? 1 : 0;
        return n;
    };
    // 4 of the 10 are held and 6 closed. The budget of 32 is far from full, so the address's own
    // share is what refuses them.
    EXPECT_TRUE(waitUntil([&] { return refused() == 6; })) << refused();
    EXPECT_TRUE(log.contains("127.0.0.2 holds 4 connections already"));

    // Another address still has the rest of the budget.
    const int fd = connectFrom("127.0.0.3");
    // Completes the head that connectFrom began; the 11 bytes are one header line and the blank
    // line.
    ASSERT_TRUE(::send(fd, "Host: x\r\n\r\n", 11, MSG_NOSIGNAL) == 11);
    EXPECT_EQ(readReply(fd).status, "200");
    ::close(fd);

    // Places freed by the address come back to it.
    for (int f : flood) ::close(f);
    // The server must have noticed the closes before the address connects again, or the new
    // connection could still be counted against the old 4.
    EXPECT_TRUE(waitUntil([&] { return openHttp() == 0; }));
    const int again = connectFrom("127.0.0.2");
    ASSERT_TRUE(::send(again, "Host: x\r\n\r\n", 11, MSG_NOSIGNAL) == 11);
    EXPECT_EQ(readReply(again).status, "200");
    ::close(again);
}

TEST_F(PlayServerHttp, EveryPageTheTablesNameIsServedFromTheUpdatePort)
{
    start();
    std::ifstream define(std::string(QZ_RESOURCE_DIR) + "/data/csv/define.csv");
    // The tables name the default update port, while the pages are fetched below from the port
    // this server really has.
    const std::string base = "http://127.0.0.1:" + std::to_string(PlayServerSettings().updatePort);
    std::vector<std::string> named;
    for (std::string line; std::getline(define, line);) {
        const size_t at = line.find("http://");
        if (at == std::string::npos) continue;
        // The address runs to the next comma. Without one the length becomes very large and substr
        // stops at the end of the line.
        const std::string address = line.substr(at, line.find(',', at) - at);
        ASSERT_EQ(address.compare(0, base.size(), base), 0) << address << ": the play server's update port";
        // What is left after the base is the path: "/notice.html" from an address ending so.
        named.push_back(address.substr(base.size()));
    }
    // Without this count the loop below would pass if no address had been found.
    ASSERT_EQ(named.size(), 3u) << "bulletin board, notice and service";
    for (const std::string& path : named) {
        const Reply page = get(path);
        EXPECT_EQ(page.status, "200") << path;
        EXPECT_NE(page.head.find("Content-Type: text/html; charset=utf-8"), std::string::npos) << path;
        EXPECT_NE(page.body.find("<title>"), std::string::npos) << path;
        EXPECT_EQ(get("/update" + path).status, "404") << "pages are not update files: " << path;
    }
}

// The town's web view fetches and reads each page from the update port: a title and lines of
// text for the window, on a machine without a browser.
TEST_F(PlayServerHttp, TheGamesWebViewReadsEveryPageAsTitleAndText)
{
    start();
    // The web view fetches by full address, so the test server's own port is put in place of the
    // one in the tables.
    for (const char* path : {"/notice.html", "/bbs.html", "/service.html"}) {
        const std::string url = "http://127.0.0.1:" + std::to_string(httpPort()) + path;
        const WebPageFetcher::Result fetched = WebPageFetcher::fetch(url, WebPageFetcher::Limits());
        ASSERT_TRUE(fetched.ok) << path << ": " << fetched.error;
        WebPageReader::Page page;
        std::string error;
        ASSERT_TRUE(WebPageReader::read(fetched.body, &page, &error)) << path << ": " << error;
        EXPECT_FALSE(page.title.empty()) << path;
        EXPECT_GE(page.blocks.size(), 3u) << path << ": headings and paragraphs";
    }
}

TEST(UpdateHttpService, AFileOfTwentyMegabytesDownloadsWholeAndInPart)
{
    TempFolder bundleRoot;
    ::mkdir((bundleRoot.path() + "data").c_str(), 0700);
    ::mkdir((bundleRoot.path() + "data/csv").c_str(), 0700);
    ::mkdir((bundleRoot.path() + "data/map").c_str(), 0700);
    std::string big(20 << 20, '\0');
    // A fixed start value gives the same bytes on every run, and unsigned overflow wraps by
    // definition. The content varies along the file, so a part sent twice, left out or shifted
    // shows in the comparison.
    uint32_t state = 99;
    for (char& ch : big) {
        state = state * 1103515245u + 12345u;
        ch = static_cast<char>(state >> 16);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before build reads it.
    std::ofstream(bundleRoot.path() + "data/csv/big.csv", std::ios::binary) << big;
    TempFolder served;
    UpdateBundle bundle;
    std::string error;
    ASSERT_TRUE(bundle.build(bundleRoot.path() + "data", served.path() + "update", &error)) << error;
    // The service takes the bundle over; it is not used here again.
    UpdateHttpService http(std::move(bundle), HttpLimits());
    // Port 0 lets the system pick a free port, which http.port() then tells.
    ASSERT_TRUE(http.start("127.0.0.1", 0, &error)) << error;

    for (const char* how : {"whole", "ranged"}) {
        FrameClient client(http.port());
        const bool ranged = std::string(how) == "ranged";
        ASSERT_TRUE(client.sendRaw(std::string("GET /update/csv/big.csv HTTP/1.1\r\n") +
                                   (ranged ? "Range: bytes=10485760-\r\n" : "") + "\r\n"));
        const Reply r = readReply(client.fd(), 60s);
        EXPECT_EQ(r.status, ranged ? "206" : "200") << how;
        // 10485760 is 10 << 20, half of the 20971520 bytes. The ranged answer is the second half,
        // from that offset to the end.
        ASSERT_EQ(r.body.size(), big.size() - (ranged ? 10u << 20 : 0u)) << how;
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data.
        EXPECT_TRUE(r.body == big.substr(ranged ? 10u << 20 : 0u)) << how;
    }
}
} // namespace
