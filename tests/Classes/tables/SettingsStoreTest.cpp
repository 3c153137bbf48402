/*
 * Drives the settings values through set, save and load, and checks the exact bytes on disk, the
 * log and the credential store after each. The password takes a path of its own: it goes to the
 * installed CredentialStore and must not turn up in the file or the log, while the other keys
 * become numbered lines. Each test starts with a MemoryCredentialStore in place, and a restart
 * swaps the manager for a new one, so what it then returns has come from the file or that store.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include "LogCapture.h"
#include "MemoryCredentialStore.h"
#include "NamedPipeCall.h"
#include "TablesTestSupport.h"
#include "common/CredentialStore.h"
#include "tables/SettingsStore.h"

namespace {
// Reads in binary so that the byte-for-byte comparisons see the line breaks as written. A file
// that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SettingsStoreTest : public TempTables {
protected:
    // Not owned: SetUp moves the store into CredentialStore::install. Do not use it once a test
    // has installed something else.
    MemoryCredentialStore* secure = nullptr;

    void SetUp() override
    {
        TempTables::SetUp();
        auto store = std::make_unique<MemoryCredentialStore>();
        // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
        secure = store.get();
        CredentialStore::install(std::move(store));
    }
    void TearDown() override
    {
        // The store is installed through a static call, so it has to be taken out here or it would
        // outlast the fixture.
        CredentialStore::install(nullptr);
        TempTables::TearDown();
    }

    std::string savePath() const { return writable + "GameSave.ini"; }
    std::string saved() const { return readFile(savePath()); }
    // A new run: a fresh manager reading the file.
    TablesManager& restart()
    {
        // Dropping the instance loses the values held in memory. References taken from tm() before
        // this call are stale, and the load below expects a saved file to exist already.
        TablesManager::destroyInstance();
        EXPECT_EQ(tm().LoadGameSaveFile(), 0);
        return tm();
    }
    std::string allLog() const
    {
        std::string s;
        for (const auto& l : log.lines()) s += l + "\n";
        return s;
    }
};
} // namespace

TEST_F(SettingsStoreTest, WritesNumberedLinesInKeyOrderAndReadsThemBack)
{
    EXPECT_EQ(TablesManager::GameSaveFilePath(), savePath());
    tm().SetGameSaveValue("UserName", "bob");
    tm().SetGameSaveValue("ServerPort", "5000");
    // Bytes outside ASCII and a blank must pass through unchanged.
    tm().SetGameSaveValue("ServerName", "\xe7\x94\xb5\xe4\xbf\xa1 1");
    tm().SetGameSaveValue("ServerID", "3");
    tm().SetGameSaveValue("UserPass", "pw");
    ASSERT_TRUE(tm().SaveGameSaveFile());
    EXPECT_EQ(saved(), "1,ServerID,3,\n2,ServerName,\xe7\x94\xb5\xe4\xbf\xa1 1,\n3,ServerPort,5000,\n4,UserName,bob,\n");

    TablesManager& next = restart();
    EXPECT_EQ(next.GetGameSaveValue("UserName"), "bob");
    EXPECT_EQ(next.GetGameSaveValue("ServerName"), "\xe7\x94\xb5\xe4\xbf\xa1 1");
    EXPECT_EQ(next.GetGameSaveValue("ServerID"), "3");
    EXPECT_EQ(next.GetGameSaveValue("UserPass"), "pw");
    // An unknown key reads as an empty string, so a caller cannot tell it from an empty value.
    EXPECT_EQ(next.GetGameSaveValue("Missing"), "");

    // Saving what was read gives the same bytes, and leaves no temporary file behind.
    ASSERT_TRUE(next.SaveGameSaveFile());
    ASSERT_TRUE(next.SaveGameSaveFile());
    EXPECT_EQ(saved(), "1,ServerID,3,\n2,ServerName,\xe7\x94\xb5\xe4\xbf\xa1 1,\n3,ServerPort,5000,\n4,UserName,bob,\n");
    int entries = 0;
    // Names that begin with a dot are skipped, which leaves out the folder's own . and .. entries;
    // the one that remains is GameSave.ini.
    DIR* d = opendir(writable.c_str());
    while (dirent* e = readdir(d)) entries += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsStoreTest, OneKeyOnAnEmptyStoreIsOneLineAndAnEmptyKeyChangesNothing)
{
    EXPECT_FALSE(tm().SetGameSaveValue("", "x"));
    tm().SetGameSaveValue("ServerPort", "5000");
    ASSERT_TRUE(tm().SaveGameSaveFile());
    EXPECT_EQ(saved(), "1,ServerPort,5000,\n");
    // Masking st_mode with 0777 removes the file type bits; 0600 then means that only the owner
    // may read and write.
    struct stat st {};
    ASSERT_EQ(::stat(savePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the account name is the player's business";
}

TEST_F(SettingsStoreTest, ValuesTheFileCannotCarryAreRefusedAndLeaveTheFileUnchanged)
{
    tm().SetGameSaveValue("UserName", "bob");
    ASSERT_TRUE(tm().SaveGameSaveFile());
    const std::string before = saved();
    struct Case { std::string key, value; };
    // Line breaks and commas are the file's own separators. Written as it stands, the first value
    // would give "1,UserName,eve," and then a second line that sets ServerID to 9. The value with
    // a NUL needs its length of 5 spelled out, since a plain literal would end at "eve" and be an
    // ordinary value.
    const Case cases[] = {
        {"UserName", "eve,\n2,ServerID,9"}, {"UserName", "eve\nx"}, {"UserName", "eve\r"},
        {"UserName", std::string("eve\0x", 5)}, {"Server,ID", "1"}, {"Server\nID", "1"},
    };
    for (const auto& c : cases) {
        // Cleared for each case so that the single line counted below is this refusal; the save
        // that follows must add none.
        log.clear();
        EXPECT_FALSE(tm().SetGameSaveValue(c.key, c.value));
        ASSERT_TRUE(tm().SaveGameSaveFile());
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(tm().GetGameSaveValue("UserName"), "bob");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].find("eve"), std::string::npos) << "logged by key only: " << log.lines()[0];
        // One key contains a line break itself, and logging it raw would split the entry in two.
        EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos);
    }
}

TEST_F(SettingsStoreTest, AnOldPasswordLineMovesToSecureStorageAndLeavesTheFileAtOnce)
{
    writeFile(savePath(), "1,ServerID,2,\n2,UserPass,hunter2,\n3,UserName,bob,\n");
    ASSERT_EQ(tm().LoadGameSaveFile(), 0);

    EXPECT_EQ(saved(), "1,ServerID,2,\n2,UserName,bob,\n");
    EXPECT_EQ(secure->secrets["UserPass"], "hunter2");
    EXPECT_EQ(tm().GetGameSaveValue("UserPass"), "hunter2");
    EXPECT_EQ(allLog().find("hunter2"), std::string::npos);

    // The next run finds it in secure storage only.
    EXPECT_EQ(restart().GetGameSaveValue("UserPass"), "hunter2");
    EXPECT_EQ(saved(), "1,ServerID,2,\n2,UserName,bob,\n");
}

TEST_F(SettingsStoreTest, ThePasswordNeverReachesTheFileOrTheLogEvenWhenStorageRefusesIt)
{
    secure->refuse = true;
    tm().SetGameSaveValue("UserName", "bob");
    // The comma would split a column in the file, but the password comes back whole because it is
    // never written as a line.
    tm().SetGameSaveValue("UserPass", "s3cret,pw");
    ASSERT_TRUE(tm().SaveGameSaveFile());
    EXPECT_EQ(saved().find("s3cret"), std::string::npos);
    EXPECT_EQ(saved().find("UserPass"), std::string::npos);
    EXPECT_EQ(allLog().find("s3cret"), std::string::npos);
    EXPECT_EQ(tm().GetGameSaveValue("UserPass"), "s3cret,pw") << "this run can still log in";
    EXPECT_GE(log.count("secure storage did not take the password"), 1);

    secure->refuse = false;
    tm().SetGameSaveValue("UserPass", "");
    EXPECT_EQ(secure->secrets.count("UserPass"), 0u) << "an empty password forgets the stored one";
}

TEST_F(SettingsStoreTest, WithoutSecureStorageThePasswordLastsForTheRunOnly)
{
    // From here on the secure pointer must not be touched. The password then lives only in the
    // manager, so the restart below finds it in neither place.
    CredentialStore::install(nullptr);
    tm().SetGameSaveValue("UserPass", "pw");
    EXPECT_EQ(tm().GetGameSaveValue("UserPass"), "pw");
    ASSERT_TRUE(tm().SaveGameSaveFile());
    EXPECT_EQ(restart().GetGameSaveValue("UserPass"), "");
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeWrittenIsReported)
{
    tm().SetGameSaveValue("UserName", "bob");
    // A file where the folder should be fails for every user, root included.
    writeFile(root + "/blocker", "x");
    writableRoot = root + "/blocker/sub/";
    EXPECT_FALSE(tm().SaveGameSaveFile());
    EXPECT_GE(log.count("GameSave.ini cannot be written"), 1);
    EXPECT_EQ(tm().GetGameSaveValue("UserName"), "bob") << "the run keeps the value";
}

TEST_F(SettingsStoreTest, ReadingFollowsTheKeyValueRules)
{
    EXPECT_EQ(tm().LoadGameSaveFile(), -1) << "no file at first start";
    EXPECT_EQ(tm().GetGameSaveValue("UserName"), "");

    // The row numbered 5 stands before the row numbered 2 and still wins, so the running number
    // decides between duplicate keys and not the position in the file.
    writeFile(savePath(),
              "5,UserName,late,\n"
              "2,UserName,early,\n"
              "3,ServerID,\n"          // no value column
              "4,ServerName,,\n"       // empty value
              "x,ServerPort,1,\n"      // no running number
              "6,ServerPort,5001\n");  // last column carries the line break: unusable
    ASSERT_EQ(tm().LoadGameSaveFile(), 0);
    EXPECT_EQ(tm().GetGameSaveValue("UserName"), "late");
    EXPECT_EQ(tm().GetGameSaveValue("ServerID"), "");
    EXPECT_EQ(tm().GetGameSaveValue("ServerName"), "");
    EXPECT_EQ(tm().GetGameSaveValue("ServerPort"), "");
    ASSERT_TRUE(tm().SaveGameSaveFile());
    // Only the usable key is written back, renumbered from 5 to 1.
    EXPECT_EQ(saved(), "1,UserName,late,\n");

    // A file that vanishes later leaves the values of the run.
    std::remove(savePath().c_str());
    EXPECT_EQ(tm().LoadGameSaveFile(), -1);
    EXPECT_EQ(tm().GetGameSaveValue("UserName"), "late");
}

TEST_F(SettingsStoreTest, ANamedPipeOrAFolderInPlaceOfTheFileIsAMissingFile)
{
    tm().SetGameSaveValue("UserName", "bob");
    // Opening a named pipe for reading normally blocks until some process opens it for writing, so
    // a plain open here would hang the load.
    ASSERT_EQ(::mkfifo(savePath().c_str(), 0600), 0);
    // Starts at 0, the success value, so the -1 below shows that the load really ran and returned.
    int loaded = 0;
    EXPECT_TRUE(returnsWithoutAPipeWriter(savePath(), [&] { loaded = tm().LoadGameSaveFile(); }))
        << "the main thread must never wait for a writer";
    EXPECT_EQ(loaded, -1);
    EXPECT_EQ(tm().GetGameSaveValue("UserName"), "bob");

    std::remove(savePath().c_str());
    {
        // Hides the fixture's log of the same name, so only the lines of this one load are looked
        // at.
        LogCapture log;
        EXPECT_EQ(tm().LoadGameSaveFile(), -1);
        EXPECT_TRUE(log.lines().empty()) << "a fresh profile has no settings file: no line at the default level";
    }
    // On Linux a folder can be opened for reading and fails only at the read, so a successful open
    // does not prove that there is a file.
    ASSERT_EQ(::mkdir(savePath().c_str(), 0700), 0);
    {
        LogCapture log;
        EXPECT_EQ(tm().LoadGameSaveFile(), -1);
        EXPECT_FALSE(log.lines().empty()) << "a folder in its place is worth a line";
    }
}
