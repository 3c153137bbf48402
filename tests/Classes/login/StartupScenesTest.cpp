// The start-up road: the update-server choice (screen 7) and the resource update (screen 8)
// against a scripted update server, through to the login screen, as a player sees it.
#include <gtest/gtest.h>

#include <set>

#include "AppDelegate.h"
#include "StartupTestKit.h"
#include "login/NetowrkSelectLayer.h"
#include "shell/ActionProcessSprite.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/LocalizedText.h"

// Drives the start-up screens frame by frame against scripted HTTP replies and checks the labels
// shown, the paths requested and the files written. A full run enters by openUpdateScreen or by
// the program's own launch, then runToLogin hands what the update screen shows to Seen until the
// login screen runs. Files under writable stay between two runs of one test, which is what makes a
// second start differ from a first. The server's request list also goes on growing, so newRequests
// is called between runs to leave only the later run's paths. The tests of the choice screen put
// in their own rows and run its scene directly.
USING_NS_CC;

namespace {
// What the update screen showed, frame by frame, until the login screen took over.
struct Seen {
    std::vector<std::string> statuses; // each text once, in the order first shown
    std::vector<int> percents;         // each value once, in the order first shown
    bool reachedLogin = false;
    // The hero sheets' textures were loaded when the switch to the login was asked for (the
    // loading screen drops every sprite frame, and the scene's end what nothing uses).
    bool sheetsAtSwitch = false;

    // Called once per frame with a live update screen. A value is dropped only when it equals the
    // one noted just before, so a percent that fell back, say 50 then 25, would leave an extra
    // entry and break the exact lists the tests compare with.
    void note(StratGameLayer* screen)
    {
        const std::string& status = screen->getStatusLabel()->getString();
        if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
        const std::string& percent = screen->getPercentLabel()->getString();
        // The percent label is empty until there is progress to show, and std::stoi would throw on
        // an empty text. On "25%" it reads 25 and stops at the sign.
        if (!percent.empty()) {
            EXPECT_EQ(percent.back(), '%');
            const int value = std::stoi(percent);
            if (percents.empty() || percents.back() != value) percents.push_back(value);
        }
    }
    // Compares the whole text, so "资源更新中." does not match "资源更新中..".
    bool saw(const std::string& status) const
    {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
};

// A header and one row under the key that getLocalizedText is asked for later, so finding this
// text shows that the downloaded table was read.
const std::string kLanguage = "id,key,text\n1,ConnectionFailed,网络不通，请稍后再试,\n";
} // namespace

class StartupScenes : public StartupTest {
protected:
    // Frames until the login screen runs, noting what the update screen shows on the way.
    Seen runToLogin(int maxFrames = 3000)
    {
        Seen seen;
        // The condition does the noting as well as the waiting: the update screen is looked at
        // before the check for the login ends the run. If maxFrames pass first, reachedLogin stays
        // false and the caller's assertion prints the log.
        seen.reachedLogin = stepUntil([&] {
            if (StratGameLayer* s = updateScreen()) {
                seen.note(s);
                TextureCache* textures = TextureCache::getInstance();
                // Written again on each frame with a pending switch, so the last such frame
                // decides. getTextureForKey only looks in the cache and gives null for a sheet
                // that is not loaded.
                if (TransitionLoadingLayer::isSwitchPending())
                    seen.sheetsAtSwitch = textures->getTextureForKey("data/res/resources/IronmaulResourcesData.png") &&
                                          textures->getTextureForKey("data/res/resources/IronmaulResourcesbk.png");
            }
            return SceneRegistry::runningScreen() == kScreenLogin;
        }, maxFrames);
        return seen;
    }
    // Through the loading screen into the update screen.
    StratGameLayer* openUpdateScreen()
    {
        TransitionLoadingLayer::switchTo(kScreenResourceUpdate);
        // Stops on the first frame that has the update screen, so a caller can still check its
        // opening texts. After 200 frames without it the result is null.
        stepUntil([] { return updateScreen() != nullptr; }, 200);
        return updateScreen();
    }
};

TEST_F(StartupScenes, AFirstStartFromTheProgramsStartDownloadsEverythingThenReachesTheLogin)
{
    const std::string icon(300, 'x');
    serveFiles({{"/csv/language.csv", kLanguage}, {"/csv/name.csv", "星,海豚,\n"}, {"/res/icon/new.png", icon}}, "v1");
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    step();
    ASSERT_EQ(SceneRegistry::runningScreen(), kScreenServerSelection);
    ASSERT_EQ(tables().GetServerDataInfoCount(), 1) << "the sample list has one update server";

    // One row: the update starts by itself after two seconds.
    step(118);
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());
    step(3);
    // Either state counts as a switch under way: still pending, or already between screens, where
    // runningScreen gives -1.
    ASSERT_TRUE(TransitionLoadingLayer::isSwitchPending() || SceneRegistry::runningScreen() == -1);
    ASSERT_TRUE(stepUntil([&] { return updateScreen() != nullptr; }, 200));
    EXPECT_EQ(updateScreen()->getStatusLabel()->getString(), "检查更新中...");
    EXPECT_EQ(updateScreen()->getPercentLabel()->getString(), "");
    EXPECT_STREQ(accountServerHost, "127.0.0.1") << "the chosen row names the account server";
    EXPECT_EQ(accountServerPort.load(), 7100);

