/*
 * Checks the scale globals that applyScreenScale derives from a frame size, and the corners of the
 * visible rectangle. isIPad has to be set before the call, because the same 1024 x 768 frame gives
 * a different scale with it.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "common/ScreenScale.h"

USING_NS_CC;

namespace {
class ScreenScaleTest : public EngineTest {
protected:
    void TearDown() override
    {
        isIPad = 0;
        // Globals outlive a test, so they go back to the 1136 x 640 values, a scale of 1.
        applyScreenScale(1136, 640);
        EngineTest::TearDown();
    }
};
} // namespace

TEST_F(ScreenScaleTest, ScaleGlobalsFromTheFrameSize)
{
    struct Case {
        float w, h;
        bool iPad;
        float scale, width;
        int iPadScreen;
    };
    // The scale is the height over 640 and the width is divided by it: 750 / 640 = 1.171875 and
    // 1334 / 1.171875 = 1138.3467.
    const Case cases[] = {
        {1136, 640, false, 1.0f, 1136.0f, 0},
        {1334, 750, false, 1.171875f, 1138.3467f, 0},
        {960, 640, false, 1.0f, 960.0f, 0},
        {1920, 1080, false, 1.6875f, 1137.7778f, 0},
        // 768 high is taken for an iPad screen, but only the platform makes the scale 1.
        {1024, 768, false, 1.2f, 853.3333f, 1},
        {1024, 768, true, 1.0f, 1024.0f, 1},
        {2048, 1536, true, 1.0f, 2048.0f, 1},
    };
    for (const auto& c : cases) {
        isIPad = c.iPad ? 1 : 0;
        applyScreenScale(c.w, c.h);
        EXPECT_FLOAT_EQ(uiScale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(uiScaleCopy, c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(logicalScreenWidth, c.width, 0.001) << c.w << "x" << c.h;
        EXPECT_EQ(isIPadScreen, c.iPadScreen) << c.w << "x" << c.h;
    }
}

TEST_F(ScreenScaleTest, CornersOfTheVisibleRectangle)
{
    HeadlessDirector::reset(1334, 750);
    EXPECT_EQ(visibleLeftBottom(), Vec2(0, 0));
    EXPECT_EQ(visibleRightBottom(), Vec2(1334, 0));
    EXPECT_EQ(visibleLeftTop(), Vec2(0, 750));
    EXPECT_EQ(visibleRightTop(), Vec2(1334, 750));
    // Read afresh: a resized view moves them.
    Director::getInstance()->getOpenGLView()->setFrameSize(800, 600);
    EXPECT_EQ(visibleRightTop(), Vec2(800, 600));
}
