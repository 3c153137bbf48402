/*
 * Checks how the lists whose lines hold a value, a bar and a key are read and written. The reading
 * tests put a text into a file below a temporary root and load it through MdValueDict, which fills
 * a map from key to value and a vector of keys in file order. The writing tests go the other way,
 * from such a map to a file or a string through ResourceUpdater. One test chains both, so a list
 * in the server's style is read and comes out in the form the updater keeps.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "NetTestSupport.h"
#include "UpdateTestKit.h"
#include "account/MdValueDict.h"
#include "account/ResourceUpdater.h"

using updatetest::readFile;
using updatetest::writeFile;

namespace {

struct Loaded {
    int result;
    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
};

// Uses a new root and empty containers for each call, so no case sees entries of the one before.
Loaded load(const std::string& text)
{
    updatetest::WritableRoot root;
    writeFile(root.path + "list.csv", text);
    Loaded out;
    out.result = MdValueDict().LoadMapFile(&out.values, &out.keys, (root.path + "list.csv").c_str());
    return out;
}

} // namespace

TEST(MdValueDict, ReadsTheLineGrammar)
{
    using Map = std::map<std::string, std::string>;
    using Keys = std::vector<std::string>;
    // The map is keyed by the text after the first bar. A repeated key is in keys once per line
    // but in values only once.
    struct Case {
        const char* name;
        std::string text;
        Map values;
        Keys keys;
    };
    const Case cases[] = {
        {"crlf line end", "abc|/csv/a.csv\r\n", {{"/csv/a.csv", "abc"}}, {"/csv/a.csv"}},
        {"lf line end", "abc|/csv/a.csv\n", {{"/csv/a.csv", "abc"}}, {"/csv/a.csv"}},
        {"no final line end", "abc|/csv/a.csv", {{"/csv/a.csv", "abc"}}, {"/csv/a.csv"}},
        {"two bars: text after the second dropped", "x|k|y\n", {{"k", "x"}}, {"k"}},
        {"comment", ";x|/c\nv|/k\n", {{"/k", "v"}}, {"/k"}},
        {"empty line skipped", "\nv|/k\n", {{"/k", "v"}}, {"/k"}},
        {"line without bar skipped", "nobar\nv|/k\n", {{"/k", "v"}}, {"/k"}},
        {"empty key skipped", "v|\r\nw|/k\n", {{"/k", "w"}}, {"/k"}},
        {"first value of a repeated key wins, both listed", "a|/k\nb|/k\n", {{"/k", "a"}}, {"/k", "/k"}},
        {"spaces are kept", " v |/a b\n", {{"/a b", " v "}}, {"/a b"}},
        {"empty value", "|/k\n", {{"/k", ""}}, {"/k"}},
        {"file order kept in the key list", "1|/z\n2|/a\n", {{"/a", "2"}, {"/z", "1"}}, {"/z", "/a"}},
    };
    for (const auto& c : cases) {
        Loaded got = load(c.text);
        EXPECT_EQ(got.result, 0) << c.name;
        EXPECT_EQ(got.values, c.values) << c.name;
        EXPECT_EQ(got.keys, c.keys) << c.name;
    }
}

TEST(MdValueDict, LongLineIsReadInPiecesOf1023)
{
    // The reader's line area holds 1023 characters; the rest of a line is a line of its own.
    const std::string value(1018, 'v');
    // 1018 value characters, the bar and /abc make exactly 1023, so the first piece ends inside
    // the key and gives /abc the whole value. The rest, def|/next, then parses as value def under
    // key /next.
    Loaded got = load(value + "|/abcdef|/next\n");
    EXPECT_EQ(got.values, (std::map<std::string, std::string>{{"/abc", value}, {"/next", "def"}}));
    EXPECT_EQ(got.keys, (std::vector<std::string>{"/abc", "/next"}));
}

TEST(MdValueDict, MissingFileLeavesContainersUntouched)
{
    // One entry beforehand exposes a loader that clears its containers before it has opened the
    // file.
    std::map<std::string, std::string> values{{"/kept", "1"}};
    std::vector<std::string> keys{"/kept"};
    EXPECT_EQ(MdValueDict().LoadMapFile(&values, &keys, "/nonexistent/folder/md5.csv"), -1);
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(keys.size(), 1u);
}

TEST(MdValueDict, AddsToWhatTheContainersHold)
{
    updatetest::WritableRoot root;
    // /a is in the map already and keeps its old value, yet the key vector gets it again; /b is
    // new to both.
    writeFile(root.path + "l", "new|/a\nnew|/b\n");
    std::map<std::string, std::string> values{{"/a", "old"}};
    std::vector<std::string> keys{"/a"};
    EXPECT_EQ(MdValueDict().LoadMapFile(&values, &keys, (root.path + "l").c_str()), 0);
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"/a", "old"}, {"/b", "new"}}));
    EXPECT_EQ(keys, (std::vector<std::string>{"/a", "/a", "/b"}));
}

TEST(Md5ListWriter, RewritesOneSortedLinePerKeyWithoutComments)
{
    updatetest::WritableRoot root;
    // Only the map reaches the writer, so a1, the first value of /a, is the one written.
    writeFile(root.path + "in", ";header\r\nz1|/z\r\na1|/a\r\na2|/a\r\nm1|/m\r\n");
    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
    ASSERT_EQ(MdValueDict().LoadMapFile(&values, &keys, (root.path + "in").c_str()), 0);
    ASSERT_TRUE(ResourceUpdater::writeMd5List(values, root.path + "md5.csv"));
    EXPECT_EQ(readFile(root.path + "md5.csv"), "a1|/a\nm1|/m\nz1|/z\n");

    // Ascending byte order, not locale order.
    ASSERT_TRUE(ResourceUpdater::writeMd5List({{"/b", "1"}, {"/B", "2"}, {"/_", "3"}}, root.path + "o"));
    // B is 0x42, the underscore 0x5F and b 0x62, which gives this order.
    EXPECT_EQ(readFile(root.path + "o"), "2|/B\n3|/_\n1|/b\n");
}

TEST(Md5ListWriter, UnwritableTargetKeepsTheOldFileAndSaysSo)
{
    updatetest::WritableRoot root;
    LogCapture log;
    EXPECT_FALSE(ResourceUpdater::writeMd5List({{"/a", "1"}}, root.path + "missing/md5.csv"));
    EXPECT_TRUE(log.contains("write buffer: failed"));
}

TEST(Md5ListWriter, EntryLongerThanALineIsLeftOut)
{
    // Cut short it would lose its line end and swallow the next entry.
    const std::string longValue(1100, 'v');
    // A value of 1100 characters is more than one 1023-character piece of the reader, so /b is
    // dropped whole while its neighbours keep their lines.
    EXPECT_EQ(ResourceUpdater::formatMd5List({{"/a", "1"}, {"/b", longValue}, {"/c", "3"}}),
              "1|/a\n3|/c\n");
}
