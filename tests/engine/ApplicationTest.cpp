/*
 * Runs an Application subclass without frame pacing and counts what the main loop does to it: one
 * launch, then one scene tick per frame until a frame limit or Director::end() stops it. The scene
 * is created inside the launch callback, so a refused launch leaves nothing to tick and run()
 * returns 1 instead of 0. The remaining tests turn "WIDTHxHEIGHT" text into a frame size, first
 * directly and then through the QZ_FRAME_SIZE environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "EngineTest.h"

USING_NS_CC;

using ApplicationTest = EngineTest;

namespace {
class CountingApp : public Application {
public:
    bool launchResult = true;
    int launches = 0;
    int sceneFrames = 0;
    bool applicationDidFinishLaunching() override
    {
        ++launches;
        if (!launchResult) return false;
        setAnimationInterval(1.0 / 60);
        Scene* scene = Scene::create();
        // The callback writes through this, so the app has to outlive the scene; run() takes the
        // scene down before it returns.
        scene->schedule([this](float) { ++sceneFrames; }, "count");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};
} // namespace

TEST_F(ApplicationTest, RunLaunchesThenStepsFramesUntilTheLimit)
{
    {
        CountingApp app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_EQ(app.getTargetPlatform(), Application::Platform::OS_LINUX);
        app.setPacing(false);
        app.setFrameLimit(10);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.launches, 1);
        EXPECT_EQ(app.sceneFrames, 10);
        // The scene was taken down at the end of the run.
        EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    }
    // The inner scope has destroyed the first app by now, which must clear the singleton before
    // the next app is built.
    EXPECT_EQ(Application::getInstance(), nullptr);
    CountingApp refused;
    refused.launchResult = false;
    refused.setPacing(false);
    EXPECT_EQ(refused.run(), 1);
    EXPECT_EQ(refused.sceneFrames, 0);
}

TEST_F(ApplicationTest, RunEndsWhenTheDirectorIsEnded)
{
    CountingApp app;
    app.setPacing(false);
    Director::getInstance()->getScheduler()->schedule(
        [](float) {
            // The counter reads 0 during the first frame, so 4 is seen in the fifth. That frame
            // still reaches the scene's own callback, hence 5 below.
            if (Director::getInstance()->getTotalFrames() == 4) Director::getInstance()->end();
        },
        this, 0.0f, false, "ender");
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.sceneFrames, 5);
}

TEST(GLViewFrameSize, ParsesWidthByHeightAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool ok;
        Size size;
    };
    const Case kCases[] = {
        {"1136x640", true, {1136, 640}}, {"1334x750", true, {1334, 750}}, {"1024x768", true, {1024, 768}},
        {"", false, {}},                 {"1136", false, {}},             {"1136x", false, {}},
        {"0x640", false, {}},            {"-5x640", false, {}},           {"1136x640x2", false, {}},
        {"wide", false, {}},             {"99999x640", false, {}},        {"1136 x 640", false, {}},
    };
    for (const auto& c : kCases) {
        // A sentinel no case uses: a refused text must leave the output at (1, 1).
        Size size(1, 1);
        EXPECT_EQ(GLView::parseFrameSize(c.text, &size), c.ok) << c.text;
        EXPECT_EQ(size, c.ok ? c.size : Size(1, 1)) << c.text;
    }
}

TEST(GLViewFrameSize, SettingChoosesTheDefaultFrameSize)
{
    const char* old = std::getenv("QZ_FRAME_SIZE");
    // Copied because setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("QZ_FRAME_SIZE", "800x480", 1);
    EXPECT_EQ(GLView::getDefaultFrameSize(), Size(800, 480));
    EXPECT_EQ(GLView::create()->getFrameSize(), Size(800, 480));
    setenv("QZ_FRAME_SIZE", "garbage", 1);
    EXPECT_EQ(GLView::getDefaultFrameSize(), Size(1136, 640));
    if (old)
        setenv("QZ_FRAME_SIZE", saved.c_str(), 1);
    else
        unsetenv("QZ_FRAME_SIZE");
    PoolManager::getInstance()->getCurrentPool()->clear();
}
