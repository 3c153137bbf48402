/*
 * Property lists are parsed from text in memory and the resulting values checked, along with the
 * loose conversions those values offer. A document goes in as a pointer and a length; a map or a
 * vector comes out, and a refusal gives an empty map plus a reason in the error string. The last
 * test needs no parser: it builds Value objects directly and reads each one as every scalar kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PlistReader.h"

using namespace cocos2d;

namespace {
// Adds the XML header and the plist element around body without checking it, so a caller can pass
// a broken body to test refusals.
std::string doc(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}
} // namespace

TEST(PlistReader, ReadsEveryValueKindOfADictionary)
{
    std::string d = doc(
        "<dict><key>i</key><integer>-42</integer><key>r</key><real>0.25</real>"
        "<key>s</key><string>{{1,2},{3,4}}</string><key>t</key><true/><key>f</key><false/>"
        "<key>a</key><array><integer>1</integer><string>two</string></array>"
        "<key>m</key><dict><key>inner</key><string>x</string></dict>"
        "<key>big</key><integer>99999999999</integer></dict>");
    std::string err;
    ValueMap m = PlistReader::readMap(d.data(), d.size(), &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(m.at("i").getType(), Value::Type::INTEGER);
    EXPECT_EQ(m.at("i").asInt(), -42);
    EXPECT_DOUBLE_EQ(m.at("r").asDouble(), 0.25);
    EXPECT_EQ(m.at("s").asString(), "{{1,2},{3,4}}");
    EXPECT_TRUE(m.at("t").asBool());
    EXPECT_FALSE(m.at("f").asBool());
    // The size is asserted, not just expected, because the next line indexes element 1 and would
    // read past the end of a shorter array.
    ASSERT_EQ(m.at("a").asValueVector().size(), 2u);
    EXPECT_EQ(m.at("a").asValueVector()[1].asString(), "two");
    EXPECT_EQ(m.at("m").asValueMap().at("inner").asString(), "x");
    // Too large for an int: kept as a real, and asInt saturates instead of wrapping.
    EXPECT_DOUBLE_EQ(m.at("big").asDouble(), 99999999999.0);
    EXPECT_EQ(m.at("big").asInt(), 2147483647);
}

TEST(PlistReader, RefusesMalformedDocumentsWithAReason)
{
    // The reason is matched as a substring, so the rest of the message can change without breaking
    // the case.
    struct Case {
        const char* name;
        std::string text;
        const char* reasonPart;
    };
    // Forty arrays are opened and all forty closed again. The XML is well formed, so depth is the
    // one thing left to refuse.
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<array>";
    for (int i = 0; i < 40; ++i) deep += "</array>";
    const Case cases[] = {
        {"empty", "", "empty"},
        {"not xml", "hello", "XML error"},
        {"unclosed", doc("<dict><key>a</key><string>x</string>"), "XML error"},
        {"no plist element", "<dict></dict>", "no <plist>"},
        {"root is an array", doc("<array/>"), "root is not <dict>"},
        {"value without key", doc("<dict><string>x</string></dict>"), "without a key"},
        {"key without value", doc("<dict><key>a</key></dict>"), "has no value"},
        {"two keys in a row", doc("<dict><key>a</key><key>b</key><true/></dict>"), "has no value"},
        {"unknown element", doc("<dict><key>a</key><blob/></dict>"), "unknown element"},
        {"nesting too deep", doc("<dict><key>a</key>" + deep + "</dict>"), "too deep"},
    };
    for (const auto& c : cases) {
        std::string err;
        ValueMap m = PlistReader::readMap(c.text.data(), c.text.size(), &err);
        // A refusal gives back nothing, not the part read so far: in "two keys in a row" the key b
        // has a proper value, yet the map must still be empty.
        EXPECT_TRUE(m.empty()) << c.name;
        EXPECT_NE(err.find(c.reasonPart), std::string::npos) << c.name << ": " << err;
    }
}

TEST(PlistReader, ReadsAnArrayRoot)
{
    std::string d = doc("<array><real>1.5</real><dict/></array>");
    // The error string is optional and left out here. The same kind of root is refused by readMap,
    // as the "root is an array" case shows.
    ValueVector v = PlistReader::readVector(d.data(), d.size());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[0].asFloat(), 1.5f);
    EXPECT_EQ(v[1].getType(), Value::Type::MAP);
}

TEST(Value, ConvertsLooselyBetweenKinds)
{
    struct Case {
        Value v;
        int i;
        double d;
        bool b;
        const char* s;
    };
    // Conversion to int drops the fraction, so 3.75 gives 3 and "0.5" gives 0, while asBool still
    // sees "0.5" as true. A real below the int range saturates: -1e300 gives the smallest int,
    // written as -2147483647 - 1 because 2147483648 itself does not fit an int.
    const Case cases[] = {
        {Value("12"), 12, 12.0, true, "12"},
        {Value("0.5"), 0, 0.5, true, "0.5"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value(""), 0, 0.0, false, ""},
        {Value(3.75), 3, 3.75, true, "3.75"},
        {Value(true), 1, 1.0, true, "true"},
        {Value(), 0, 0.0, false, ""},
        {Value(-1e300), -2147483647 - 1, -1e300, true, "-1e+300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.asInt(), c.i) << c.s;
        EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d) << c.s;
        EXPECT_EQ(c.v.asBool(), c.b) << c.s;
        EXPECT_EQ(c.v.asString(), c.s);
    }
    // Containers are empty when the value is of another kind.
    EXPECT_TRUE(Value(5).asValueMap().empty());
    EXPECT_TRUE(Value("x").asValueVector().empty());
}
