/*
 * Writes small CSV files into temporary folders, loads them through one loader or LoadAll, and
 * checks what the lookups and the game-wide settings then give. A loader returns 0 when its file
 * was read, even an empty one, and -1 when it is missing; a table is replaced as a whole on
 * success and, with one exception, kept on failure. TablesManagerTestAccess opens the tables that
 * are checked directly. The log lines tell which loader failed, so several tests compare them word
 * for word.
 */
#include <gtest/gtest.h>

#include <string>

#include "TablesTestSupport.h"
#include "common/StringHelpers.h"

using TA = TablesManagerTestAccess;

namespace {
// Adds nothing to TempTables; gtest names a suite after its fixture class, so the type gives these
// tests a suite of their own.
class TablesManagerFixture : public TempTables {};
} // namespace

TEST_F(TablesManagerFixture, MissingFileLogsItsLineAndKeepsTheTable)
{
    writeBundleCsv("hero.csv", "id,name\n1,First,\n");
    ASSERT_EQ(tm().LoadHeroFile(), 0);
    removeBundleCsv("hero.csv");
    log.clear();

    EXPECT_EQ(tm().LoadHeroFile(), -1);
    ASSERT_NE(tm().GetHeroInfo(1), nullptr);
    EXPECT_EQ(tm().GetHeroInfo(1)->name, "First");

    // LoadAll names every table whose file is missing, with its own line.
    tm().LoadAll();
    EXPECT_TRUE(log.has("LoadHeroFile failed"));
    EXPECT_TRUE(log.has("LoadHpDataInfo failed"));
    EXPECT_TRUE(log.has("LoadKeyWordsInfo failed"));
    EXPECT_NE(tm().GetHeroInfo(1), nullptr);
}

TEST_F(TablesManagerFixture, EveryLoaderFailsAloneWithTheListedLine)
{
    // Loaders that share a line print the line of the loader before them.
    const struct {
        const char* message;
        int count;
    } shared[] = {{"LoadSceneFile failed", 2}, {"LoadDayTaskDataTables failed", 2}, {"LoadBossBattleDataTables failed", 2}};
    // No CSV has been written at this point, so every step of LoadAll fails and each shared line
    // must appear exactly twice.
    tm().LoadAll();
    for (const auto& s : shared) {
        int n = 0;
        for (const auto& l : log.lines()) n += l == s.message;
        EXPECT_EQ(n, s.count) << s.message;
    }
    // Each step pairs a pointer to a loader with the line for its failure. The log still holds the
    // lines of LoadAll, so has() looks through those too.
    for (const auto& step : TablesManager::LoadSteps()) {
        EXPECT_EQ((tm().*step.load)(), -1) << step.failMessage;
        EXPECT_TRUE(log.has(step.failMessage)) << step.failMessage;
    }
}

TEST_F(TablesManagerFixture, SecondLoadWithAMissingFileKeepsOldRows)
{
    writeBundleCsv("hero.csv", "1,Old,\n");
    writeBundleCsv("item.csv", "10,Old item,\n");
    writeBundleCsv("game_resource.csv", "1,3,sheet_a,1,\n");
    tm().LoadAll();
    ASSERT_NE(tm().GetGameResourceDataByIndex(0), nullptr);

    removeBundleCsv("hero.csv");
    removeBundleCsv("game_resource.csv");
    // The new file lacks id 10. Its row must vanish, which shows that a load replaces the table
    // and does not merge into it.
    writeBundleCsv("item.csv", "11,New item,\n");
    tm().LoadAll();

    ASSERT_NE(tm().GetHeroInfo(1), nullptr);
    EXPECT_EQ(tm().GetHeroInfo(1)->name, "Old");
    EXPECT_EQ(tm().GetItemDataInfo(10), nullptr);
    ASSERT_NE(tm().GetItemDataInfo(11), nullptr);
    // The resource-sheet list alone is emptied before its file is opened.
    EXPECT_EQ(tm().GetGameResourceDataByIndex(0), nullptr);
}

