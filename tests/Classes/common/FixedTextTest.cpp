/*
 * Runs the same texts through the ways of filling a fixed char array, which cut at a byte, cut at
 * a whole UTF-8 character or refuse the text. It then checks that a shorter text clears the rest
 * of the array.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/FixedText.h"

TEST(FixedText, EachPolicyTreatsATextTooLongForItsArrayItsOwnWay)
{
    struct Case {
        const char* name;
        std::string text;
        std::string cut;       // setFixedText, whole array
        std::string cutKept;   // setFixedText, terminator kept
        std::string utf8;      // setFixedTextUtf8
        bool whole;            // setFixedTextWhole accepts it
    };
    const std::string han = "\xE4\xB8\xAD"; // one three-byte character
    // The arrays hold 6 bytes. "ab" and two three-byte characters make 8: a full cut leaves one
    // stray byte, while 5 bytes end exactly after the first character. With "abcd" in front, 5
    // bytes would split the character, so the UTF-8 cut falls back to "abcd".
    const Case cases[] = {
        {"short", "ab", "ab", "ab", "ab", true},
        {"fills the array", "abcdef", "abcdef", "abcde", "abcde", false},
        {"one byte short of it", "abcde", "abcde", "abcde", "abcde", true},
        {"longer", "abcdefgh", "abcdef", "abcde", "abcde", false},
        {"a character across the cut", "ab" + han + han, "ab" + han + "\xE4", "ab" + han, "ab" + han, false},
        {"a character just past the cut", "abcd" + han, "abcd\xE4\xB8", "abcd\xE4", "abcd", false},
    };
    for (const auto& c : cases) {
        char a[6];
        // Filled with x so that bytes the call fails to write would show up in the comparison.
        std::memset(a, 'x', sizeof a);
        setFixedText(a, c.text);
        EXPECT_EQ(fixedText(a), c.cut) << c.name;

        char b[6];
        setFixedText(b, c.text, sizeof b - 1);
        EXPECT_EQ(fixedText(b), c.cutKept) << c.name;
        EXPECT_EQ(b[5], 0) << c.name;

        char u[6];
        setFixedTextUtf8(u, c.text);
        EXPECT_EQ(fixedText(u), c.utf8) << c.name;
        EXPECT_EQ(u[5], 0) << c.name;

        char w[6] = "keep";
        EXPECT_EQ(setFixedTextWhole(w, c.text), c.whole) << c.name;
        EXPECT_EQ(fixedText(w), c.whole ? c.text : std::string("keep")) << c.name << ": a refusal leaves the array";
    }
}

TEST(FixedText, ShorterTextLeavesNoBytesOfTheOldOneBehind)
{
    char a[8];
    setFixedText(a, "abcdefgh");
    setFixedText(a, "xy");
    // The explicit length 8 compares the bytes after the first zero as well.
    EXPECT_EQ(std::string(a, sizeof a), std::string("xy\0\0\0\0\0\0", 8));
    ASSERT_TRUE(setFixedTextWhole(a, "abcdefg"));
    ASSERT_TRUE(setFixedTextWhole(a, "z"));
    EXPECT_EQ(std::string(a, sizeof a), std::string("z\0\0\0\0\0\0\0", 8));
}
