// The web view panel: deferred loading with its callbacks, the page fetched and shown as lines,
// and what a click hands on. No test here ever starts a real browser: the opener is replaced,
// and the desktop opener is only called with addresses it refuses before starting anything.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineTest.h"
#include "LogCapture.h"
#include "ScriptedHttpServer.h"
#include "TempFolder.h"
#include "cocos2d.h"
#include "extensions/ScrollView.h"
#include "ui/CocosGUI.h"
#include "ui/WebPageFetcher.h"

USING_NS_CC;
using experimental::ui::WebPageFetcher;
using experimental::ui::WebView;

namespace {

// Puts one web view into a running scene and records two things: the loading callbacks in events
// and the addresses handed to the opener in opened. Only events is cleared by load, so opened
// grows over a whole test and its size counts every hand-over so far.
class WebViewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The opener is static, shared by all views, and this one captures the fixture. It has to
        // be taken out again in TearDown, or it would point to a destroyed object.
        WebView::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        scene = HeadlessDirector::runScene(Scene::create());
        view = WebView::create();
        view->setContentSize(Size(586, 394));
        // The position marks the middle of the panel: 568 less and plus 293 across, 300 less and
        // plus 197 upwards.
        view->setPosition(Vec2(568, 300)); // spans x 275..861, y 103..497
        scene->addChild(view);
    }
    void TearDown() override
    {
        WebView::setUrlOpener(nullptr);
        // The limits are static as well. Putting the defaults back keeps the short time limit of
        // one test out of the next.
        WebView::setFetchLimits(WebPageFetcher::Limits());
        EngineTest::TearDown();
    }
    // Starts a load and runs the one frame on which it begins. Afterwards a refused, failed or
    // https address has reported all it will, while an http page may still be on its way and needs
    // stepUntilLoaded.
    void load(const std::string& url, bool allow = true)
    {
        events.clear();
        view->loadURL(url);
        // Callbacks set after loadURL, as the screens do, still hear this load.
        view->setOnShouldStartLoading([this, allow](WebView*, const std::string& u) {
            // Recorded before the answer is given, so a refused load still leaves its "should"
            // entry.
            events.push_back("should " + u);
            return allow;
        });
        view->setOnDidFinishLoading([this](WebView*, const std::string& u) { events.push_back("finish " + u); });
        view->setOnDidFailLoading([this](WebView*, const std::string& u) { events.push_back("fail " + u); });
        HeadlessDirector::step(1);
    }
    std::string shownAddress() const
    {
        return static_cast<Label*>(view->getChildByName(WebView::ADDRESS_LABEL_NAME))->getString();
    }
    // Takes y upwards, as centreOf gives it, and turns it into the downward y of a tap: 300
    // becomes 340.
    static void click(float x, float y) { HeadlessDirector::tap(1, x, 640 - y); }
    // Frames until the fetch has ended (the fetch thread is bounded by its own time limit).
    void stepUntilLoaded()
    {
        HeadlessDirector::step(1);
        // A generous bound, so a fetch that never ends fails the test instead of hanging it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (view->isLoading() && std::chrono::steady_clock::now() < limit) {
            // The pause leaves time to the fetch thread, and the frame after it lets the view move
            // on before it is asked again.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            HeadlessDirector::step(1);
        }
        // A failed ASSERT leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_FALSE(view->isLoading());
    }
    std::vector<std::string> lineTexts() const
    {
        std::vector<std::string> out;
        for (Label* line : view->getPageLines()) out.push_back(line->getString());
        return out;
    }
    // The middle of a line in window coordinates (y up).
    Vec2 centreOf(Label* line) const
    {
        const Size size = line->getContentSize();
        // Converting through the line's parents includes the scroll offset, so the result changes
        // as the page scrolls and has to be asked for anew after a drag.
        return line->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    Scene* scene = nullptr;
    // Not owned: the scene keeps the view, so the pointer is set to null once the view has been
    // removed.
    WebView* view = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(WebViewTest, LoadingOnTheNextFrameTellsTheCallbacks)
{
    struct LoadCase {
        std::string url;
        bool allow;
        std::vector<std::string> expected;
        std::string shown;
    };
    // The https address finishes within the one frame, without a fetch. An ftp address passes the
    // "should" question and then fails, yet is still shown. A load refused by the callback ends
    // there, with neither finish nor fail.
    const LoadCase cases[] = {
        {"https://notice.example/board", true,
         {"should https://notice.example/board", "finish https://notice.example/board"}, "https://notice.example/board"},
        {"ftp://files.example/x", true, {"should ftp://files.example/x", "fail ftp://files.example/x"},
         "ftp://files.example/x"},
        {"", true, {"should ", "fail "}, ""},
        {"https://refused.example/", false, {"should https://refused.example/"}, ""},
    };
    for (const LoadCase& c : cases) {
        load(c.url, c.allow);
        EXPECT_EQ(events, c.expected) << c.url;
        EXPECT_EQ(shownAddress(), c.shown) << c.url;
    }
}

TEST_F(WebViewTest, AClickHandsOnlyWebAddressesToTheOpener)
{
    load("https://service.example/help?id=1");
    // The middle of the panel. An https page is not fetched, so there are no lines and the click
    // hands on the address itself.
    click(568, 300);
    click(100, 100); // outside the panel
    // The whole list is compared, so the click outside the panel must have added nothing.
    EXPECT_EQ(opened, std::vector<std::string>{"https://service.example/help?id=1"});

    // None of these is a web address with a host: two have other schemes, one has a blank in the
    // host and one lacks the two slashes.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://a b.example/", "HTTP:evil"}) {
        load(url);
        click(568, 300);
    }
    // Still the single entry from the first part of the test.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(WebViewTest, AnHttpPageIsFetchedAndShownAsScrolledLinesWhoseLinksOpenTheBrowser)
{
    ScriptedHttpServer server;
    // The title opens the page as its first heading too: it is shown once.
    std::string body = "<html><head><title>游戏公告</title></head><body><h1>游戏公告</h1><h2>资源更新</h2>"
                       "<p>每次登录前，游戏会先下载有变化的数据表。</p>"
                       "<p><a href=\"/service.html\">客服中心</a></p>";
    // Thirty more paragraphs make the page taller than the 394 units of the panel, so the last
    // line starts out of sight.
    for (int i = 0; i < 30; ++i) body += "<p>第 " + std::to_string(i) + " 段</p>";
    body += "</body></html>";
    server.onGet("/notice.html", {200, body, {{"Content-Type", "text/html; charset=utf-8"}}});
    const std::string url = server.baseUrl() + "/notice.html";

    load(url);
    EXPECT_EQ(events, std::vector<std::string>{"should " + url}); // nothing is finished before the page is there
    stepUntilLoaded();
    EXPECT_EQ(events, (std::vector<std::string>{"should " + url, "finish " + url}));
    // One load makes exactly one request.
    ASSERT_EQ(server.requests().size(), 1u);
    // Asks the server to close after its reply, which also marks the end of a body sent without a
    // length.
    EXPECT_EQ(server.requests()[0].header("Connection"), "close");

    const std::vector<std::string> lines = lineTexts();
    // The next check copies the first four lines and must not run past the end.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"游戏公告", "资源更新", "每次登录前，游戏会先下载有变化的数据表。", "客服中心"}));
    // Once the page is there, its lines take the place of the address.
    EXPECT_FALSE(view->getChildByName(WebView::ADDRESS_LABEL_NAME)->isVisible());

    // The page starts at its top, inside the panel; the last lines lie below it until scrolled.
    auto* page = static_cast<extension::ScrollView*>(view->getChildByName(WebView::PAGE_NAME));
    ASSERT_NE(page, nullptr);
    Label* title = view->getPageLines().front();
    Label* last = view->getPageLines().back();
    EXPECT_LT(centreOf(title).y, 497);
    // 497 is the panel's upper edge, so the title has to lie within 57 units below it.
    EXPECT_GT(centreOf(title).y, 440);
    // 103 is the panel's lower edge.
    EXPECT_LT(centreOf(last).y, 103);

    // A tap on the link line hands its whole address on; a tap on plain text hands nothing.
    Label* link = view->getPageLines()[3];
    // Taken before any scrolling and used again below as the point where the drag starts.
    const Vec2 at = centreOf(link);
    click(at.x, at.y);
    const Vec2 plain = centreOf(view->getPageLines()[2]);
    click(plain.x, plain.y);
    // The page wrote only "/service.html"; the opener gets it completed with the server's address.
    // The single entry also shows that the plain line handed on nothing.
    EXPECT_EQ(opened, std::vector<std::string>{server.baseUrl() + "/service.html"});

    // A drag scrolls the page and opens nothing, even when it starts on the link.
    const float before = centreOf(last).y;
    // The drag has a touch id of its own and starts on the link, the place where a tap would open
    // the browser.
    HeadlessDirector::touchBegan(2, at.x, 640 - at.y);
    for (int step = 1; step <= 10; ++step) {
        // Ten moves of 30 units, upwards in the window and therefore towards smaller view y, 300
        // in all.
        HeadlessDirector::touchMoved(2, at.x, 640 - (at.y + 30 * step));
        HeadlessDirector::step(1);
    }
    HeadlessDirector::touchEnded(2, at.x, 640 - (at.y + 300));
    // Lets any movement left after the release settle before the position is read.
    HeadlessDirector::step(30);
    // The bound is far below the 300 units dragged, so the check needs clear scrolling but not an
    // exact distance.
    EXPECT_GT(centreOf(last).y, before + 100);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(WebViewTest, APageThatCannotBeShownLogsWhyAndShowsItsAddress)
{
    ScriptedHttpServer server;
    ScriptedHttpServer::Reply silent;
    // The request is taken but gets no answer, so only the time limit can end the fetch.
    silent.mode = ScriptedHttpServer::Mode::NeverAnswer;
    server.onGet("/silent.html", silent);
    // The body is valid chunked coding, but a reply with a transfer coding is refused instead of
    // unpacked.
    server.onGet("/chunked.html", {200, "5\r\nhello\r\n0\r\n\r\n", {{"Transfer-Encoding", "chunked"}}});
    server.onGet("/empty.html", {200, "<html><body><img src=x></body></html>"});
    WebPageFetcher::Limits limits;
    // Keeps the silent case short. The limits are set before the first load, so they hold for
    // every case here.
    limits.timeLimitMs = 100;
    WebView::setFetchLimits(limits);

    struct FailCase {
        std::string path;
        std::string why;
    };
    // "/missing.html" was given no reply above, which is why the server answers 404.
    const FailCase cases[] = {
        {"/missing.html", "the server answered 404"},
        {"/silent.html", "the page did not arrive in time"},
        {"/chunked.html", "the reply is transfer-coded"},
        {"/empty.html", "the page holds no text"},
    };
    for (const FailCase& c : cases) {
        // A new capture for each case, so the count below covers this load alone.
        LogCapture log;
        const std::string url = server.baseUrl() + c.path;
        load(url);
        stepUntilLoaded();
        EXPECT_EQ(events, (std::vector<std::string>{"should " + url, "fail " + url})) << c.path;
        // Exactly once: a reason logged again on later frames would fail here.
        EXPECT_EQ(log.count("WebView: the page " + url + " cannot be shown (" + c.why + ")"), 1) << log.text();
        EXPECT_TRUE(view->getPageLines().empty()) << c.path;
        EXPECT_EQ(shownAddress(), url) << c.path;
        click(568, 300);
        // Earlier cases have left their addresses in the list, so only the newest entry is
        // compared.
        EXPECT_EQ(opened.back(), url) << "the panel still hands the address to the browser";
    }

    // A view that goes away while its page is on the way leaves the fetch to end alone.
    load(server.baseUrl() + "/silent.html");
    HeadlessDirector::step(1);
    // The server stays silent and the 100 ms have hardly begun, so the fetch is still running when
    // the view is taken away.
    EXPECT_TRUE(view->isLoading());
    view->removeFromParent();
    // The scene held the view, so the pointer must not be used after the removal.
    view = nullptr;
    // Runs a frame after the removal, where a use of the departed view would show.
    HeadlessDirector::step(1);
}

TEST(WebPageFetcher, OnlyAWholeUncodedOkReplyIsAPage)
{
    WebPageFetcher::Limits limits;
    // Small limits let short replies go past them: a declared length of 17 already fails before
    // any body byte has come, and so do 17 bytes sent without a length.
    limits.maxHeadBytes = 64;
    limits.maxBodyBytes = 16;
    using Parse = WebPageFetcher::Parse;
    struct ReplyCase {
        std::string bytes;
        // Whether the server has closed the connection. The same bytes can mean "wait for more"
        // while it is open and a finished or broken reply once it is closed.
        bool closed;
        Parse parse;
        // The body for Done, otherwise the error, which has to stay empty for NeedMore.
        std::string bodyOrError;
    };
    // With a length of 5, "hello, and more" gives just "hello", and "hel" is waited on while the
    // connection is open but counts as cut short once it closes. Without a length only the close
    // ends the body.
    const ReplyCase cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, Parse::Done, "hello"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello, and more", true, Parse::Done, "hello"},
        {"HTTP/1.1 200 OK\r\n\r\nuntil the close", true, Parse::Done, "until the close"},
        {"HTTP/1.1 200 OK\r\n\r\nuntil the close", false, Parse::NeedMore, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", false, Parse::NeedMore, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true, Parse::Failed, "the page was cut short"},
        {"HTTP/1.1 200 OK\r\nContent-Le", false, Parse::NeedMore, ""},
        {"HTTP/1.1 200 OK\r\nContent-Le", true, Parse::Failed, "the reply ends inside its head"},
        {"", true, Parse::Failed, "the server closed without a reply"},
        {"HTTP/1.1 301 Moved\r\nLocation: http://x/\r\n\r\n", false, Parse::Failed, "the server answered 301"},
        {"SSH-2.0-OpenSSH\r\n\r\n", false, Parse::Failed, "the reply is not HTTP/1"},
        {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, Parse::Failed, "the reply's length is not a number"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, Parse::Failed,
         "the reply names two lengths"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n", false, Parse::Failed, "the page is longer than 16 bytes"},
        {"HTTP/1.1 200 OK\r\n\r\n01234567890123456", false, Parse::Failed, "the page is longer than 16 bytes"},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n", false, Parse::Failed, "the reply is content-coded"},
        {"HTTP/1.1 200 OK\r\nX: " + std::string(70, 'x'), false, Parse::Failed, "the reply's head is longer than 64 bytes"},
    };
    for (const ReplyCase& c : cases) {
        // New strings for each case, so an error from an earlier reply cannot show up in this one.
        std::string body, error;
        const Parse got = WebPageFetcher::parseResponse(c.bytes, c.closed, limits, &body, &error);
        // Compared as int so that a failure prints plain numbers for the enum values.
        EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.parse)) << c.bytes;
        EXPECT_EQ(got == Parse::Done ? body : error, c.bodyOrError) << c.bytes;
    }
}

TEST(WebPageFetcher, OnlyPlainHttpAddressesAreSplitIntoARequest)
{
    struct UrlCase {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* target;
    };
    // A missing port becomes 80 and a missing path "/", so "?a=1#top" gives the target "/?a=1",
    // without the fragment, which is not sent to a server. Ports have to lie in 1 to 65535. A line
    // break in the target would end the request line early, so such an address is refused.
    const UrlCase cases[] = {
        {"http://127.0.0.1:8081/notice.html", true, "127.0.0.1", 8081, "/notice.html"},
        {"HTTP://Board.example", true, "Board.example", 80, "/"},
        {"http://x.example?a=1#top", true, "x.example", 80, "/?a=1"},
        {"https://x.example/", false, "", 0, ""},
        {"http://x.example:0/", false, "", 0, ""},
        {"http://x.example:65536/", false, "", 0, ""},
        {"http://user@x.example/", false, "", 0, ""},
        {"http://x.example/a b", false, "", 0, ""},
        {"http://x.example/a\r\nHost: evil", false, "", 0, ""},
        {"http:///path", false, "", 0, ""},
    };
    for (const UrlCase& c : cases) {
        std::string host, target;
        int port = 0;
        EXPECT_EQ(WebPageFetcher::splitUrl(c.url, &host, &port, &target), c.ok) << c.url;
        // For a refused address only the return value counts; what the outputs hold is not
        // checked.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_EQ(target, c.target) << c.url;
    }
}

TEST(WebViewAddress, OnlyHttpAndHttpsAddressesAreOpenable)
{
    struct UrlCase {
        const char* url;
        bool openable;
    };
    // The scheme may be in any case, but a host has to follow the two slashes. Blanks and line
    // breaks are refused wherever they stand, and so is a leading dash, which a command could read
    // as an option.
    const UrlCase cases[] = {
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c&d=e", true},
        {"https://", false},
        {"http:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-http://x", false},
        {"http://x/ --new-window", false},
        {"http://x/\n", false},
        {"mailto:a@b.c", false},
        {"", false},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(WebView::isOpenableURL(c.url), c.openable) << c.url;
        // Refused addresses never reach a process.
        if (!c.openable) { EXPECT_FALSE(WebView::openWithDesktop(c.url)) << c.url; }
    }
}

TEST(WebViewAddress, TheDesktopOpenerPassesTheAddressAsOneArgumentWithoutAShell)
{
    // A stand-in xdg-open first on PATH records what it was given.
    TempFolder folder;
    // The file name is appended directly, so path() has to end with a slash.
    const std::string script = folder.path() + "xdg-open";
    const std::string record = folder.path() + "opened.txt";
    {
        // The inner block closes the stream, so the script is complete and no longer open for
        // writing when it is run.
        std::ofstream out(script);
        // The script records the number of arguments and the first one. It writes to a ".part"
        // file and renames it, so the loop below never reads half a record.
        out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << record << ".part\" && mv \"" << record
            << ".part\" \"" << record << "\"\n";
    }
    ::chmod(script.c_str(), 0700);
    const char* oldPath = std::getenv("PATH");
    // Copied, because setenv may make the pointer from getenv invalid.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (folder.path() + ":/usr/bin:/bin").c_str(), 1);

    // Holds characters that a shell would act on: a semicolon, a command substitution, an
    // ampersand and quotes. They must arrive unchanged.
    const std::string url = "https://x.example/a?q=1;touch$(echo_pwned)&b='c'";
    const bool handedOn = WebView::openWithDesktop(url);
    ::setenv("PATH", savedPath.c_str(), 1);
    // Checked only after PATH has been put back, since a failed ASSERT leaves the test at once.
    ASSERT_TRUE(handedOn);

    // The opener runs detached; wait (bounded) for its record.
    std::string got;
    // At most 500 waits of 10 ms, about five seconds. The file is opened anew each time, and as
    // long as it is missing the line stays empty.
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, got);
        if (got.empty()) ::usleep(10000);
    }
    // The leading 1 is the argument count: the address came as one piece, with nothing before or
    // after it.
    EXPECT_EQ(got, "1|" + url);
}