TEST_F(TablesManagerFixture, DownloadedCopyWinsOverTheBundle)
{
    writeBundleCsv("hero.csv", "1,Bundle,\n");
    // Both files use id 1, so the name alone tells which copy was read.
    writeWritableCsv("hero.csv", "1,Downloaded,\n");
    tm().LoadHeroFile();
    EXPECT_EQ(tm().GetHeroInfo(1)->name, "Downloaded");
}

TEST_F(TablesManagerFixture, LookupsByIdIndexAndCount)
{
    // The heading row is not counted as a hero. The rows come as 5, 2, 9 but are indexed by
    // ascending id, so index 0 is Two and index 1 is Five.
    writeBundleCsv("hero.csv", "id,name\n5,Five,\n2,Two,\n9,Nine,\n");
    // An empty file is not a missing one: it loads as a table without rows.
    writeBundleCsv("jiazai.csv", "");
    tm().LoadHeroFile();
    tm().LoadGameLoadingDescTables();

    struct IndexCase {
        int index;
        const char* name;
    };
    // A null name means that no row is expected. Indexes outside 0 to 2 give null and do not wrap
    // round, however far off they are.
    const IndexCase cases[] = {{-1, nullptr}, {0, "Two"}, {1, "Five"}, {2, "Nine"}, {3, nullptr}, {1 << 30, nullptr}};
    for (const auto& c : cases) {
        _heroInfo* h = tm().GetHeroInfoByIndex(c.index);
        if (!c.name) {
            EXPECT_EQ(h, nullptr) << c.index;
        } else {
            ASSERT_NE(h, nullptr) << c.index;
            EXPECT_EQ(h->name, c.name);
        }
    }
    EXPECT_EQ(tm().GetHeroInfo(9), tm().GetHeroInfoByIndex(2)); // one record, two ways in
    EXPECT_EQ(tm().GetHeroInfo(3), nullptr);
    EXPECT_EQ(tm().GetLoadingGameDescriptionCount(), 0);
    // With a count of 0 there is no row that index 7 could wrap to, so the answer has to be null.
    EXPECT_EQ(tm().GetLoadingGameDescriptionWrapped(7), nullptr);
}

TEST_F(TablesManagerFixture, ShortRowsAndTextInNumberColumns)
{
    // Columns a short row lacks stay 0 or empty; a number column reads with atoi.
    writeBundleCsv("weapon.csv", "1,Gun,x,1,0,5,200,0,abc,0,30,6\n2,Big,,0,0,0,0,0,99999999999,\n");
    tm().LoadWeaponDataTables();
    const _weapon_data_Info* w = tm().GetWeaponDataInfo(1);
    ASSERT_NE(w, nullptr);
    // damage is the ninth column: "abc" in the first row, which reads as 0, and 99999999999 in the
    // second, which is too large for an int.
    EXPECT_EQ(w->damage, 0);
    EXPECT_EQ(w->reach, 6); // "6\n" reads 6
    EXPECT_EQ(w->iconImage, "");
    EXPECT_EQ(w->bulletImage, "");
    EXPECT_EQ(w->hitEffectId, 0);
    EXPECT_EQ(w->soundId, 0);
    EXPECT_EQ(tm().GetWeaponDataInfo(2)->damage, 2147483647); // clamped, never undefined
}

