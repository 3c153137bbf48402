/*
 * Checks how resource names become paths across two folder trees, a read-only bundle and a
 * writable tree that may hold newer copies. Each test runs on its own pair of temporary folders,
 * writes files into either tree and looks at which path a resolver returns and what it reads. The
 * resolvers take their roots from process-wide state, the FileUtils singleton and the globals
 * writableRoot and copyBundleFiles, so the fixture sets the roots before a test and resets all
 * three after it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"

namespace {

class ResourcePathFixture : public ::testing::Test {
protected:
    // Must stay declared ahead of bundle and writable: members are initialised in declaration
    // order and both call folder.path().
    TempFolder folder;
    std::string bundle = folder.path() + "bundle/";
    std::string writable = folder.path() + "writable/";
    LogCapture log;

    void SetUp() override
    {
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->createDirectory(bundle);
        fu->createDirectory(writable);
        fu->setResourceRoot(bundle);
        writableRoot = writable;
    }
    void TearDown() override
    {
        writableRoot.clear();
        copyBundleFiles = 0;
        cocos2d::FileUtils::destroyInstance();
    }
    static void write(const std::string& path, const std::string& text)
    {
        // An output stream does not create folders, so the part before the last slash is created
        // first: for "data/csv/hero.csv" that is "data/csv".
        cocos2d::FileUtils::getInstance()->createDirectory(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

} // namespace

TEST_F(ResourcePathFixture, NamesThatWouldLeaveTheFoldersAreRefused)
{
    struct Case {
        std::string name;
        bool ok;
    };
    // The last name is built with an explicit length of 3, since a plain literal would end at the
    // zero byte and test only "a".
    const Case cases[] = {
        {"hero.csv", true}, {"lumo/lumoleftbody.png", true}, {"a..b.png", true}, {"./x.png", true},
        {"", false}, {"/etc/passwd", false}, {"..", false}, {"../GameSave.ini", false},
        {"lumo/../../x", false}, {"x/..", false}, {"a\\b.png", false}, {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        log.clear();
        // Starts non-empty so that a refused name is seen to clear the output.
        std::string out = "unchanged";
        EXPECT_EQ(joinResourceName("data/csv/", c.name, out), c.ok) << c.name;
        EXPECT_EQ(out, c.ok ? "data/csv/" + c.name : "") << c.name;
        EXPECT_EQ(log.lines().size(), c.ok ? 0u : 1u) << c.name;
    }
    EXPECT_EQ(resolveScenePath("../../x.png"), "");
    EXPECT_EQ(resolveCsvPath("/etc/passwd"), "");
}

TEST_F(ResourcePathFixture, DownloadedCopyFirstThenTheBundle)
{
    write(bundle + "data/res/icon/a.png", "bundle");
    write(bundle + "data/res/icon/b.png", "bundle");
    write(writable + "data/res/icon/a.png", "downloaded");
    EXPECT_EQ(read(resolveIconPath("a.png")), "downloaded");
    EXPECT_EQ(read(resolveIconPath("b.png")), "bundle");
    EXPECT_EQ(resolveIconPath("b.png"), bundle + "data/res/icon/b.png");
}

TEST_F(ResourcePathFixture, CsvCopiedIntoTheWritableTreeWhenAsked)
{
    write(bundle + "data/csv/hero.csv", "1,x,\n");
    EXPECT_EQ(resolveCsvPath("hero.csv"), bundle + "data/csv/hero.csv");

    // The switch stays on for the rest of the test, so the missing and the empty file below are
    // also looked up with copying enabled.
    copyBundleFiles = 1;
    EXPECT_EQ(resolveCsvPath("hero.csv"), writable + "data/csv/hero.csv");
    EXPECT_EQ(read(writable + "data/csv/hero.csv"), "1,x,\n");

    // Nothing to copy: nothing written, and the answer opens nothing.
    std::string none = resolveMapPath("none.txt");
    EXPECT_FALSE(std::ifstream(none).good()) << none;
    EXPECT_FALSE(std::ifstream(writable + "data/map/none.txt").good());

    // An empty bundle file is not copied either.
    write(bundle + "data/map/empty.txt", "");
    EXPECT_EQ(resolveMapPath("empty.txt"), bundle + "data/map/empty.txt");
}

TEST_F(ResourcePathFixture, BundleCopyReplacesTheTargetWholeNeverWritesThroughIt)
{
    write(bundle + "data/csv/hero.csv", "1,new,\n");
    // The old writable file is also reachable under a second name: a copy written into it in
    // place would change both; a whole replacement leaves the second name alone.
    write(writable + "data/csv/hero.csv", "1,old,\n");
    // A hard link gives the same file a second name, which is what makes an in-place write visible
    // through other.csv.
    ASSERT_EQ(::link((writable + "data/csv/hero.csv").c_str(), (writable + "other.csv").c_str()), 0);

    copyBundleFile(writable + "data/csv/hero.csv", bundle + "data/csv/hero.csv");
    EXPECT_EQ(read(writable + "data/csv/hero.csv"), "1,new,\n");
    EXPECT_EQ(read(writable + "other.csv"), "1,old,\n");

    // A folder that cannot be written: logged, nothing left behind.
    copyBundleFile(writable + "missing-folder/hero.csv", bundle + "data/csv/hero.csv");
    EXPECT_TRUE(log.contains("into the writable tree failed"));
}
