// The count over an icon: its plate lies under the whole text, and goes with an empty text.
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "shell/CountLabel.h"

USING_NS_CC;

namespace {

class CountLabelTest : public ScreenTest {};

TEST_F(CountLabelTest, ThePlateLiesUnderTheWholeTextAndGoesWithIt)
{
    CountLabel* count = CountLabel::create("x5", 18);
    ASSERT_NE(count, nullptr);
    LayerColor* plate = count->getPlate();
    ASSERT_NE(plate, nullptr);
    EXPECT_LT(plate->getLocalZOrder(), 0) << "drawn before the text";
    for (const char* text : {"x5", "x12345", "", "x1"}) {
        count->setString(text);
        const Size& words = count->getContentSize();
        EXPECT_EQ(plate->isVisible(), *text != '\0') << text;
        const Rect under(plate->getPosition(), plate->getContentSize());
        EXPECT_TRUE(under.containsPoint(Vec2(0, 0)) && under.containsPoint(Vec2(words.width, words.height)))
            << text << ": the plate covers the text";
    }
    EXPECT_GT(count->getDisplayedOpacity(), 0);
}

} // namespace
