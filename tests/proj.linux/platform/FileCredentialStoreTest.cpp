/*
 * Runs the file-backed credential store against real temporary folders: what a save leaves on
 * disk, what a later load accepts, and what happens to damaged, oversized, linked or unwritable
 * files. Tests share no state, since each starts with a fresh TempFolder. They look past the
 * store's own answers, reading the disk through modeOf and readFile and the messages through
 * LogCapture. The last test reaches the store through PlatformCredentialStore::create, with the
 * session bus variable removed before that call.
 */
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
// Uses lstat, so a link would report itself and not its target. The mask drops the file type bits:
// 0100600 becomes 0600. A missing path gives 0, which matches no mode expected here.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// A file that cannot be opened gives an empty string, in which find also returns npos. A check
// that some text is absent therefore needs another check that the file exists, such as modeOf.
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
    // Keeps "was not set" apart from "was set to an empty value", so the destructor restores
    // exactly what it found.
    bool had;
    std::string old;
    EnvOverride(const char* n, const char* value) : name(n)
    {
        const char* v = std::getenv(n);
        had = v != nullptr;
        // Copied at once, because the pointer from getenv may not survive the setenv or unsetenv
        // below.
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
    // The secret holds a tab and a newline, which separate fields and entries in the file, and
    // bytes outside ASCII. The length 15 counts 11 ASCII bytes, the three escaped ones and the
    // final "=".
    const std::string secret = std::string("pa,ss\nw\tord\xe5\xaf\x86=", 15);
    LogCapture log;
    ASSERT_TRUE(store.save("UserPass", secret));

    EXPECT_EQ(modeOf(store.path()), 0600u);
    // The trailing slash is cut off so that lstat looks at the folder entry itself.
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

TEST(FileCredentialStore, TightensAnOpenFileAndReplacesALinkInItsPlaceWithoutFollowingIt)
{
    TempFolder tmp;
    FileCredentialStore store(tmp.path());
    {
        // An entry is a name, a tab and the secret in hex: 616263 is "abc". The second line has no
        // tab and "zz" is not hex. The unnamed stream closes at the end of this statement, so the
        // text is on disk before the chmod.
        std::ofstream(store.path()) << "UserPass\t616263\nbroken line\nOther\tzz\n";
    }
    ::chmod(store.path().c_str(), 0644);
    std::string out;
    ASSERT_TRUE(store.load("UserPass", out));
    EXPECT_EQ(out, "abc");
    // Only a load came between the chmod to 0644 and this check, so reading alone must tighten the
    // mode.
    EXPECT_EQ(modeOf(store.path()), 0600u);
    EXPECT_FALSE(store.load("Other", out)) << "a damaged entry is dropped, not misread";

    // A planted link is never read nor written through; the next save puts a file in its place.
    std::string target = tmp.path() + "elsewhere";
    // The target is a well-formed entry (787878 is "xxx"), so a load that followed the link would
    // succeed and be noticed.
    std::ofstream(target) << "UserPass\t787878\n";
    ::unlink(store.path().c_str());
    ASSERT_EQ(::symlink(target.c_str(), store.path().c_str()), 0);
    LogCapture log;
    EXPECT_FALSE(store.load("UserPass", out));
    EXPECT_TRUE(store.save("UserPass", "new"));
    EXPECT_EQ(readFile(target), "UserPass\t787878\n");
    struct stat st {};
    // With stat, a link still in place would pass as the regular file it points to.
    ASSERT_EQ(::lstat(store.path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    ASSERT_TRUE(store.load("UserPass", out));
    EXPECT_EQ(out, "new");
    EXPECT_TRUE(log.contains("is replaced")) << log.text();
}

TEST(FileCredentialStore, NeverWritesWhatItCannotReadBackAndReplacesAFileItCannotRead)
{
    TempFolder tmp;
    FileCredentialStore store(tmp.path());
    ASSERT_TRUE(store.save("UserPass", "kept"));
    LogCapture log;

    // 40,000 bytes hex-encode past the size the reader accepts: refused, the old secret stays.
    EXPECT_FALSE(store.save("UserPass", std::string(40000, 'p')));
    std::string out;
    ASSERT_TRUE(store.load("UserPass", out));
    EXPECT_EQ(out, "kept");
    EXPECT_TRUE(log.contains("not written")) << log.text();

    // A file too large to read (an earlier version wrote such files) does not block the next save.
    {
        // The entry is well formed, with an even number of valid hex digits, so its size alone
        // must make the load fail.
        std::ofstream(store.path(), std::ios::trunc) << "UserPass\t" << std::string(80000, 'a') << "\n";
    }
    EXPECT_FALSE(store.load("UserPass", out));
    // Clears whatever the failed load logged, so the count below covers the save only.
    log.clear();
    ASSERT_TRUE(store.save("UserPass", "later"));
    EXPECT_EQ(log.count("cannot be read; it is replaced"), 1) << log.text();
    ASSERT_TRUE(store.load("UserPass", out));
    EXPECT_EQ(out, "later");
    // "later" takes 10 hex digits, about 20 bytes with its name and separators, so the 80,000 old
    // digits must be gone.
    EXPECT_LT(readFile(store.path()).size(), 100u);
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

TEST(PlatformCredentialStore, WithoutASessionBusTheFileFollowsTheWritableFolder)
{
    TempFolder tmp;
    EnvOverride bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // Two profiles on one machine: each folder keeps its own password.
    const std::string a = tmp.path() + "profiles/a/", b = tmp.path() + "profiles/b";
    std::string lines;
    std::unique_ptr<CredentialStore> storeA, storeB;
    {
        LogCapture log;
        storeA = PlatformCredentialStore::create(a);
        storeB = PlatformCredentialStore::create(b);
        lines = log.text();
    }
    ASSERT_NE(storeA, nullptr);
    ASSERT_NE(storeB, nullptr);
    EXPECT_NE(lines.find("keyring not available; the password is kept in " + a + "credentials"), std::string::npos)
        << lines;
    ASSERT_TRUE(storeA->save("UserPass", "pw-a"));
    ASSERT_TRUE(storeB->save("UserPass", "pw-b"));
    EXPECT_EQ(modeOf(a + "credentials"), 0600u);
    // Folder b was given without a trailing slash and a with one; both must lead to a file inside
    // the folder.
    EXPECT_EQ(modeOf(b + "/credentials"), 0600u);
    std::string out;
    ASSERT_TRUE(storeA->load("UserPass", out));
    EXPECT_EQ(out, "pw-a");

    // An empty or relative folder gives no store at all, and the log has to say that nothing is
    // kept.
    for (const char* folder : {"", "relative/profile/"}) {
        LogCapture log;
        EXPECT_EQ(PlatformCredentialStore::create(folder), nullptr) << folder;
        EXPECT_TRUE(log.contains("not kept between runs")) << folder;
    }
}
