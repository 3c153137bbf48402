#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/SystemFont.h"

using cocos2d::SystemFont;

TEST(SystemFont, MeasuresLatinAndChineseTextWithoutADisplay)
{
    auto latin = SystemFont::layout("Hello", "", 22, 0, 0);
    auto chinese = SystemFont::layout("正在加载", "Arial", 22, 0, 0);
    ASSERT_EQ(latin.lines.size(), 1u);
    EXPECT_GT(latin.width, 30);
    EXPECT_GT(latin.height, 15);
    // Four CJK glyphs are each about one em wide: a missing face would give boxes or nothing.
    EXPECT_GE(chinese.width, 4 * 18);
    EXPECT_LE(chinese.width, 4 * 26);
    EXPECT_EQ(SystemFont::layout("", "", 22, 0, 0).width, 0);
}

TEST(SystemFont, WrapsToTheBoxWidth)
{
    struct Case {
        const char* name;
        const char* text;
        int boxWidth;
        size_t minLines;
    };
    const Case cases[] = {
        {"words break at spaces", "one two three four five six", 80, 3},
        {"chinese breaks between characters", "这是一个很长的中文句子需要换行显示", 100, 3},
        {"a word wider than the box is split", "abcdefghijklmnopqrstuvwxyz", 60, 3},
        {"newlines are kept", "a\nb\nc", 0, 3},
    };
    for (const auto& c : cases) {
        auto l = SystemFont::layout(c.text, "", 20, c.boxWidth, 0);
        EXPECT_GE(l.lines.size(), c.minLines) << c.name;
        std::string joined;
        for (size_t i = 0; i < l.lines.size(); ++i) {
            if (c.boxWidth > 0) {
                EXPECT_LE(l.lineWidths[i], c.boxWidth) << c.name << " line " << i;
            }
            joined += l.lines[i];
        }
        // Nothing but the spaces at the breaks is lost.
        std::string expected;
        for (const char* p = c.text; *p; ++p) {
            if (*p != ' ' && *p != '\n') expected += *p;
        }
        std::string got;
        for (char ch : joined) {
            if (ch != ' ') got += ch;
        }
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST(SystemFont, ALineNeverStartsWithAClosingMark)
{
    // The box ends just before the full stop: the stop goes down with the glyph before it.
    const std::string sentence = "会驱使灵火的巫女，出手迅捷。";
    const int upToStop = SystemFont::layout("会驱使灵火的巫女，出手迅捷", "", 22, 0, 0).width;
    for (int box : {upToStop, upToStop + 4}) {
        auto l = SystemFont::layout(sentence, "", 22, box, 0);
        ASSERT_EQ(l.lines.size(), 2u) << box;
        EXPECT_EQ(l.lines[1], "捷。") << box;
    }
    // A comma at a break stays at the end of the first line.
    auto comma = SystemFont::layout(sentence, "", 22, SystemFont::layout("会驱使灵火的巫女", "", 22, 0, 0).width + 2, 0);
    ASSERT_GE(comma.lines.size(), 2u);
    EXPECT_NE(comma.lines[1].rfind("，", 0), 0u);
}

TEST(SystemFont, RendersIntoTheFixedBoxWithAlignment)
{
    auto l = SystemFont::layout("Hi", "", 20, 100, 60);
    EXPECT_EQ(l.width, 100);
    EXPECT_EQ(l.height, 60);
    SDL_Surface* right = SystemFont::render(l, "", 20, 2, 2);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->w, 100);
    EXPECT_EQ(right->h, 60);
    // Right and bottom aligned: the top-left quarter is empty, the bottom-right has ink.
    auto alphaIn = [&](int x0, int y0, int x1, int y1) {
        int sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) sum += static_cast<Uint8*>(right->pixels)[y * right->pitch + x * 4 + 3];
        }
        return sum;
    };
    EXPECT_EQ(alphaIn(0, 0, 50, 30), 0);
    EXPECT_GT(alphaIn(50, 30, 100, 60), 0);
    SDL_FreeSurface(right);
}