TEST_F(TablesManagerFixture, TrainingLevelGoesRoundAndAnEmptyTableGivesNoRow)
{
    writeBundleCsv("pve_lilian.csv", "");
    tm().LoadPVELiLianDataTables();
    EXPECT_EQ(tm().GetPveLilianDataInfoCount(), 0);
    // A remainder by a count of 0 is undefined, so the empty table has to be caught before the
    // counter is wrapped.
    EXPECT_EQ(tm().GetPveLilianDataInfoForCounter(9), nullptr);

    // Out of order on purpose: sorted by id the rows are 10, 20, 30, 40, with map ids 100 to 400.
    // Counter 9 gives 9 % 4 = 1, the row of id 20.
    writeBundleCsv("pve_lilian.csv", "40,400,\n10,100,\n30,300,\n20,200,\n");
    tm().LoadPVELiLianDataTables();
    ASSERT_NE(tm().GetPveLilianDataInfoForCounter(9), nullptr);
    EXPECT_EQ(tm().GetPveLilianDataInfoForCounter(9)->mapId, 200); // index 1 of 4
    // In C++ -1 % 4 is -1, which is no index. The counter must wrap to the last row, index 3.
    EXPECT_EQ(tm().GetPveLilianDataInfoForCounter(-1)->mapId, 400);
}

TEST_F(TablesManagerFixture, SpecialLoaders)
{
    writeBundleCsv("cache.csv", "1,abc\n2,.png\n3,a.png\n4\n5,ab,\n6,.png.extra,\n");
    writeBundleCsv("upgrade.csv", "1,same,first,\n2,same,second,\n3,other,x,\n");
    writeBundleCsv("boss_time.csv", "1,0-0-0,23-59-59,\n2,20-30-5,20,\n3,99999999-0-0,-1,\n");
    ASSERT_EQ(tm().LoadPlayGameCacheFile(), 0);
    ASSERT_EQ(tm().LoadUpgradeDataInfo(), 0);
    ASSERT_EQ(tm().LoadBossTimeDataTables(), 0);

    // Two of six rows stay. The names that begin with .png are dropped, the row "4" has no name,
    // and "ab" is too short, while "abc" just passes because its line break counts.
    ASSERT_EQ(TA::cacheFiles().size(), 2u);
    EXPECT_EQ(TA::cacheFiles()[0].fileName, "abc\n"); // four bytes with the line break
    EXPECT_EQ(TA::cacheFiles()[1].fileName, "a.png\n");

    // Two rows share the text "same". By text the later id 2 replaces id 1, leaving two entries,
    // while the table by id keeps all three.
    ASSERT_EQ(TA::upgradeByText().size(), 2u);
    EXPECT_EQ(TA::upgradeByText().at("same").id, 2);
    EXPECT_EQ(TA::upgrade().size(), 3u);

    EXPECT_EQ(TA::bossTime().find(1)->startSeconds, 0);
    EXPECT_EQ(TA::bossTime().find(1)->endSeconds, 86399);
    // Hours, minutes and seconds are joined by dashes: 20 * 3600 + 30 * 60 + 5 = 73805.
    EXPECT_EQ(TA::bossTime().find(2)->startSeconds, 73805);
    // Parts left out count as 0, so "20" alone is 20 * 3600 = 72000.
    EXPECT_EQ(TA::bossTime().find(2)->endSeconds, 72000);
    // 99999999 hours are far more seconds than an int holds, so the result stops at the largest
    // int and does not overflow.
    EXPECT_EQ(TA::bossTime().find(3)->startSeconds, 2147483647);
}

TEST_F(TablesManagerFixture, ChatKeyWords)
{
    struct Case {
        const char* file;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"1,bad,\n", "so bad", 1},
        {"1,bad,\n", "good", 0},
        {"1,bad\n", "so bad", 0}, // the word kept its line break
        {"1,bad\n", "bad\nx", 1},
        {"1,,\n", "", 1},         // an empty word is in every text
        {"", "anything", 0},
    };
    // Each load must replace the word list. If "bad" from the first cases stayed, the third text,
    // "so bad", would still match.
    for (const auto& c : cases) {
        writeBundleCsv("minganci.csv", c.file);
        ASSERT_EQ(tm().LoadKeyWordsInfo(), 0);
        EXPECT_EQ(tm().HasChatKeyWord(c.text), c.expected) << c.file << " / " << c.text;
    }
    removeBundleCsv("minganci.csv");
    // A new manager carries no words from the loads above, so the 0 below is the answer of a list
    // that was never loaded.
    TablesManager::destroyInstance();
    EXPECT_EQ(tm().LoadKeyWordsInfo(), -1);
    EXPECT_EQ(tm().HasChatKeyWord("bad"), 0);
}