    Seen seen = runToLogin();
    ASSERT_TRUE(seen.reachedLogin) << log.text();
    // The time list is asked for twice: first to compare it with the local one, and at the end as
    // an ordinary entry of the md5 list, where "/time.csv" sorts after "/csv" and "/res".
    EXPECT_EQ(server.getPaths(), (std::vector<std::string>{"/update/time.csv", "/update/md5.csv",
                                                           "/update/csv/language.csv", "/update/csv/name.csv",
                                                           "/update/res/icon/new.png", "/update/time.csv"}));
    // Three served files and time.csv make four downloads, so each one adds 100 / 4 = 25.
    EXPECT_EQ(seen.percents, (std::vector<int>{0, 25, 50, 75, 100})) << "one step per file, never past 100";
    EXPECT_TRUE(seen.saw("资源更新完成"));
    EXPECT_EQ(updatetest::readFile(writable + "data/res/icon/new.png"), icon);
    EXPECT_EQ(updatetest::readFile(writable + "data/time.csv"), "v1");
    // The tables were loaded again from the downloaded files, and the sheets from the bundle.
    EXPECT_EQ(getLocalizedText("ConnectionFailed"), "网络不通，请稍后再试");
    EXPECT_TRUE(seen.sheetsAtSwitch);

    // The second start finds equal time lists: nothing else is asked for, the local list stays.
    const std::string localList = updatetest::readFile(writable + "data/md5.csv");
    // Called only to move the mark past the first start's six requests; the result is not needed.
    newRequests();
    StratGameLayer* again = openUpdateScreen();
    ASSERT_TRUE(again);
    seen = runToLogin();
    ASSERT_TRUE(seen.reachedLogin) << log.text();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"/update/time.csv"}));
    EXPECT_FALSE(seen.saw("资源更新完成"));
    // The loop also passes when no percent was shown at all; what it rules out is progress above
    // 0.
    for (int p : seen.percents) EXPECT_EQ(p, 0);
    EXPECT_EQ(updatetest::readFile(writable + "data/md5.csv"), localList);
    EXPECT_TRUE(seen.sheetsAtSwitch) << "sheets loaded again";
    EXPECT_EQ(getLocalizedText("ConnectionFailed"), "网络不通，请稍后再试");
}

TEST_F(StartupScenes, AStartWithOneChangedFileFetchesOnlyThatFile)
{
    const std::map<std::string, std::string> files = {{"/csv/name.csv", "星,海豚,\n"}, {"/res/icon/a.png", "aaaa"}};
    serveFiles(files, "v1");
    openUpdateScreen();
    ASSERT_TRUE(runToLogin().reachedLogin) << log.text();
    newRequests();

    // Replaces the replies at the same paths. a.png keeps its bytes and so its md5, while name.csv
    // and time.csv change: two downloads, hence the steps 0, 50, 100 below.
    serveFiles({{"/csv/name.csv", "月,灯塔守,\n"}, {"/res/icon/a.png", "aaaa"}}, "v2");
    openUpdateScreen();
    Seen seen = runToLogin();
    ASSERT_TRUE(seen.reachedLogin) << log.text();
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"/update/time.csv", "/update/md5.csv", "/update/csv/name.csv",
                                                       "/update/time.csv"}));
    EXPECT_EQ(seen.percents, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(updatetest::readFile(writable + "data/csv/name.csv"), "月,灯塔守,\n");
    EXPECT_EQ(updatetest::readFile(writable + "data/time.csv"), "v2");
}

