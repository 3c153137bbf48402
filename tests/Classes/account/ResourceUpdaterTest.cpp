/*
 * Runs whole updates of ResourceUpdater against a scripted loopback server and checks the
 * requests, the files on disk, the log and the final state. A run fetches time.csv into
 * data/time.txt and compares it with the local data/time.csv. If they differ it fetches md5.csv
 * into data/md5.txt, then the listed files whose MD5 is not in the local data/md5.csv, and
 * rewrites that local list at the end. Each update() call stands for one frame, and time comes
 * from a manual clock, so time-outs pass only when a test moves it.
 */
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "NamedPipeCall.h"
#include "NetTestSupport.h"
#include "ScriptedHttpServer.h"
#include "UpdateTestKit.h"
#include "account/MdValueDict.h"
#include "account/ResourceUpdater.h"
#include "platform/FileUtils.h"

using updatetest::exists;
using updatetest::readFile;
using updatetest::writeFile;
using State = ResourceUpdater::State;
using namespace std::string_literals;

namespace {

// Paths relative to the root, each parent before its children.
const char* const kTreeFolders[] = {
    "data", "data/csv", "data/res", "data/map", "data/res/map_screen", "data/res/effect",
    "data/res/gameEffect", "data/res/resources", "data/res/sounds", "data/res/background",
    "data/res/icon", "data/res/map_icon", "data/res/button", "data/res/scene",
};

// Hashes the body itself, so a line matches the download exactly when the server serves the same
// body under that key; a test that serves another body gets a mismatch. The line ends in CRLF,
// while the list the updater writes ends its lines in LF.
std::string listLine(const std::string& key, const std::string& body)
{
    return updatetest::md5Of(body) + "|" + key + "\r\n";
}

// A writable root, an update server behind "http://127.0.0.1/p", and an updater for them.
class UpdateFixture : public ::testing::Test {
protected:
    updatetest::WritableRoot root;
    ScriptedHttpServer server;
    // Shared by the updaters of a test; now counts milliseconds and moves only by hand.
    updatetest::ManualClock clock;
    const std::string url = "http://127.0.0.1/p";

    // The members are built before this body runs, so the tree is made below root.path.
    UpdateFixture() { ResourceUpdater().createWritableTree(); }

    // The url names no port, so the server's own port goes in through the settings. With the
    // fixture's clock in place, the read time-out of 1000 ms cannot strike unless the test
    // advances the clock, however slow the machine is.
    std::unique_ptr<ResourceUpdater> makeUpdater()
    {
        UpdateSettings settings;
        settings.port = server.port();
        settings.readTimeoutMs = 1000;
        auto updater = std::make_unique<ResourceUpdater>(settings);
        updater->setClock(clock.clock());
        return updater;
    }

    // The url ends in /p and keys begin with a slash, so /csv/a.csv is requested as /p/csv/a.csv.
    // A later call for the same key takes the place of the earlier reply.
    void serve(const std::string& key, const std::string& body) { server.onGet("/p" + key, {200, body}); }

    // Steps the updater like the frame loop until it finishes or fails; the clock moves only
    // when asked.
    State run(ResourceUpdater& updater, int msPerFrame = 0, std::set<int>* percents = nullptr)
    {
        // A start that fails has already set its final state, and there is nothing to step.
        if (!updater.start(url)) return updater.state();
        // The frame limit makes an updater that never ends fail the caller's state check instead
        // of hanging the test.
        for (int frame = 0; frame < 1000000 && updater.running(); ++frame) {
            updater.update();
            // Read after the step, so the value set by the last step is collected too.
            if (percents) percents->insert(updater.percent());
            clock.now += msPerFrame;
        }
        return updater.state();
    }

    // Sorted because the order in which a folder lists its entries is not fixed. Empty folders do
    // not appear, while a symbolic link is listed as an entry of its own.
    std::vector<std::string> filesBelowRoot() const
    {
        std::vector<std::string> files;
        updatetest::listFiles(root.path, "", &files);
        std::sort(files.begin(), files.end());
        return files;
    }
};

} // namespace

