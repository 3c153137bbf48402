/*
 * Checks how the chosen row of download.csv becomes the account server's host and port and the
 * returned resource address. Each test writes its own list, reloads the tables, sets the chosen id
 * and reads the globals that useChosenUpdateServer filled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TablesTestSupport.h"
#include "account/UpdateServerChoice.h"
#include "net/NetGlobals.h"
#include "tables/ServerListGlobals.h"

namespace {
class UpdateServerChoice : public TempTables {
protected:
    void SetUp() override
    {
        TempTables::SetUp();
        resetGlobals();
    }
    void TearDown() override
    {
        resetGlobals();
        TempTables::TearDown();
    }
    // These globals outlast a test, so they are cleared before and after each one.
    static void resetGlobals()
    {
        std::memset(accountServerHost, 0, sizeof accountServerHost);
        accountServerPort = 0;
        chosenUpdateServerId = 0;
    }
    void loadDownloadList(const std::string& bytes)
    {
        writeFile(bundle + "download.csv", bytes);
        // Every test rewrites the same path, so cached file lookups are dropped before the tables
        // load.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
        TablesManager::getInstance()->Init();
    }
};
} // namespace

TEST_F(UpdateServerChoice, TheChosenRowNamesTheAccountServerAndAnUnknownChoiceChangesNothing)
{
    loadDownloadList("1,1,a-long-host.example,7001,A,http://a/x/,\n"
                     "2,2,b.example,7002,B,http://b/y/,\n");
    chosenUpdateServerId = 1;
    EXPECT_EQ(useChosenUpdateServer(), "http://a/x/");
    EXPECT_STREQ(accountServerHost, "a-long-host.example");
    chosenUpdateServerId = 2;
    EXPECT_EQ(useChosenUpdateServer(), "http://b/y/");
    // All 32 bytes are compared, because a string comparison stops at the first NUL and would miss
    // the rest of the 19-character host behind the 9 new characters.
    EXPECT_EQ(std::string(accountServerHost, sizeof accountServerHost),
              std::string("b.example") + std::string(32 - 9, '\0')) << "no tail of the longer host";
    EXPECT_EQ(accountServerPort, 7002);

    chosenUpdateServerId = 7;
    EXPECT_EQ(useChosenUpdateServer(), "");
    EXPECT_STREQ(accountServerHost, "b.example");
    EXPECT_EQ(accountServerPort, 7002);
}

TEST_F(UpdateServerChoice, TheOnlyRowIsUsedWhateverTheChoice)
{
    loadDownloadList("4,1,login.example,8001,N,http://up.example/res/,\n");
    // 99 matches no row; with two rows such a choice would give an empty address.
    chosenUpdateServerId = 99;
    EXPECT_EQ(useChosenUpdateServer(), "http://up.example/res/");
    EXPECT_STREQ(accountServerHost, "login.example");
    EXPECT_EQ(accountServerPort, 8001);
}

TEST_F(UpdateServerChoice, AnEmptyListLeavesTheAccountServerAlone)
{
    loadDownloadList("");
    EXPECT_EQ(useChosenUpdateServer(), "");
    EXPECT_STREQ(accountServerHost, "");
    EXPECT_EQ(accountServerPort, 0);
}
