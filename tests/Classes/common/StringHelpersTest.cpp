/*
 * Checks the text helpers at their limits through tables of inputs and expected results: integer
 * parsing and printing, splitting at a separator, and converting GB18030 into a caller's buffer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/StringHelpers.h"

TEST(StringHelpers, IsIntegerStringAcceptsOnlyCanonicalInts)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // Accepted text is exactly what printing the number would give back, so "012", "+1" and "-0"
    // fail although they have a value.
    const Case cases[] = {
        {"12", true}, {"0", true}, {"-7", true}, {"2147483647", true}, {"-2147483648", true},
        {"012", false}, {"+1", false}, {" 7", false}, {"7 ", false}, {"-0", false}, {"", false},
        {"-", false}, {"12a", false}, {"7\n", false}, {"2147483648", false}, {"-2147483649", false},
        {"99999999999", false}, {"00", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isIntegerString(c.text), c.ok) << '"' << c.text << '"';
}

TEST(StringHelpers, StringToIntReadsLikeAtoiAndClamps)
{
    struct Case {
        const char* text;
        int value;
    };
    // Leading spaces and a sign are read and parsing stops at the first other character;
    // 2147483648 is one past INT_MAX and clamps to it.
    const Case cases[] = {
        {"12", 12}, {"  -5x", -5}, {"+8", 8}, {"12\n", 12}, {"abc", 0}, {"", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(stringToInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(intToString(INT_MIN), "-2147483648");
}

TEST(StringHelpers, SplitFirst)
{
    struct Case {
        const char* text;
        const char* head;
        const char* rest;
    };
    const Case cases[] = {{"a,b,c", "a", "b,c"}, {"abc", "abc", ""}, {",x", "", "x"}, {"x,", "x", ""}, {"", "", ""}};
    for (const auto& c : cases) {
        // The argument is input and output: the head is returned and cut off, together with the
        // separator.
        std::string rest = c.text;
        EXPECT_EQ(splitFirst(rest, ','), c.head) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(StringHelpers, Gb18030ConversionNeverWritesPastTheBuffer)
{
    const std::string gb = "\xc4\xe3\xba\xc3"; // two characters, six bytes of UTF-8
    char out[16];
    EXPECT_EQ(utf8FromGB18030(gb.data(), gb.size(), out, sizeof out), 0);
    EXPECT_STREQ(out, "\xe4\xbd\xa0\xe5\xa5\xbd");

    // Too small: stops early, keeps what fitted, the guard bytes stay untouched.
    char small[8];
    std::memset(small, 'G', sizeof small);
    // Four bytes hold the first character's three and the terminator, so the second character is
    // dropped whole rather than cut in the middle.
    EXPECT_EQ(utf8FromGB18030(gb.data(), gb.size(), small, 4), -1);
    EXPECT_STREQ(small, "\xe4\xbd\xa0");
    EXPECT_EQ(small[4], 'G');

    // A bad sequence: what came before it stays.
    const std::string bad = "ab\xff\xff" "cd";
    // bad is spelled as two literals because c and d are hex digits and would otherwise join the
    // last escape.
    EXPECT_EQ(utf8FromGB18030(bad.data(), bad.size(), out, sizeof out), -1);
    EXPECT_STREQ(out, "ab");
}

TEST(StringHelpers, Int64ToStringKeepsEveryDigit)
{
    EXPECT_EQ(int64ToString(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(int64ToString(INT64_MAX), "9223372036854775807");
    EXPECT_EQ(int64ToString(0), "0");
    // Too large for 32 bits: cut to them it would print 1410065409.
    EXPECT_EQ(int64ToString(10000000001LL), "10000000001");
}