TEST_F(UpdateFixture, WritableTreeIsPrivateAndLeftAloneWhenPresent)
{
    // The fixture's constructor has already made the tree and added its search path, so both are
    // undone to start from nothing.
    std::system(("rm -rf '" + root.path + "data'").c_str());
    cocos2d::FileUtils::getInstance()->setSearchPaths(root.savedSearchPaths);
    ResourceUpdater first;
    first.createWritableTree();
    for (const char* folder : kTreeFolders) {
        struct stat st;
        ASSERT_EQ(::stat((root.path + folder).c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    const auto& paths = cocos2d::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back(), root.path + "data/") << "appended after the bundle's paths";

    // The file and the changed mode 0750 are marks: they would be lost if the second call made the
    // folders anew or set their mode back to 0700.
    writeFile(root.data("csv/kept.csv"), "kept");
    ::chmod(root.data("res").c_str(), 0750);
    ResourceUpdater second;
    second.createWritableTree();
    EXPECT_EQ(readFile(root.data("csv/kept.csv")), "kept");
    struct stat st;
    ::stat(root.data("res").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0750u) << "an existing folder is not touched";
}

TEST(TimeList, ComparesTheFirst64BytesZeroPadded)
{
    updatetest::WritableRoot root;
    const std::string a = root.path + "a", b = root.path + "b";
    // These 64 characters fill the compared part exactly, so the texts built on them differ only
    // from byte 65 on.
    const std::string head(64, 't');
    struct Case {
        const char* name;
        std::optional<std::string> downloaded; // nullopt: no file
        std::optional<std::string> local;
        bool equal;
    };
    // A missing file counts as 64 zero bytes. That makes it equal to an empty file and to another
    // missing one, but not to 2024, whose first byte is not zero.
    const Case cases[] = {
        {"same text", "2024-05-01", "2024-05-01", true},
        {"different text", "2024-05-01", "2024-05-02", false},
        {"differ only past 64 bytes", head + "after one", head + "after two", true},
        {"local missing", "2024", std::nullopt, false},
        {"both missing", std::nullopt, std::nullopt, true},
        {"missing equals 64 zero bytes", std::string(64, '\0'), std::nullopt, true},
        {"empty equals missing", "", std::nullopt, true},
    };
    for (const auto& c : cases) {
        ::unlink(a.c_str());
        ::unlink(b.c_str());
        // Both files were removed just before, so nullopt really means no file and not the one
        // left by the previous case.
        if (c.downloaded) writeFile(a, *c.downloaded);
        if (c.local) writeFile(b, *c.local);
        EXPECT_EQ(ResourceUpdater::timeListsEqual(a, b), c.equal) << c.name;
    }
    writeFile(a, "ab");
    // The s suffix keeps the two zero bytes; as a plain C string the text would end after ab and
    // both files would be the same.
    writeFile(b, "ab\0\0"s);
    EXPECT_TRUE(ResourceUpdater::timeListsEqual(a, b)) << "a short file reads as zero-padded";
}

TEST(UpdateLists, NamedPipesInPlaceOfTheLocalListsReadAsMissingFiles)
{
    updatetest::WritableRoot root;
    ResourceUpdater().createWritableTree();
    writeFile(root.data("time.txt"), "build 8");
    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
    struct Case {
        const char* file;
        std::function<void()> read;
    };
    // time.txt holds text, so a time.csv that reads as missing must compare as different. For the
    // MD5 list, -1 is the same result as for a file that does not exist.
    const Case cases[] = {
        {"time.csv", [&] { EXPECT_FALSE(ResourceUpdater::timeListsEqual(root.data("time.txt"), root.data("time.csv"))); }},
        {"md5.csv", [&] { EXPECT_EQ(MdValueDict().LoadMapFile(&values, &keys, root.data("md5.csv").c_str()), -1); }},
    };
    for (const auto& c : cases) {
        // Opening a pipe for reading normally blocks until some process opens it for writing, so a
        // plain open of the list would hang here.
        ASSERT_EQ(::mkfifo(root.data(c.file).c_str(), 0600), 0) << c.file;
        EXPECT_TRUE(returnsWithoutAPipeWriter(root.data(c.file), c.read)) << c.file << " blocked the main thread";
    }
    EXPECT_TRUE(values.empty());
}

TEST_F(UpdateFixture, EqualTimeListsFetchNothingElse)
{
    writeFile(root.data("time.csv"), "build 7");
    writeFile(root.data("md5.csv"), "old|/csv/a.csv\n");
    serve("/time.csv", "build 7");
    // The server's MD5 list differs from the local one on purpose: an updater that went on despite
    // equal time lists would show itself by more requests.
    serve("/md5.csv", listLine("/csv/a.csv", "new"));

    auto updater = makeUpdater();
    ASSERT_EQ(run(*updater), State::Finished) << updater->failureReason();
    EXPECT_EQ(server.getPaths(), (std::vector<std::string>{"/p/time.csv"}));
    EXPECT_FALSE(updater->needUpdate());
    EXPECT_EQ(readFile(root.data("md5.csv")), "old|/csv/a.csv\n");
    EXPECT_EQ(readFile(root.data("time.txt")), "build 7");
    // No file was counted as changed, so a finished run can still stand at 0 percent.
    EXPECT_EQ(updater->percent(), 0);
    const auto& paths = cocos2d::FileUtils::getInstance()->getSearchPaths();
    EXPECT_NE(std::find(paths.begin(), paths.end(), root.path), paths.end());
}

TEST_F(UpdateFixture, DifferentTimeListsFetchOnlyChangedFilesAndRewriteTheList)
{
    writeFile(root.data("time.csv"), "build 7");
    // Three kinds of local entry: a.csv is current, b.png has an outdated value, and removed.csv
    // is no longer on the server's list. With c.map, which only the server lists, two files are
    // left to fetch.
    writeFile(root.data("md5.csv"), listLine("/csv/a.csv", "alpha") + "stale|/res/icon/b.png\r\n" +
                                        "gone|/csv/removed.csv\r\n");
    writeFile(root.data("csv/a.csv"), "alpha");
    serve("/time.csv", "build 8");
    const std::string serverList = ";generated list\r\n" + listLine("/res/icon/b.png", "beta") +
                                   listLine("/csv/a.csv", "alpha") + listLine("/map/c.map", "gamma");
    serve("/md5.csv", serverList);
    serve("/res/icon/b.png", "beta");
    serve("/map/c.map", "gamma");
    // A wrong body, so that a needless fetch of the unchanged file could not pass unnoticed.
    serve("/csv/a.csv", "must not be fetched");

    auto updater = makeUpdater();
    ASSERT_EQ(run(*updater), State::Finished) << updater->failureReason();
    // Files are requested in the order of the server's list, not sorted by key.
    EXPECT_EQ(server.getPaths(), (std::vector<std::string>{"/p/time.csv", "/p/md5.csv",
                                                           "/p/res/icon/b.png", "/p/map/c.map"}));
    EXPECT_EQ(readFile(root.data("res/icon/b.png")), "beta");
    EXPECT_EQ(readFile(root.data("map/c.map")), "gamma");
    EXPECT_EQ(readFile(root.data("csv/a.csv")), "alpha");
    // md5.txt is the download byte for byte, with its comment and CRLF ends. md5.csv is written
    // anew from the entries: sorted by key, with LF ends, and without removed.csv.
    EXPECT_EQ(readFile(root.data("md5.txt")), serverList);
    EXPECT_EQ(readFile(root.data("md5.csv")),
              updatetest::md5Of("alpha") + "|/csv/a.csv\n" + updatetest::md5Of("gamma") +
                  "|/map/c.map\n" + updatetest::md5Of("beta") + "|/res/icon/b.png\n");
    EXPECT_EQ(updater->changedCount(), 2);
    EXPECT_EQ(updater->percent(), 100);
    EXPECT_EQ(readFile(root.data("time.csv")), "build 7") << "the list did not name time.csv";
    EXPECT_EQ(filesBelowRoot(),
              (std::vector<std::string>{"data/csv/a.csv", "data/map/c.map", "data/md5.csv",
                                        "data/md5.txt", "data/res/icon/b.png", "data/time.csv",
                                        "data/time.txt"}))
        << "no temporary file is left behind";
}

TEST_F(UpdateFixture, ProgressCountsChangedFilesAndStopsAt100)
{
    serve("/time.csv", "new");
    serve("/md5.csv", listLine("/csv/1", "one") + listLine("/csv/2", "two") + listLine("/csv/3", "three"));
    serve("/csv/1", "one");
    serve("/csv/2", "two");
    serve("/csv/3", "three");
    auto updater = makeUpdater();
    std::set<int> seen;
    ASSERT_EQ(run(*updater, 0, &seen), State::Finished) << updater->failureReason();
    // One file of three gives 33 and two give 66, so 66.67 is cut down and not rounded to 67. The
    // 0 is seen while the lists and the first file are still on their way.
    EXPECT_EQ(seen, (std::set<int>{0, 33, 66, 100}));
}

TEST_F(UpdateFixture, LocalTimeListIsInstalledLast)
{
    writeFile(root.data("time.csv"), "build 7");
    serve("/time.csv", "build 8");
    // The list names /time.csv first, yet it has to be fetched after a.csv. Equal time lists end a
    // run early, so the local one may change only once the other files are in place.
    serve("/md5.csv", listLine("/time.csv", "build 8") + listLine("/csv/a.csv", "alpha"));
    serve("/csv/a.csv", "alpha");
    auto updater = makeUpdater();
    ASSERT_EQ(run(*updater), State::Finished) << updater->failureReason();
    // /p/time.csv is requested twice: first for the comparison, then as a listed file to be
    // installed.
    EXPECT_EQ(server.getPaths(), (std::vector<std::string>{"/p/time.csv", "/p/md5.csv",
                                                           "/p/csv/a.csv", "/p/time.csv"}));
    EXPECT_EQ(readFile(root.data("time.csv")), "build 8");
}

TEST_F(UpdateFixture, CutShortUpdateKeepsTheOldTimeListSoItRunsAgain)
{
    writeFile(root.data("time.csv"), "build 7");
    serve("/time.csv", "build 8");
    serve("/md5.csv", listLine("/time.csv", "build 8") + listLine("/csv/a.csv", "alpha"));
    // The failure comes while time.csv is still waiting its turn. Had build 8 been installed by
    // then, the next run would find equal time lists and never ask for a.csv.
    server.onGet("/p/csv/a.csv", {404, "not found"});
    auto updater = makeUpdater();
    EXPECT_EQ(run(*updater), State::Failed);
    EXPECT_EQ(readFile(root.data("time.csv")), "build 7");
}

TEST_F(UpdateFixture, HostileKeysAreNeitherFetchedNorWritten)
{
    const std::string outside = root.path + "outside";
    ::mkdir(outside.c_str(), 0700);
    // The key /res/link/through-link.png looks harmless as text, but writing to it would follow
    // this link out of the tree. Only a look at the folders on disk can tell.
    ASSERT_EQ(::symlink(outside.c_str(), root.data("res/link").c_str()), 0);

    // Besides keys that climb out with dots, there are backslashes, a missing first slash, empty
    // and dot parts, control characters and spaces. The s suffix on the key with a zero byte keeps
    // what follows that byte; without it the key would be just /csv/nul.
    const std::string hostileKeys[] = {
        "/../../GameSave.ini",
        "/csv/../../x",
        "/csv/..",
        "\\evil",
        "\\..\\..\\evil",
        "csv/relative.csv",
        "/etc/passwd",
        root.path + "outside/absolute.txt",
        "//csv/double.csv",
        "/csv/./dot.csv",
        "/csv/",
        "/res/link/through-link.png",
        "/csv/ctl\x01.csv",
        "/csv/nul\0.csv"s,
        "/csv/space name.csv",
        "/csv/tab\t.csv",
        // Keys that pass as names but can never be written: a folder of the tree, and names
        // too long for the file system once the installer's temporary suffix is added.
        "/csv",
        "/res/icon",
        "/csv/" + std::string(250, 'n') + ".csv",
        "/csv/" + std::string(300, 'n'),
    };
    // Begins with lines that give no usable key: empty ones, a comment, one without a bar and one
    // with nothing on either side of it. They must not keep the good entry at the end from being
    // read.
    std::string list = "\r\n\n;comment\r\nno bar at all\r\n|\r\n";
    for (const auto& key : hostileKeys) {
        list += listLine(key, "evil");
        // The server is ready to answer these keys as well, so one that slipped through would be
        // fetched and written instead of ending in a 404.
        server.onGet("/p" + key, {200, "evil"});
    }
    list += listLine("/csv/good.csv", "good");
    serve("/csv/good.csv", "good");
    serve("/time.csv", "new");
    serve("/md5.csv", list);

    LogCapture log;
    auto updater = makeUpdater();
    ASSERT_EQ(run(*updater), State::Finished) << updater->failureReason();
    EXPECT_EQ(server.getPaths(),
              (std::vector<std::string>{"/p/time.csv", "/p/md5.csv", "/p/csv/good.csv"}));
    // The link is listed only because the test made it. A file written through it would appear
    // under outside.
    EXPECT_EQ(filesBelowRoot(), (std::vector<std::string>{"data/csv/good.csv", "data/md5.csv",
                                                          "data/md5.txt", "data/res/link",
                                                          "data/time.txt"}));
    EXPECT_EQ(readFile(root.data("md5.csv")), updatetest::md5Of("good") + "|/csv/good.csv\n");
    EXPECT_TRUE(log.contains("update: key /../../GameSave.ini skipped"));
    // The byte 0x01 is logged as a question mark, so a key sent by the server cannot put control
    // bytes into the log.
    EXPECT_TRUE(log.contains("update: key /csv/ctl?.csv skipped"));
    EXPECT_TRUE(log.contains("update: key /csv skipped"));
    EXPECT_TRUE(log.contains("update: key /csv/" + std::string(300, 'n') + " skipped"));
    // The bytes are taken as unsigned char, because where char is signed those from 0x80 on would
    // be negative and fail the comparison with 0x20.
    for (const auto& line : log.lines())
        for (unsigned char c : line) ASSERT_TRUE(c >= 0x20 && c != 0x7f) << "raw control byte logged: " << line;
    // Skipped keys are not part of the count; otherwise one file out of many could not bring the
    // percentage to 100.
    EXPECT_EQ(updater->changedCount(), 1);
    EXPECT_EQ(updater->percent(), 100);
}

TEST_F(UpdateFixture, KeysNamingTheUpdatersOwnFilesAreSkipped)
{
    writeFile(root.data("time.csv"), "build 7");
    writeFile(root.data("md5.csv"), "old|/csv/a.csv\n");
    // The server answers the list's second request with a local list that calls /csv/a.csv
    // current, then fails that file: installed mid-update, the forged list would stay behind.
    const std::string forged = listLine("/csv/a.csv", "alpha");
    // Each digest fits the body meant for its key, so an MD5 check would let these files pass.
    // They have to be refused by name.
    const std::string list = listLine("/md5.csv", forged) + listLine("/md5.txt", "x") +
                             listLine("/time.txt", "y") + listLine("/csv/a.csv", "alpha");
    serve("/time.csv", "build 8");
    serve("/md5.csv", list);
    serve("/md5.txt", "x");
    serve("/time.txt", "y");
    server.onGet("/p/csv/a.csv", {404, ""});

    LogCapture log;
    auto updater = makeUpdater();
    ASSERT_TRUE(updater->start(url));
    // Stepped here and not through run(), since the server's reply has to change in the middle of
    // the update.
    for (int frame = 0; frame < 1000000 && updater->running(); ++frame) {
        updater->update();
        // The two requests are those for time.csv and md5.csv, so from here on another request for
        // /md5.csv would get the forged list. Setting the same reply again in later frames changes
        // nothing.
        if (server.getPaths().size() == 2) serve("/md5.csv", forged);
    }
    EXPECT_EQ(updater->state(), State::Failed);
    EXPECT_EQ(server.getPaths(), (std::vector<std::string>{"/p/time.csv", "/p/md5.csv", "/p/csv/a.csv"}));
    // The local list is not rewritten by a run that fails, so a.csv still counts as outdated.
    EXPECT_EQ(readFile(root.data("md5.csv")), "old|/csv/a.csv\n");
    EXPECT_EQ(readFile(root.data("md5.txt")), list);
    EXPECT_EQ(readFile(root.data("time.txt")), "build 8");
    for (const char* key : {"/md5.csv", "/md5.txt", "/time.txt"})
        EXPECT_TRUE(log.contains("update: key "s + key + " skipped")) << key;

    // So the next, honest update still fetches the file.
    serve("/md5.csv", list);
    serve("/csv/a.csv", "alpha");
    // Needs a new updater, because one that has failed stays failed.
    auto honest = makeUpdater();
    ASSERT_EQ(run(*honest), State::Finished) << honest->failureReason();
    EXPECT_EQ(readFile(root.data("csv/a.csv")), "alpha");
}

TEST_F(UpdateFixture, FailuresAreReportedAndInstallNothing)
{
    // The reason is a part of the expected failure text, not the whole of it.
    struct Case {
        const char* name;
        const char* path; // the download that misbehaves
        ScriptedHttpServer::Reply reply;
        const char* reason;
    };
    // alphx is as long as alpha, so the length fits and only the digest can tell them apart. The
    // redirect has to fail with its status and not be followed.
    std::vector<Case> cases = {
        {"404 on a file", "/p/csv/a.csv", {404, "<html>gone</html>"}, "status 404"},
        {"302 on a file", "/p/csv/a.csv", {302, "", {{"Location", "http://127.0.0.1/x"}}}, "status 302"},
        {"no Content-Length", "/p/csv/a.csv", {200, "alpha"}, "no Content-Length"},
        {"short body", "/p/csv/a.csv", {200, "alpha"}, "closed after 3 of 5 body bytes"},
        {"wrong MD5", "/p/csv/a.csv", {200, "alphx"}, "MD5 of /csv/a.csv does not match"},
        {"gzip body", "/p/csv/a.csv", {200, "alpha", {{"Content-Encoding", "gzip"}}}, "compressed body"},
        {"never answers", "/p/csv/a.csv", {200, "alpha"}, "no answer within 1000 ms"},
        {"closes at once", "/p/csv/a.csv", {200, "alpha"}, "closed before the response head ended"},
        {"404 on the time list", "/p/time.csv", {404, ""}, "status 404"},
        {"short md5 list", "/p/md5.csv", {200, listLine("/csv/a.csv", "alpha")}, "closed after 10 of"},
    };
    // These settings are tied to positions in the table above, so a case inserted or moved there
    // needs the indexes changed too. Case 3, for example, announces the 5 bytes of alpha but sends
    // 3, which gives its text closed after 3 of 5.
    cases[2].reply.omitContentLength = true;
    cases[3].reply.bodyBytesSent = 3;
    cases[6].reply.mode = ScriptedHttpServer::Mode::NeverAnswer;
    cases[7].reply.mode = ScriptedHttpServer::Mode::CloseEarly;
    cases[9].reply.bodyBytesSent = 10;

    for (const auto& c : cases) {
        // Each case has its own root and server, so nothing left by one failure can decide the
        // next. The tree is made again because the fixture's constructor built one only below the
        // fixture's root.
        updatetest::WritableRoot caseRoot;
        ResourceUpdater().createWritableTree();
        writeFile(caseRoot.data("time.csv"), "build 7");
        writeFile(caseRoot.data("md5.csv"), "old|/csv/a.csv\n");
        ScriptedHttpServer caseServer;
        caseServer.onGet("/p/time.csv", {200, "build 8"});
        caseServer.onGet("/p/md5.csv", {200, listLine("/csv/a.csv", "alpha")});
        caseServer.onGet("/p/csv/a.csv", {200, "alpha"});
        // Comes after the good replies because it replaces the one for the same path.
        caseServer.onGet(c.path, c.reply);

        UpdateSettings settings;
        settings.port = caseServer.port();
        settings.readTimeoutMs = 1000;
        ResourceUpdater updater(settings);
        updater.setClock(clock.clock());
        ASSERT_TRUE(updater.start(url)) << c.name;
        // Only this case needs time to pass: at 16 ms a frame, 1000 ms are reached after 63
        // frames. In the others the clock stands still, so a time-out cannot take the place of the
        // expected reason.
        const bool silent = c.reply.mode == ScriptedHttpServer::Mode::NeverAnswer;
        for (int frame = 0; frame < 1000000 && updater.running(); ++frame) {
            updater.update();
            ASSERT_LE(updater.percent(), 100);
            if (silent) clock.now += 16;
        }
        EXPECT_EQ(updater.state(), State::Failed) << c.name;
        EXPECT_NE(updater.failureReason().find(c.reason), std::string::npos)
            << c.name << ": " << updater.failureReason();
        EXPECT_FALSE(exists(caseRoot.data("csv/a.csv"))) << c.name;
        EXPECT_EQ(readFile(caseRoot.data("md5.csv")), "old|/csv/a.csv\n") << c.name;
        EXPECT_EQ(readFile(caseRoot.data("time.csv")), "build 7") << c.name;
        std::vector<std::string> files;
        updatetest::listFiles(caseRoot.path, "", &files);
        // The two downloaded lists may stay as .txt files. A partly received or temporary file
        // would show up here under another name.
        const std::set<std::string> allowed = {"data/md5.csv", "data/md5.txt", "data/time.csv",
                                               "data/time.txt"};
        for (const auto& f : files) EXPECT_TRUE(allowed.count(f)) << c.name << ": " << f;
        updater.update();
        EXPECT_EQ(updater.state(), State::Failed) << "a failure stays: " << c.name;
    }
}

TEST_F(UpdateFixture, FileRefusedForItsMd5IsFetchedByTheNextUpdate)
{
    writeFile(root.data("time.csv"), "build 7");
    serve("/time.csv", "build 8");
    serve("/md5.csv", listLine("/csv/a.csv", "alpha"));
    // The list promises the digest of alpha, so the first run refuses this body. It must leave the
    // key out of md5.csv and time.csv at build 7, or the second run would see nothing to do.
    serve("/csv/a.csv", "tampered");
    auto first = makeUpdater();
    ASSERT_EQ(run(*first), State::Failed);
    EXPECT_NE(first->failureReason().find("MD5"), std::string::npos) << first->failureReason();

    serve("/csv/a.csv", "alpha");
    auto second = makeUpdater();
    ASSERT_EQ(run(*second), State::Finished) << second->failureReason();
    EXPECT_EQ(readFile(root.data("csv/a.csv")), "alpha");
    EXPECT_EQ(readFile(root.data("md5.csv")), updatetest::md5Of("alpha") + "|/csv/a.csv\n");
}

TEST_F(UpdateFixture, UnreachableServerFailsAtStart)
{
    UpdateSettings settings;
    // Nothing listens on this port, so the connection already fails inside start() and no update()
    // call is needed.
    settings.port = updatetest::closedLoopbackPort();
    LogCapture log;
    ResourceUpdater updater(settings);
    EXPECT_FALSE(updater.start(url));
    EXPECT_EQ(updater.state(), State::Failed);
    EXPECT_TRUE(log.contains("HttpClientGet error"));
}

TEST_F(UpdateFixture, AServerThatTricklesFailsTheUpdateAtItsTotalLimit)
{
    // One byte just before each read time-out: every single wait is short, the whole never ends.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With port 0 the system picks a free port at bind, and getsockname writes it back into the
    // same structure.
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    UpdateSettings settings;
    settings.port = ntohs(address.sin_port);
    settings.readTimeoutMs = 1000;
    settings.totalTimeLimitMs = 60000;
    ResourceUpdater updater(settings);
    updater.setClock(clock.clock());
    // The system completes the connection from the listen queue, so start() can succeed before the
    // accept below, all in one thread.
    ASSERT_TRUE(updater.start(url));
    int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(peer, 0);
    ASSERT_TRUE(writeAll(peer, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"));
    // Each round moves the clock by 999 ms. After 60 rounds it stands at 59940 ms and after 61 at
    // 60939, past the limit of 60000, so 200 rounds are plenty. They also stay far below the
    // announced 100000 bytes, so the body cannot complete.
    for (int sent = 0; sent < 200 && updater.running(); ++sent) {
        const int64_t before = updater.client().bodyReceived();
        ASSERT_TRUE(writeAll(peer, "t"));
        // The clock may move only after this byte has been counted. Otherwise two steps of 999 ms
        // could fall into one wait, and the read time-out would end the run instead of the total
        // limit.
        ASSERT_TRUE(waitUntil([&] { return !updater.running() || updater.client().bodyReceived() > before; },
            std::chrono::seconds(5), [&] { updater.update(); }));
        clock.now += settings.readTimeoutMs - 1;
    }
    EXPECT_EQ(updater.state(), State::Failed);
    EXPECT_NE(updater.failureReason().find("did not finish within 60 s"), std::string::npos)
        << updater.failureReason();
    ::close(peer);
    ::close(listener);
}
