/*
 * Checks how comma-separated table text becomes rows of an integer id and its string fields. One
 * set of grammar cases is run through both file readers, the one that fills a map and the one that
 * returns views, and their results must agree. Other tests cover unreadable files, over-long lines
 * and the reader that takes GB18030 text from memory. All comparisons go through one list form of
 * the rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TablesTestSupport.h"
#include "tables/CStaticDataLoader.h"

namespace {

using Rows = std::vector<std::pair<int, std::vector<std::string>>>;

// Copies the map in its own iteration order, so comparing lists checks the order of the ids as
// well as the contents.
Rows rowsOf(const StaticDataMap& map)
{
    return Rows(map.begin(), map.end());
}

struct GrammarCase {
    const char* name;
    std::string text;
    Rows rows;
};

const std::vector<GrammarCase>& grammarCases()
{
    // The file reader keeps the line break in the last field. So "5,a,b," with a break has a third
    // field holding just the break, but at the end of the file has only two. Likewise "7" with a
    // break is no clean number and is skipped, while a bare "7" is a row without fields. The
    // zero-byte text needs its length of 12, as a plain literal would end at the zero. The lowest
    // id is written as a subtraction because 2147483648 does not fit an int.
    static const std::vector<GrammarCase> cases = {
        {"header skipped", "id,name,life\n1,A,100\n2,B,200\n", {{1, {"A", "100\n"}}, {2, {"B", "200\n"}}}},
        {"empty field kept", "5,a,,b\n", {{5, {"a", "", "b\n"}}}},
        {"trailing comma then line break", "5,a,b,\n", {{5, {"a", "b", "\n"}}}},
        {"trailing comma at end of file", "5,a,b,", {{5, {"a", "b"}}}},
        {"id and line break only", "7\n", {}},
        {"id only on an unterminated last line", "7", {{7, {}}}},
        {"id and comma on the last line", "7,", {{7, {}}}},
        {"later duplicate wins whole", "3,x,y\n3,z\n", {{3, {"z\n"}}}},
        {"non-canonical ids skipped", "007,x\n+7,x\n 7,x\n7 ,x\n-0,x\n12a,x\n,x\n-7,x\n", {{-7, {"x\n"}}}},
        {"ids beyond 32 bits skipped", "2147483648,x\n-2147483649,x\n2147483647,y\n-2147483648,z\n",
         {{-2147483647 - 1, {"z\n"}}, {2147483647, {"y\n"}}}},
        {"empty file", "", {}},
        {"blank and comment lines", "\n\n# note\n;x,1\n", {}},
        {"CRLF stays in the last field", "1,a\r\n2,b\r\n", {{1, {"a\r\n"}}, {2, {"b\r\n"}}}},
        {"no quoting or trimming", "4, a ,\"b,c\"\n", {{4, {" a ", "\"b", "c\"\n"}}}},
        {"zero byte ends the line", std::string("1,a\0b,c\n2,d\n", 12), {{1, {"a"}}, {2, {"d\n"}}}},
        {"ascending id order", "9,c\n2,a\n5,b\n", {{2, {"a\n"}}, {5, {"b\n"}}, {9, {"c\n"}}}},
        {"GB18030 bytes unchanged by the file reader", "1,\xc4\xe3\n", {{1, {"\xc4\xe3\n"}}}},
    };
    return cases;
}

class StaticDataFile : public TempTables {
protected:
    std::string path(const char* name) { return root + name; }
};

} // namespace

TEST_F(StaticDataFile, AppliesTheLineGrammar)
{
    for (const auto& c : grammarCases()) {
        writeFile(path("t.csv"), c.text);
        // A new map for each case, so no row can be left over from the one before.
        StaticDataMap out;
        EXPECT_EQ(CStaticDataLoader::LoadStaticData(out, path("t.csv")), 1) << c.name;
        EXPECT_EQ(rowsOf(out), c.rows) << c.name;
    }
}

// The table manager reads rows as views into the file's bytes: the same rows, field for field,
// an over-long line cut the same way.
TEST_F(StaticDataFile, RowsAsViewsAreTheRowsOfTheMap)
{
    std::vector<std::string> texts;
    for (const auto& c : grammarCases()) texts.push_back(c.text);
    // The middle line is longer than the limit, and row 3 shows that reading goes on after the
    // cut.
    texts.push_back("1,a\n2," + std::string(CStaticDataLoader::kMaxFileLine + 50, 'b') + "\n3,c\n");
    for (const std::string& text : texts) {
        writeFile(path("t.csv"), text);
        StaticDataMap map;
        ASSERT_EQ(CStaticDataLoader::LoadStaticData(map, path("t.csv")), 1);
        CStaticDataLoader::Rows rows;
        ASSERT_EQ(CStaticDataLoader::LoadStaticRows(rows, path("t.csv")), 1);
        Rows viewed;
        for (const auto& row : rows.rows) {
            std::vector<std::string> fields;
            // The fields of all rows lie in one flat list; a row names its part by first index and
            // count. They are copied to strings here to compare them with the map's.
            for (size_t k = 0; k < row.count; ++k) fields.emplace_back(rows.fields[row.first + k]);
            viewed.emplace_back(row.id, std::move(fields));
        }
        // Only the start of the text is printed, which keeps the over-long case readable.
        EXPECT_EQ(viewed, rowsOf(map)) << text.substr(0, 40);
    }
    CStaticDataLoader::Rows rows;
    EXPECT_EQ(CStaticDataLoader::LoadStaticRows(rows, path("nope.csv")), 0);
    EXPECT_EQ(CStaticDataLoader::LoadStaticRows(rows, root), 0) << "a folder is no table";
}

TEST_F(StaticDataFile, MissingFileLeavesTheMapAndSaysSo)
{
    // Starts with a row, to show that a refused load does not empty the map first.
    StaticDataMap out{{1, {"kept"}}};
    const std::string missing = path("nope.csv");
    EXPECT_EQ(CStaticDataLoader::LoadStaticData(out, missing), 0);
    EXPECT_EQ(rowsOf(out), (Rows{{1, {"kept"}}}));
    EXPECT_TRUE(log.has("CStaticDataLoader::LoadStaticData " + missing + " failed"));

    // A folder opens on Linux but is no table: the same refusal, nothing emptied.
    EXPECT_EQ(CStaticDataLoader::LoadStaticData(out, root), 0);
    EXPECT_EQ(CStaticDataLoader::LoadStaticData(out, ""), 0);
    EXPECT_EQ(out.size(), 1u);
}

TEST_F(StaticDataFile, OverLongLineIsCutAndItsTailIsNoRow)
{
    // The tail of the long line starts like a row; it must not become one.
    std::string filler(CStaticDataLoader::kMaxFileLine - 2, 'a');
    writeFile(path("long.csv"), "1," + filler + "5,evil\n2,ok\n");
    StaticDataMap out;
    ASSERT_EQ(CStaticDataLoader::LoadStaticData(out, path("long.csv")), 1);
    ASSERT_EQ(out.size(), 2u);
    // The cut field has no line break, because the break went with the tail.
    EXPECT_EQ(out[1], std::vector<std::string>{filler});
    EXPECT_EQ(out.count(5), 0u);
    EXPECT_EQ(out[2], std::vector<std::string>{"ok\n"});

    // A cut never splits a UTF-8 character.
    std::string wide;
    while (wide.size() < 30000) wide += "\xe5\xa5\xbd"; // three bytes each
    writeFile(path("wide.csv"), "1," + wide + "\n");
    ASSERT_EQ(CStaticDataLoader::LoadStaticData(out, path("wide.csv")), 1);
    const std::string& field = out.at(1).at(0);
    // The two bytes added are the id and the comma, which count towards the line's limit.
    EXPECT_LE(field.size() + 2, CStaticDataLoader::kMaxFileLine);
    // A length divisible by three means that the last character is whole.
    EXPECT_EQ(field.size() % 3, 0u);
    EXPECT_EQ(field, wide.substr(0, field.size()));
}

TEST(StaticDataString, ConvertsEachLineFromGB18030)
{
    struct Case {
        const char* name;
        std::string text;
        Rows rows;
    };
    // Unlike the file reader, this one drops the line feed and only a carriage return stays. In
    // the bad sequence the literal is split before "cd", since c and d are hex digits and would
    // join the escape; the rest of that line is lost, but the next is still read.
    const Case cases[] = {
        {"CR stays, LF goes", "1,a\r\n2,b", {{1, {"a\r"}}, {2, {"b"}}}},
        {"empty text", "", {}},
        {"GB18030 to UTF-8", "1,\xc4\xe3\xba\xc3,x\n", {{1, {"\xe4\xbd\xa0\xe5\xa5\xbd", "x"}}}},
        {"bad sequence keeps what came before", "1,ab\xff\xff" "cd\n2,ok", {{1, {"ab"}}, {2, {"ok"}}}},
        {"header skipped", "id,host\n3,h,9,\n", {{3, {"h", "9"}}}},
    };
    for (const auto& c : cases) {
        // The old row 99 must vanish in each case, even when the text is empty.
        StaticDataMap out{{99, {"old"}}};
        EXPECT_EQ(CStaticDataLoader::LoadStaticDataFromString(out, c.text), 1) << c.name;
        EXPECT_EQ(rowsOf(out), c.rows) << c.name;
    }
}

TEST(StaticDataString, LongConvertedLineIsCutAtAWholeCharacter)
{
    std::string gb;
    // 10000 bytes go in and 15000 come out, so the limit has to be applied to the converted text.
    for (int i = 0; i < 5000; ++i) gb += "\xc4\xe3"; // 2 bytes in, 3 bytes of UTF-8 out
    StaticDataMap out;
    CStaticDataLoader::LoadStaticDataFromString(out, "1," + gb + "\n2,next");
    ASSERT_EQ(out.size(), 2u);
    const std::string& field = out.at(1).at(0);
    EXPECT_LE(field.size() + 2, CStaticDataLoader::kMaxConvertedLine);
    EXPECT_EQ(field.size() % 3, 0u);
    EXPECT_EQ(out.at(2), std::vector<std::string>{"next"});
}
