/*
 * Writes small CSV files into a temporary bundle directory, runs the table loaders on them, and
 * checks the resulting rows, the globals and the captured log. Update server rows come in through
 * Init, and the chosen id is looked up later, when the URL is asked for. Game server rows come in
 * through LoadServerListFile or LoadAll, while LoadPackageFile fills two global character buffers.
 * Those buffers and the chosen id outlive a single test, so the fixture resets them before and
 * after it runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TablesTestSupport.h"
#include "tables/ServerListGlobals.h"

namespace {
class ServerListTables : public TempTables {
protected:
    void SetUp() override
    {
        // The base set-up runs first and its tear-down last, so the reset happens while the
        // temporary tables environment exists.
        TempTables::SetUp();
        resetGlobals();
    }
    void TearDown() override
    {
        resetGlobals();
        TempTables::TearDown();
    }
    static void resetGlobals()
    {
        // sizeof gives the full buffer size only while these globals are declared as arrays; with
        // pointers it would clear just a few bytes.
        std::memset(packageValue1, 0, sizeof packageValue1);
        std::memset(packageValue2, 0, sizeof packageValue2);
        chosenUpdateServerId = 0;
    }
    // download.csv and package.csv are found by name in the search paths (the bundle root).
    void writeBundleFile(const std::string& name, const std::string& bytes)
    {
        writeFile(bundle + name, bytes);
        // FileUtils remembers the path it resolved for a name. Dropping that cache makes the next
        // load search again and see the file just written.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }
};
} // namespace

TEST_F(ServerListTables, UpdateServerRowsAreReadFromGB18030AndTheOnlyRowIsAlwaysUsed)
{
    log.captureDebugLines();
    // "电信" in GB18030; the last column ends the line with a comma, as the files do.
    writeBundleFile("download.csv", "id,number,host,port,name,url\n"
                                    "4,1,login.example,8001,\xb5\xe7\xd0\xc5,http://up.example/res/,\n");
    // The heading line must not become a row, hence the count of 1 below.
    ASSERT_EQ(tm().Init(), 0);
    ASSERT_EQ(tm().GetServerDataInfoCount(), 1);
    const _Server_Data_Info* row = tm().GetServerDataInfoByIndex(0);
    ASSERT_NE(row, nullptr);
    // Id 4 and number 1 differ on purpose: finding the row under 4 shows that the lookup uses the
    // first column.
    EXPECT_EQ(tm().GetServerDataInfo(4), row);
    EXPECT_EQ(row->number, 1);
    EXPECT_EQ(row->serverName, "\xe7\x94\xb5\xe4\xbf\xa1");
    EXPECT_TRUE(log.has("nVecSize=5")) << "one debug line per row with its field count";

    chosenUpdateServerId = 99; // names no row, but a single row wins regardless
    EXPECT_EQ(tm().GetUpdateUrl(), "http://up.example/res/");
    EXPECT_EQ(tm().GetChosenUpdateServer(), row);
    EXPECT_EQ(row->loginHost, "login.example");
    EXPECT_EQ(row->loginPort, 8001);
}

TEST_F(ServerListTables, WithSeveralRowsTheChosenOneIsUsedAndAnUnknownChoiceChangesNothing)
{
    writeBundleFile("download.csv", "1,1,a-long-host.example,7001,A,http://a/x/,\n"
                                    "2,2,b.example,7002,B,http://b/y/,\n"
                                    "3,3,c.example,7003,C,http://c/z/,\n");
    tm().Init();
    // The choice is changed after Init with no reload in between, so the URL has to be worked out
    // from the current id at the time of the call.
    chosenUpdateServerId = 1;
    EXPECT_EQ(tm().GetUpdateUrl(), "http://a/x/");
    chosenUpdateServerId = 2;
    EXPECT_EQ(tm().GetUpdateUrl(), "http://b/y/");
    EXPECT_EQ(tm().GetChosenUpdateServer(), tm().GetServerDataInfo(2));

    // With three rows there is no fallback to the first one: id 7 matches nothing, so the URL is
    // empty and the row pointer is null.
    chosenUpdateServerId = 7;
    EXPECT_EQ(tm().GetUpdateUrl(), "");
    EXPECT_EQ(tm().GetChosenUpdateServer(), nullptr);
}

TEST_F(ServerListTables, MissingColumnsReadAsZeroOrEmptyAndAMissingFileGivesAnEmptyList)
{
    // Nothing has written download.csv yet in this test, so this Init meets a missing file.
    tm().Init();
    EXPECT_EQ(tm().GetServerDataInfoCount(), 0);
    EXPECT_EQ(tm().GetUpdateUrl(), "");

    writeBundleFile("download.csv", "8,5,only.host\n");
    tm().Init();
    const _Server_Data_Info* row = tm().GetServerDataInfo(8);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->loginHost, "only.host") << "the line break of a last column is no part of a host";
    EXPECT_EQ(row->loginPort, 0);
    EXPECT_EQ(row->serverName, "");
    EXPECT_EQ(row->updateUrl, "");
}

// The limits are tested on both sides: a host of 31 bytes is kept and one of 32 refused, a URL of
// 1023 bytes is kept and one of 1024 refused. A carriage return is dropped at the end of the line
// but refuses the row when text follows it, as does a control byte in the host.
TEST_F(ServerListTables, HostsAndAddressesThatDoNotFitAreRefusedNotCut)
{
    struct Case { std::string host, url; bool kept; };
    const Case cases[] = {
        {std::string(31, 'h'), "http://u/", true},
        {std::string(32, 'h'), "http://u/", false},
        {"h", "http://" + std::string(1016, 'u'), true},  // 1023 bytes
        {"h", "http://" + std::string(1017, 'u'), false}, // 1024 bytes
        {"h", "http://u/\r", true},                        // line end of a last column
        {"h\x01x", "http://u/", false},
        {"h", "http://u/\rHost: evil", false},
    };
    for (const auto& c : cases) {
        // Clearing the log per case lets the count of exactly 1 below refer to this load alone.
        log.clear();
        writeBundleFile("download.csv", "1,1," + c.host + ",80,N," + c.url + "\n");
        tm().Init();
        // The first case leaves one row and the second expects none, so Init must also discard the
        // rows of the previous load.
        EXPECT_EQ(tm().GetServerDataInfoCount(), c.kept ? 1 : 0) << c.host.size() << "/" << c.url.size();
        if (c.kept) {
            EXPECT_EQ(tm().GetServerDataInfo(1)->updateUrl.find('\r'), std::string::npos);
        } else {
            EXPECT_EQ(log.count("download.csv row 1 refused"), 1);
        }
    }
}

TEST_F(ServerListTables, GameServerRowsLoadFirstInLoadAllAndRefuseOverLongHosts)
{
    writeBundleCsv("server.csv", "id,number,name,host,port,text,value\n"
                                 "1,101,Zone,game.example,5000,x,7\n"
                                 "2,102,Long," + std::string(40, 'g') + ",5000,x,7\n"
                                 "3,103\n");
    // A refused row doesn't fail the load: the result is still 0 and the rows around it are kept.
    ASSERT_EQ(tm().LoadServerListFile(), 0);
    const _serverInfo* first = tm().GetServerInfoByIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->serverNumber, 101);
    EXPECT_EQ(first->name, "Zone");
    EXPECT_EQ(first->host, "game.example");
    EXPECT_EQ(first->port, 5000);
    EXPECT_EQ(first->extraValue, 7);
    EXPECT_EQ(tm().GetServerInfo(2), nullptr);
    EXPECT_EQ(log.count("server.csv row 2 refused"), 1);
    ASSERT_NE(tm().GetServerInfo(3), nullptr);
    EXPECT_EQ(tm().GetServerInfo(3)->host, "");
    // Three rows went in and the 40-byte host was refused, so only indexes 0 and 1 are filled.
    EXPECT_EQ(tm().GetServerInfoByIndex(2), nullptr);

    removeBundleCsv("server.csv");
    log.clear();
    tm().LoadAll();
    EXPECT_TRUE(log.has("LoadServerListFile failed"));
    EXPECT_NE(tm().GetServerInfo(1), nullptr) << "a missing file keeps the earlier rows";
}

TEST_F(ServerListTables, PackageValuesSplitAtCommasWithoutTrimming)
{
    struct Case { const char* what; std::string file; std::string first, second; };
    const Case cases[] = {
        {"line break stays with the second value", "chan,ver\n", "chan", "ver\n"},
        {"a comma after the second value ends it", "chan,ver,\n", "chan", "ver"},
        {"no comma: all first value", "chan", "chan", "old2"},
        {"empty first value keeps the old one", ",ver", "old1", "ver"},
        {"too long for its buffer: refused", std::string(128, 'p') + ",v", "old1", "v"},
        {"just fits", std::string(127, 'p') + ",v", std::string(127, 'p'), "v"},
    };
    for (const auto& c : cases) {
        // Both buffers are seeded again for each case, so an "old1" or "old2" in the result means
        // the loader left that buffer untouched.
        std::strcpy(packageValue1, "old1");
        std::strcpy(packageValue2, "old2");
        writeBundleFile("package.csv", c.file);
        EXPECT_EQ(tm().LoadPackageFile(), 0);
        EXPECT_EQ(std::string(packageValue1), c.first) << c.what;
        EXPECT_EQ(std::string(packageValue2), c.second) << c.what;
    }

    // A shorter value replaces the whole buffer: no tail of the longer one stays.
    writeBundleFile("package.csv", "a-long-first-value,x");
    tm().LoadPackageFile();
    writeBundleFile("package.csv", "b,y");
    tm().LoadPackageFile();
    // Comparing the full buffer rather than the C string exposes leftovers: after "b" and its
    // terminator, bytes of "a-long-first-value" would otherwise go unnoticed.
    EXPECT_EQ(std::string(packageValue1, sizeof packageValue1), "b" + std::string(sizeof packageValue1 - 1, '\0'));

    std::strcpy(packageValue1, "kept");
    std::remove((bundle + "package.csv").c_str());
    // The file is removed directly, without writeBundleFile, so the path cache has to be purged by
    // hand here.
    cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    tm().LoadPackageFile();
    EXPECT_STREQ(packageValue1, "kept") << "a missing file leaves the values";
}