TEST_F(StartupScenes, AServerFailingInTheMiddleIsShownLoggedWithWhyAndTheRetryCompletes)
{
    serveFiles({{"/csv/name.csv", "星,海豚,\n"}, {"/res/icon/b.png", "0123456789"}}, "v1");
    // The reply announces ten body bytes but the connection ends after four, which gives the "4 of
    // 10" looked for in the log.
    ScriptedHttpServer::Reply cut(200, "0123456789");
    cut.bodyBytesSent = 4;
    server.onGet("/update/res/icon/b.png", cut);

    StratGameLayer* screen = openUpdateScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(stepUntil([&] { return screen->getRetryButton() != nullptr; })) << log.text();
    EXPECT_EQ(screen->getStatusLabel()->getString(), "资源更新失败");
    ASSERT_TRUE(screen->getFailureLabel());
    // The player reads the status in the game's words; the technical reason goes to the log.
    EXPECT_EQ(screen->getFailureLabel()->getString(), "");
    EXPECT_NE(log.text().find("connection closed after 4 of 10 body bytes"), std::string::npos) << log.text();
    const std::string percent = screen->getPercentLabel()->getString();
    // The failure stays on screen: no switch, no busy text over it.
    step(120);
    EXPECT_EQ(updateScreen(), screen);
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());
    EXPECT_EQ(screen->getStatusLabel()->getString(), "资源更新失败");
    EXPECT_EQ(screen->getPercentLabel()->getString(), percent);
    // A recorded time list equal to the server's would make the next start skip the download, as
    // the second start in the first test does, and the missing file would never be fetched.
    EXPECT_FALSE(updatetest::exists(writable + "data/time.csv")) << "nothing recorded as current";
    EXPECT_FALSE(updatetest::exists(writable + "data/md5.csv"));

    // The whole body now replaces the cut one. The requests of the failed run are then dropped, so
    // the list checked below is the retry's alone.
    server.onGet("/update/res/icon/b.png", {200, "0123456789"});
    newRequests();
    tapAt(centreOf(screen->getRetryButton()));
    EXPECT_EQ(screen->getRetryButton(), nullptr);
    EXPECT_EQ(screen->getFailureLabel(), nullptr);
    EXPECT_EQ(screen->getStatusLabel()->getString(), "检查更新中...");
    Seen seen = runToLogin();
    ASSERT_TRUE(seen.reachedLogin) << log.text();
    // The retry begins again at the time list and asks for name.csv too, since no md5 list was
    // saved to mark it as current.
    EXPECT_EQ(newRequests(), (std::vector<std::string>{"/update/time.csv", "/update/md5.csv", "/update/csv/name.csv",
                                                       "/update/res/icon/b.png", "/update/time.csv"}));
    EXPECT_EQ(seen.percents.back(), 100);
    // Progress has to start afresh on the retry: with three downloads, one carried over from the
    // failed run would give 4 / 3, about 133 percent.
    for (int p : seen.percents) EXPECT_LE(p, 100);
    EXPECT_EQ(updatetest::readFile(writable + "data/res/icon/b.png"), "0123456789");
    EXPECT_EQ(updatetest::readFile(writable + "data/time.csv"), "v1");
}

TEST_F(StartupScenes, AnUnreachableUpdateServerIsAFailureSaidInTheGamesWords)
{
    UpdateSettings settings;
    // Nothing listens on this port, so the connection itself fails, and the failure label has a
    // text here, unlike after the cut download.
    settings.port = updatetest::closedLoopbackPort();
    StratGameLayer::setUpdateSettings(settings);
    StratGameLayer* screen = openUpdateScreen();
    ASSERT_TRUE(screen);
    // Checked without another step, so the failure must already be shown on the frame where
    // openUpdateScreen finds the screen.
    ASSERT_TRUE(screen->getRetryButton());
    EXPECT_EQ(screen->getFailureLabel()->getString(), "连接升级服务器失败");
    EXPECT_EQ(screen->getPercentLabel()->getString(), "");
}

