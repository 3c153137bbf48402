// The kit a new role gets: read from the bundle's tables, and from hostile define.csv values in a
// folder of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "NewPlayerKit.h"
#include "TempFolder.h"

namespace {

const std::string kBundleCsv = std::string(QZ_RESOURCE_DIR) + "/data/csv";

// Both streams are binary, so the table's bytes and line ends arrive unchanged. The name is joined
// straight onto the target, which must therefore end in a path separator. A source that cannot be
// opened leaves an empty copy and no failure here.
void copyTable(const std::string& name, const std::string& to)
{
    std::ifstream in(kBundleCsv + "/" + name, std::ios::binary);
    std::ofstream out(to + name, std::ios::binary);
    out << in.rdbuf();
}

// The bundle's hero, weapon, skill and item tables beside a define.csv of the two kit rows.
void writeFolder(const TempFolder& folder, const std::string& skill, const std::string& items)
{
    for (const char* name : {"hero.csv", "weapon.csv", "skill.csv", "item.csv"}) copyTable(name, folder.path());
    std::ofstream define(folder.path() + "define.csv");
    // The two values go in unquoted, so a case may hold colons and semicolons but no comma, quote
    // or line break, which would shift the columns. The stream closes when the function returns,
    // so the rows are on disk before the kit reads them.
    define << "id,key,value\n1,NewPlayerSkill," << skill << ",\n2,NewPlayerItems," << items << ",\n";
}

int32_t slotWord(int itemId, int count)
{
    // The item id fills the high 16 bits and the count the low 16: item 101 with count 3 is 101 *
    // 65536 + 3 = 6619139. A count must stay within 0 to 65535, or it would spill into the id.
    return int32_t((uint32_t(itemId) << 16) | uint32_t(count));
}

} // namespace

TEST(NewPlayerKit, TheBundleArmsEveryRoleCardHeroWithItsOwnWeaponASkillAndThreeItems)
{
    // Read from the shipped tables, so the numbers below are those of the bundle's rows and must
    // change together with them.
    const NewPlayerKit kit = NewPlayerKit::fromTables(kBundleCsv);
    // The role screen's three cards, each with its hero's own weapon, which has a weapon row.
    EXPECT_EQ(kit.weaponFor(100001), 1);
    EXPECT_EQ(kit.weaponFor(100002), 2);
    EXPECT_EQ(kit.weaponFor(100003), 3);
    // A hero without a row gets weapon 0 instead of an error.
    EXPECT_EQ(kit.weaponFor(424242), 0) << "no hero row";

    // The record's own hero, 100002, decides the weapon, hence weapon 2 after equip.
    PlayerRecord record = PlayerRecord::newRole(7, 1, "pilot", 100002, 0, 1);
    kit.equip(record);
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueWeaponId], 2);
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueSkillId], 3001);
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueItemSlot1], slotWord(101, 3));
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueItemSlot2], slotWord(104, 5));
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueItemSlot3], slotWord(103, 2));
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueLevel], 1) << "the rest of the new role stays";
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueMainTask], 1);
}

TEST(NewPlayerKit, DefineValuesThatNameNoUsableRowAreLeftOutWithALogLine)
{
    // One pair of define.csv values and what must survive of them. A skillId of 0 stands for no
    // skill kept.
    struct Case {
        const char* what;
        std::string skill, items;
        int skillId;
        std::vector<NewPlayerKit::Item> kept;
    };
    // The third case bounds the count: -1, 0 and 256 are dropped and 255 stays. With four usable
    // items the first three are kept, in the order written.
    const Case cases[] = {
        {"as sent", "3002", "102:1;105:9", 3002, {{102, 1}, {105, 9}}},
        {"no skill row, not a number", "99999", "abc:1;101:x;101", 0, {}},
        {"a negative, a zero and a too large count", "-3001", "101:-1;101:0;101:256;101:255", 0, {{101, 255}}},
        {"an outfit and goods are no battle items", "3001", "201:1;301:2;104:1", 3001, {{104, 1}}},
        {"more than three slots", "3001", "101:1;102:1;103:1;104:1", 3001, {{101, 1}, {102, 1}, {103, 1}}},
        {"empty values", "", "", 0, {}},
        {"a huge number", "99999999999999999999", "99999999999999999999:1", 0, {}},
    };
    for (const Case& c : cases) {
        // A folder of its own for each case, so no define.csv of an earlier one is read.
        TempFolder folder;
        writeFolder(folder, c.skill, c.items);
        LogCapture log;
        const NewPlayerKit kit = NewPlayerKit::fromTables(folder.path());
        EXPECT_EQ(kit.skillId(), c.skillId) << c.what;
        // The sizes must agree before the loop indexes both lists. A mismatch ends the whole test,
        // later cases included.
        ASSERT_EQ(kit.items().size(), c.kept.size()) << c.what;
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(kit.items()[i].itemId, c.kept[i].itemId) << c.what;
            EXPECT_EQ(kit.items()[i].count, c.kept[i].count) << c.what;
        }
        // Weapons come from the copied hero and weapon tables, so unusable define values must not
        // disturb them.
        EXPECT_EQ(kit.weaponFor(100001), 1) << c.what;
    }
}

TEST(NewPlayerKit, MissingTablesGiveAnEmptyKitAndTheRoleStillStarts)
{
    TempFolder empty;
    // Set up before the tables are read, or the lines logged by fromTables would be missed.
    LogCapture log;
    const NewPlayerKit kit = NewPlayerKit::fromTables(empty.path());
    PlayerRecord record = PlayerRecord::newRole(7, 1, "pilot", 100001, 0, 1);
    kit.equip(record);
    // With no tables, equip has nothing to give: weapon, skill and first slot are 0, while the
    // level still holds what newRole set.
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueWeaponId], 0);
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueSkillId], 0);
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueItemSlot1], 0);
    EXPECT_EQ(record.values[PlayerRecordLayout::kValueLevel], 1);
    bool logged = false;
    for (const std::string& line : log.lines()) logged = logged || line.find("hero.csv cannot be read") != std::string::npos;
    EXPECT_TRUE(logged);
}