TEST_F(TablesManagerFixture, DefineSwitches)
{
    writeBundleCsv("define.csv",
                   "id,key,value\n"
                   "1,OpenShare,on,\n"
                   "2,OpenChallenge,onward,\n"
                   "3,GameCode,yes,\n"
                   "4,HeartBeatSeconds,20,\n"
                   "5,WaittingTime,abc,\n"
                   "6,nMaxBombModeBombLength,0,\n"
                   "7,MatchTime\n"
                   "8,bootstrap,off,\n"
                   "9,notice,http://example.invalid/notice,\n"
                   "10,JoyStickDeadRadius,64\n"
                   "11,talk,,\n"
                   "12,OpenShare,off,\n"
                   "13,bbs," + std::string(128, 'b') + ",\n");
    tm().LoadAll();
    EXPECT_EQ(shareEnabled, 0);           // the higher id wins
    // The value is "onward", and its first two letters are enough to count as on.
    EXPECT_EQ(challengeEnabled, 1);       // two bytes compared
    EXPECT_EQ(giftCodeEnabled, 0);        // neither on nor off: unchanged
    EXPECT_EQ(heartbeatSeconds, 20);
    EXPECT_EQ(waitingSeconds, 0);         // no leading digits
    EXPECT_EQ(nMaxBombModeBombLength, 1); // divided by later: at least 1
    EXPECT_EQ(matchTimeoutSeconds, 15);   // no value column: skipped
    EXPECT_EQ(guideEnabled, 0);
    EXPECT_EQ(noticeText, "http://example.invalid/notice");
    EXPECT_EQ(joystickDeadRadius, 64);    // "64\n"
    // The value column is there but empty, and it is not read as 0.
    EXPECT_EQ(talkThreshold, 2);
    // The limit is 127 bytes: the 127 letters further down arrive whole, while a longer text is
    // dropped and not cut.
    EXPECT_EQ(bbsText, "");               // 128 bytes do not fit
    EXPECT_EQ(tm().GetDefineValue("notice"), "http://example.invalid/notice");
    EXPECT_EQ(tm().GetDefineValue("absent"), "");

    // A key missing from a later define.csv keeps what the earlier run gave it.
    writeBundleCsv("define.csv", "1,OpenShare,on,\n2,notice," + std::string(127, 'n') + ",\n");
    // The settings are globals outside the tables. A load writes those whose keys it finds, so
    // shareEnabled turns back to 1 while heartbeatSeconds stays at 20.
    tm().LoadAll();
    EXPECT_EQ(shareEnabled, 1);
    EXPECT_EQ(heartbeatSeconds, 20);
    EXPECT_EQ(noticeText, std::string(127, 'n'));
}

TEST_F(TablesManagerFixture, LanguageTexts)
{
    writeBundleCsv("language.csv", "id,key,text\n1,ConnectionFailed,\xe8\xbf\x9e\xe6\x8e\xa5\xe5\xa4\xb1\xe8\xb4\xa5,\n2,Empty,,\n");
    tm().LoadAll();
    EXPECT_EQ(tm().GetLanguageText("ConnectionFailed"), "\xe8\xbf\x9e\xe6\x8e\xa5\xe5\xa4\xb1\xe8\xb4\xa5");
    EXPECT_EQ(tm().GetLanguageText("Empty"), "");
    EXPECT_EQ(tm().GetLanguageText("Absent"), "");
    // A row with an empty text is not stored at all, so the getter answers for it just as it does
    // for an absent key.
    EXPECT_EQ(TA::language().count("Empty"), 0u);
}
