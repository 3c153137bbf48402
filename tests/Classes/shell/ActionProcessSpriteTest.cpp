#include <gtest/gtest.h>

#include <cmath>

#include "common/ScreenScale.h"
#include "ScreenTest.h"
#include "shell/ActionProcessSprite.h"
#include "shell/MyCCProgressTimer.h"

USING_NS_CC;

namespace {

// The loading bar's pictures: a 620 x 34 base and a 600 x 22 bar.
class ActionProcessSpriteTest : public ScreenTest {
protected:
    ActionProcessSprite* bar = nullptr;

    void SetUp() override
    {
        ScreenTest::SetUp();
        bar = ActionProcessSprite::create("login_excessive1.png");
        ASSERT_NE(bar, nullptr);
        Scene* scene = Scene::create();
        scene->addChild(bar);
        HeadlessDirector::runScene(scene);
    }
};

} // namespace

TEST_F(ActionProcessSpriteTest, GrowAndShrinkStopAtTheEnds)
{
    struct Case {
        int from, step;
        bool grow;
        int to;
    };
    const Case cases[] = {
        {100, 1, true, 100}, {0, 1, false, 0}, {80, 30, true, 100}, {20, 30, false, 0}, {50, 5, true, 55},
        {50, 5, false, 45},
    };
    for (const auto& c : cases) {
        bar->setPercent(c.from);
        bar->setStep(c.step);
        c.grow ? bar->grow() : bar->shrink();
        EXPECT_EQ(bar->getPercent(), c.to) << c.from << (c.grow ? " + " : " - ") << c.step;
    }
    // setPercent keeps what it is given; the bars are clamped by the engine.
    bar->addBar("login_excessive2.png", Vec2(0, 1), Vec2(1, 0));
    bar->setPercent(130);
    EXPECT_EQ(bar->getPercent(), 130);
    EXPECT_EQ(bar->getBars().at(0)->getPercentage(), 100);
}

TEST_F(ActionProcessSpriteTest, BarsFillFromTheLeftWhateverMidpointIsGiven)
{
    bar->addBar("login_excessive2.png", Vec2(1, 0), Vec2(1, 0));
    bar->addBar("missing_bar.png", Vec2(0, 0), Vec2(1, 0)); // no picture, no bar
    ASSERT_EQ(bar->getBars().size(), 1);
    MyCCProgressTimer* b = bar->getBars().at(0);
    EXPECT_EQ(b->getMidpoint(), Vec2(0, 0));
    EXPECT_EQ(b->getBarChangeRate(), Vec2(1, 0));
    EXPECT_EQ(b->getType(), ProgressTimer::Type::BAR);
    EXPECT_TRUE(b->isInCycle());
    EXPECT_EQ(b->getPosition(), Vec2(310, 17));
}

TEST_F(ActionProcessSpriteTest, HeadFollowsThePercentage)
{
    // Two lasting effects of the sample set.
    bar->addHeadEffect(951);
    bar->addTailEffect(1102);
    ASSERT_NE(bar->getHeadEffect(), nullptr);
    EXPECT_EQ(bar->getHeadEffect()->getEffectId(), 951);
    EXPECT_EQ(bar->getHeadEffect()->getFacing(), 1);
    EXPECT_EQ(bar->getHeadEffect()->getLocalZOrder(), 2);
    EXPECT_EQ(bar->getTailEffect()->getPosition(), Vec2(0, 17));
    EXPECT_EQ(bar->getHeadEffect()->getPosition(), Vec2(620, 17));
    bar->setPercent(50);
    EXPECT_EQ(bar->getHeadEffect()->getPosition(), Vec2(310, 17));

    // In the parent: a bar centred at (400, 100) and drawn at uiScale.
    uiScale = 0.5f;
    bar->setPosition(Vec2(400, 100));
    bar->setPercent(25);
    EXPECT_EQ(bar->getHeadPosition(), Vec2(400 - 155 + 77.5f, 100));
    EXPECT_EQ(bar->getHeadDistance(), 77);
    // A second head replaces the first; an effect without a row ends by itself in its first frame.
    EffectSprite* first = bar->getHeadEffect();
    bar->addHeadEffect(0);
    ASSERT_NE(bar->getHeadEffect(), first);
    EXPECT_EQ(first->getParent(), nullptr);
    HeadlessDirector::step();
    EXPECT_EQ(bar->getHeadEffect()->getParent(), nullptr);
    EXPECT_EQ(bar->getChildrenCount(), 1); // the tail
}

TEST_F(ActionProcessSpriteTest, RotatedHeadOffsetByAngle)
{
    EXPECT_EQ(bar->getRotatedHeadOffset(), Vec2::ZERO); // no head at all
    bar->addHeadEffect(951);
    bar->setPercent(50); // the effect at (310, 17)
    struct Case {
        float angle;
        Vec2 offset;
    };
    const Case fromEffect[] = {{0, Vec2(310, 17)}, {180, Vec2(-310, 17)}, {90, Vec2(0, -310)},
                               {-90, Vec2(0, 310)}, {270, Vec2::ZERO}, {45, Vec2::ZERO}};
    for (const auto& c : fromEffect) {
        bar->setAngle(c.angle);
        EXPECT_EQ(bar->getRotation(), c.angle);
        EXPECT_EQ(bar->getRotatedHeadOffset(), c.offset) << c.angle;
    }
    // The head image comes first when there is one.
    bar->changeHeadImage("login_excessive2.png"); // before setHeadImage: nothing
    EXPECT_EQ(bar->getHeadImage(), nullptr);
    bar->setHeadImage("login_excessive2.png");
    ASSERT_NE(bar->getHeadImage(), nullptr);
    EXPECT_EQ(bar->getHeadImage()->getPosition(), Vec2(620 - 300, 11));
    bar->setAngle(180);
    EXPECT_EQ(bar->getRotatedHeadOffset(), Vec2(-320, 11));
}

TEST_F(ActionProcessSpriteTest, BarsTakeTurnsEveryTenTicks)
{
    auto visible = [this] {
        std::string v;
        for (MyCCProgressTimer* b : bar->getBars()) v += b->isVisible() ? '1' : '0';
        return v;
    };
    // No bars: only the counters move.
    for (int i = 0; i < 25; ++i) bar->update(0);

    for (int i = 0; i < 3; ++i) bar->addBar("login_excessive2.png", Vec2(0, 0), Vec2(1, 0));
    bar->getBars().at(2)->setInCycle(false); // left alone by the turn
    bar->runTicks(5);                        // reaches tick 30 of the counter
    HeadlessDirector::step(5);
    std::vector<std::string> seen;
    for (int round = 0; round < 3; ++round) {
        bar->runTicks(10);
        HeadlessDirector::step(10);
        seen.push_back(visible());
    }
    // The turn index went on counting while there were no bars (2 after ticks 10 and 20), so
    // tick 30 showed neither bar of the turn and started it over; the third bar stays shown.
    EXPECT_EQ(seen, (std::vector<std::string>{"101", "011", "001"}));
}

TEST_F(ActionProcessSpriteTest, MissingBaseImageGivesNoBar)
{
    EXPECT_EQ(ActionProcessSprite::create("missing_base.png"), nullptr);
    EXPECT_EQ(ActionProcessSprite::create("../login_excessive1.png"), nullptr);
}