TEST_F(StartupScenes, TheStatusTextCyclesEveryHalfSecondWhileTheUpdateRuns)
{
    ScriptedHttpServer::Reply silent;
    // Without an answer the update neither ends nor fails, so the busy text is free to cycle.
    silent.mode = ScriptedHttpServer::Mode::NeverAnswer;
    server.onGet("/update/time.csv", silent);
    // Driven by hand, so every call is one counted frame.
    StratGameLayer* screen = StratGameLayer::create();
    ASSERT_TRUE(screen);
    std::vector<std::string> texts;
    for (int frame = 1; frame <= 91; ++frame) {
        screen->update(1.0f / 60);
        texts.push_back(screen->getStatusLabel()->getString());
    }
    // texts[n] is the text after call n + 1. texts[28] is call 29, just under half a second;
    // texts[29] is call 30, 30 / 60 = 0.5 s, where the first change falls. The next ones come at
    // calls 60 and 90.
    EXPECT_EQ(texts[0], "检查更新中...");
    EXPECT_EQ(texts[28], "检查更新中...");
    EXPECT_EQ(texts[29], "资源更新中.");
    EXPECT_EQ(texts[58], "资源更新中.");
    EXPECT_EQ(texts[59], "资源更新中..");
    EXPECT_EQ(texts[89], "资源更新中...");
    EXPECT_EQ(screen->getPercentLabel()->getString(), "") << "no response head yet";
    // The picture the random number chose: 3 mod 5.
    ASSERT_TRUE(screen->getBackground());
    EXPECT_NE(screen->getBackground()->getTexture()->getPath().find("resource_loading_3.png"), std::string::npos);
}

// --- the update-server choice ------------------------------------------------------------------

TEST_F(StartupScenes, SeveralUpdateServersAreListedAndTheTappedOneIsUsed)
{
    useDownloadList("4,11,127.0.0.1,7101,North,http://127.0.0.1/update,\n"
                    "6,12,127.0.0.2,7102,South,http://127.0.0.1/update,\n"
                    "9,13,127.0.0.3,7103,East,http://127.0.0.1/update,\n");
    // Left-over values on purpose: the screen has to reset selectedServerId to 0 but leave
    // chosenUpdateServerId at 4 until a tap.
    selectedServerId = 3;
    chosenUpdateServerId = 4;
    HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenServerSelection));
    auto* screen = dynamic_cast<NetowrkSelectLayer*>(runningScene()->getChildren().at(0));
    ASSERT_TRUE(screen);
    EXPECT_EQ(selectedServerId, 0);
    EXPECT_EQ(runningScene()->getChildByTag(kTagEventLayer), nullptr) << "no network on this screen";

    CellListCtronller* list = screen->getRowList();
    ASSERT_EQ(list->getItemCount(), 3u);
    const char* names[] = {"North", "South", "East"};
    const char* numbers[] = {"11", "12", "13"};
    for (size_t i = 0; i < 3; ++i) {
        std::vector<std::string> texts;
        // Labels are gathered in child order, so the number must have been added before the name:
        // the second row gives "12", "South".
        for (Node* child : list->getItem(i)->node->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
        EXPECT_EQ(texts, (std::vector<std::string>{numbers[i], names[i]})) << i;
        EXPECT_EQ(list->getItem(i)->text2, "label:" + std::to_string(i));
    }
    // More than the 120 frames after which a lone row starts by itself.
    step(200);
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending()) << "several rows wait for a tap";
    EXPECT_EQ(chosenUpdateServerId, 4) << "kept until a button is tapped";

    // The second row's button.
    Menu* menu = nullptr;
    for (Node* child : list->getItem(1)->node->getChildren())
        if (auto* m = dynamic_cast<Menu*>(child)) menu = m;
    ASSERT_TRUE(menu);
    tapAt(centreOf(menu->getChildren().at(0)));
    // The id column of the tapped row, not its index 1 or its number 12.
    EXPECT_EQ(chosenUpdateServerId, 6);
    EXPECT_TRUE(TransitionLoadingLayer::isSwitchPending());
    ASSERT_TRUE(stepUntil([&] { return updateScreen() != nullptr; }, 200));
    EXPECT_STREQ(accountServerHost, "127.0.0.2");
    EXPECT_EQ(accountServerPort.load(), 7102);
}

TEST_F(StartupScenes, WithoutUpdateServersTheFirstScreenWaits)
{
    // Only the header line is written, so the list has no rows. The 300 frames are five seconds,
    // well past the two-second start of a single row.
    useDownloadList("");
    HeadlessDirector::runScene(SceneRegistry::getInstance().createScene(kScreenServerSelection));
    step(300);
    EXPECT_EQ(SceneRegistry::runningScreen(), kScreenServerSelection);
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());
}
