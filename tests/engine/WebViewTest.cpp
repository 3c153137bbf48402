// The web view panel: deferred loading with its callbacks, and what a click hands on.
// No test here ever starts a real browser: the opener is replaced, and the desktop opener is
// only called with addresses it refuses before starting anything.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "TempFolder.h"
#include "cocos2d.h"
#include "ui/CocosGUI.h"

USING_NS_CC;
using experimental::ui::WebView;

namespace {

class WebViewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        WebView::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        scene = HeadlessDirector::runScene(Scene::create());
        view = WebView::create();
        view->setContentSize(Size(586, 394));
        view->setPosition(Vec2(568, 300)); // spans x 275..861, y 103..497
        scene->addChild(view);
    }
    void TearDown() override
    {
        WebView::setUrlOpener(nullptr);
        EngineTest::TearDown();
    }
    void load(const std::string& url, bool allow = true)
    {
        events.clear();
        view->loadURL(url);
        // Callbacks set after loadURL, as the screens do, still hear this load.
        view->setOnShouldStartLoading([this, allow](WebView*, const std::string& u) {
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
    static void click(float x, float y) { HeadlessDirector::tap(1, x, 640 - y); }

    Scene* scene = nullptr;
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
    const LoadCase cases[] = {
        {"http://notice.example/board", true,
         {"should http://notice.example/board", "finish http://notice.example/board"}, "http://notice.example/board"},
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
    click(568, 300);
    click(100, 100); // outside the panel
    EXPECT_EQ(opened, std::vector<std::string>{"https://service.example/help?id=1"});

    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "http://a b.example/", "HTTP:evil"}) {
        load(url);
        click(568, 300);
    }
    EXPECT_EQ(opened.size(), 1u);
}

TEST(WebViewAddress, OnlyHttpAndHttpsAddressesAreOpenable)
{
    struct UrlCase {
        const char* url;
        bool openable;
    };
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
    const std::string script = folder.path() + "xdg-open";
    const std::string record = folder.path() + "opened.txt";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << record << ".part\" && mv \"" << record
            << ".part\" \"" << record << "\"\n";
    }
    ::chmod(script.c_str(), 0700);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (folder.path() + ":/usr/bin:/bin").c_str(), 1);

    const std::string url = "https://x.example/a?q=1;touch$(echo_pwned)&b='c'";
    const bool handedOn = WebView::openWithDesktop(url);
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(handedOn);

    // The opener runs detached; wait (bounded) for its record.
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        std::ifstream in(record);
        std::getline(in, got);
        if (got.empty()) ::usleep(10000);
    }
    EXPECT_EQ(got, "1|" + url);
}
