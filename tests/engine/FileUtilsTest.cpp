/*
 * Checks how file names are resolved against an ordered list of search folders. The first folder
 * holding the name wins, the resource root is part of the list, and a resolved path is cached
 * until it is purged. FileUtils is a process-wide singleton, so each test declares a TempRoot
 * first, which saves its settings, offers a scratch folder and restores everything on destruction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cocos2d.h"

USING_NS_CC;

namespace {
// Each test works in its own folder and puts the shared FileUtils back as it found it,
// so later tests in the same process still see the bundle.
struct TempRoot {
    std::string path;
    // These initializers run before the constructor body and before a test changes anything, so
    // they capture the outer state.
    std::string savedRoot = FileUtils::getInstance()->getResourceRoot();
    std::vector<std::string> savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
    std::string savedWritable = FileUtils::getInstance()->getWritablePath();
    TempRoot()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/qzfilesXXXXXX";
        path = mkdtemp(tmpl);
        path += "/";
    }
    ~TempRoot()
    {
        auto* fu = FileUtils::getInstance();
        // The root goes back before the search paths, since setSearchPaths adds the current root
        // to a list that lacks it.
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedSearchPaths);
        fu->setWritablePath(savedWritable);
        // Cached paths may still point into the folder that is deleted next.
        fu->purgeCachedEntries();
        std::system(("rm -rf '" + path + "'").c_str());
    }
    void write(const std::string& rel, const std::string& text)
    {
        auto slash = rel.rfind('/');
        // For "hd/a.txt" this creates "hd" first, as ofstream does not make folders.
        if (slash != std::string::npos) FileUtils::getInstance()->createDirectory(path + rel.substr(0, slash));
        // The temporary stream closes at the end of the statement, so the text can be read
        // straight away.
        std::ofstream(path + rel) << text;
    }
};
} // namespace

TEST(FileUtils, AddSearchPathAppendsAtTheEnd)
{
    TempRoot root;
    root.write("a.txt", "root");
    root.write("hd/a.txt", "hd");
    root.write("hd/b.txt", "hd-b");
    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(root.path);
    fu->addSearchPath("hd");
    // The root came first, so it still wins for a name both hold.
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "root");
    EXPECT_EQ(fu->getStringFromFile("b.txt"), "hd-b");
    ASSERT_EQ(fu->getSearchPaths().size(), 2u);
    EXPECT_EQ(fu->getSearchPaths().back(), root.path + "hd/");
}

TEST(FileUtils, SetSearchPathsKeepsTheResourceRootLast)
{
    TempRoot root;
    root.write("a.txt", "root");
    root.write("hd/a.txt", "hd");
    root.write("only-root.txt", "root");
    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(root.path);
    fu->setSearchPaths({"hd"});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{root.path + "hd/", root.path}));
    EXPECT_EQ(fu->getStringFromFile("a.txt"), "hd");
    EXPECT_EQ(fu->getStringFromFile("only-root.txt"), "root");
    // A list that already holds the root keeps it where it is.
    fu->setSearchPaths({root.path, "hd"});
    EXPECT_EQ(fu->getSearchPaths(), (std::vector<std::string>{root.path, root.path + "hd/"}));
}

TEST(FileUtils, MissingFileReadsAsEmptyAndNull)
{
    TempRoot root;
    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(root.path);
    EXPECT_EQ(fu->getStringFromFile("nope.csv"), "");
    EXPECT_TRUE(fu->getDataFromFile("nope.csv").isNull());
    EXPECT_FALSE(fu->isFileExist("nope.csv"));
    // Starts non-zero so the check can tell that a failed read really writes 0.
    ssize_t size = 99;
    EXPECT_EQ(fu->getFileData("nope.csv", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(fu->fullPathForFilename("nope.csv"), "nope.csv");
}

TEST(FileUtils, PurgeCachedEntriesForgetsResolvedPaths)
{
    TempRoot root;
    root.write("hd/x.txt", "hd");
    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(root.path);
    fu->addSearchPath("hd");
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "hd");
    // The root is searched before "hd", so this file would win a fresh lookup; the cached path
    // hides it until the purge.
    root.write("x.txt", "root");
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "hd"); // cached
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->getStringFromFile("x.txt"), "root");
}

TEST(FileUtils, WritablePathEndsWithSlashAndFoldersArePrivate)
{
    TempRoot root;
    auto* fu = FileUtils::getInstance();
    fu->setWritablePath(root.path + "w");
    EXPECT_EQ(fu->getWritablePath(), root.path + "w/");
    ASSERT_TRUE(fu->createDirectory(fu->getWritablePath() + "data/csv"));
    struct stat st;
    // Looks at "data", an intermediate folder, to show that parents made along the way get the
    // owner-only mode too.
    ASSERT_EQ(stat((root.path + "w/data").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
