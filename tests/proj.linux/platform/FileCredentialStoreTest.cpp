#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "cocos2d.h"
#include "platform/FileCredentialStore.h"
#include "platform/PlatformCredentialStore.h"

namespace {
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets (or, with nullptr, removes) an environment variable for one scope.
struct EnvOverride {
    std::string name;
    bool had;
    std::string old;
    EnvOverride(const char* n, const char* value) : name(n)
    {
        const char* v = std::getenv(n);
        had = v != nullptr;
        if (had) old = v;
        if (value) ::setenv(n, value, 1);
        else ::unsetenv(n);
    }
    ~EnvOverride()
    {
        if (had) ::setenv(name.c_str(), old.c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};
} // namespace

TEST(FileCredentialStore, KeepsAnySecretInAPrivateFileWithoutTheClearText)
{
    TempFolder tmp;
    std::string folder = tmp.path() + "data/qandorix/";
    FileCredentialStore store(folder);
    const std::string secret = std::string("pa,ss\nw\tord\xe5\xaf\x86=", 15);
    LogCapture log;
    ASSERT_TRUE(store.save("UserPass", secret));

    EXPECT_EQ(modeOf(store.path()), 0600u);
    EXPECT_EQ(modeOf(folder.substr(0, folder.size() - 1)), 0700u);
    EXPECT_EQ(readFile(store.path()).find("pa,ss"), std::string::npos);
    EXPECT_EQ(log.text().find("pa,ss"), std::string::npos);

    // A second instance (the next run) reads it back.
    FileCredentialStore again(folder);
    std::string out;
    ASSERT_TRUE(again.load("UserPass", out));
    EXPECT_EQ(out, secret);
}

TEST(FileCredentialStore, NamesAreIndependentAndEraseForgetsOnlyOne)
{
    TempFolder tmp;
    FileCredentialStore store(tmp.path());
    std::string out;
    EXPECT_FALSE(store.load("UserPass", out)) << "nothing kept yet";
    EXPECT_TRUE(store.erase("UserPass")) << "erasing what is not there is no failure";

    ASSERT_TRUE(store.save("UserPass", "one"));
    ASSERT_TRUE(store.save("Other", "two"));
    ASSERT_TRUE(store.save("UserPass", "three"));
    ASSERT_TRUE(store.load("UserPass", out));
    EXPECT_EQ(out, "three");

    ASSERT_TRUE(store.erase("UserPass"));
    EXPECT_FALSE(store.load("UserPass", out));
    ASSERT_TRUE(store.load("Other", out));
    EXPECT_EQ(out, "two");

    EXPECT_FALSE(store.save("bad name\n", "x")) << "names are plain words";
}

TEST(FileCredentialStore, TightensAnOpenFileAndRefusesALinkInItsPlace)
{
    TempFolder tmp;
    FileCredentialStore store(tmp.path());
    {
        std::ofstream(store.path()) << "UserPass\t616263\nbroken line\nOther\tzz\n";
    }
    ::chmod(store.path().c_str(), 0644);
    std::string out;
    ASSERT_TRUE(store.load("UserPass", out));
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(modeOf(store.path()), 0600u);
    EXPECT_FALSE(store.load("Other", out)) << "a damaged entry is dropped, not misread";

    // A planted link must be neither read nor replaced.
    std::string target = tmp.path() + "elsewhere";
    std::ofstream(target) << "UserPass\t787878\n";
    ::unlink(store.path().c_str());
    ASSERT_EQ(::symlink(target.c_str(), store.path().c_str()), 0);
    LogCapture log;
    EXPECT_FALSE(store.load("UserPass", out));
    EXPECT_FALSE(store.save("UserPass", "new"));
    EXPECT_EQ(readFile(target), "UserPass\t787878\n");
    EXPECT_FALSE(log.lines().empty());
}

TEST(FileCredentialStore, ReportsAFolderThatCannotBeWritten)
{
    TempFolder tmp;
    // A file where the folder should be: fails for every user, root included.
    std::ofstream(tmp.path() + "blocker") << "x";
    FileCredentialStore store(tmp.path() + "blocker/sub/");
    LogCapture log;
    EXPECT_FALSE(store.save("UserPass", "secret-value"));
    EXPECT_FALSE(log.lines().empty());
    EXPECT_EQ(log.text().find("secret-value"), std::string::npos);
}

TEST(PlatformCredentialStore, PrivateDataFolderFollowsTheBaseDirectoryRules)
{
    struct Case { const char* xdg; const char* home; const char* expected; };
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/qandorix/"},
        {"relative/data", "/home/u", "/home/u/.local/share/qandorix/"},
        {nullptr, "/home/u", "/home/u/.local/share/qandorix/"},
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        EXPECT_EQ(PlatformCredentialStore::privateDataFolder(), c.expected)
            << (c.xdg ? c.xdg : "(no XDG_DATA_HOME)");
    }
}

TEST(PlatformCredentialStore, FallsBackToThePrivateFileWithAWarningWithoutASessionBus)
{
    TempFolder tmp;
    EnvOverride bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EnvOverride xdg("XDG_DATA_HOME", nullptr);
    EnvOverride home("HOME", tmp.path().c_str());
    LogCapture log;
    auto store = PlatformCredentialStore::create();
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("keyring not available"), std::string::npos);

    ASSERT_TRUE(store->save("UserPass", "pw"));
    EXPECT_EQ(modeOf(tmp.path() + ".local/share/qandorix/credentials"), 0600u);
}
