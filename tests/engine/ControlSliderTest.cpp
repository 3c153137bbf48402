// The slider: clamped values, value-changed targets and dragging by touch.
#include <vector>

#include "EngineTest.h"
#include "cocos2d.h"
#include "extensions/cocos-ext.h"

USING_NS_CC;
using namespace cocos2d::extension;

namespace {

class Recorder : public Ref {
public:
    std::vector<float> values;
    // Stores the value read back from the slider, so the log shows what a target sees during the
    // callback, after clamping.
    void onChanged(Ref* sender, Control::EventType event)
    {
        EXPECT_EQ(event, Control::EventType::VALUE_CHANGED);
        values.push_back(static_cast<ControlSlider*>(sender)->getValue());
    }
};

class ControlSliderTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = HeadlessDirector::runScene(Scene::create());
        // 200 x 24 bar centred at (300, 200): x 200..400.
        slider = ControlSlider::create("engine_test/bar_bg.png", "engine_test/bar_fill.png", "engine_test/white.png");
        // A fatal failure here makes gtest skip the test body, so no test runs with a null slider.
        ASSERT_NE(slider, nullptr);
        slider->setPosition(Vec2(300, 200));
        scene->addChild(slider);
    }
    void connect()
    {
        slider->addTargetWithActionForControlEvents(&recorder, cccontrol_selector(Recorder::onChanged),
                                                    Control::EventType::VALUE_CHANGED);
    }
    // Tests give y upwards from the bottom, while the headless touch calls take it downwards from
    // the top of a 640 high view: y 205 is sent as 435. The touch id is fixed at 1, so successive
    // calls belong to one finger.
    static void touch(void (*phase)(intptr_t, float, float), float x, float y) { phase(1, x, 640 - y); }

    Scene* scene = nullptr;
    ControlSlider* slider = nullptr;
    Recorder recorder;
};

} // namespace

TEST_F(ControlSliderTest, SetValueClampsAndTellsConnectedTargetsEveryTime)
{
    // This value must not show up in the recorder, whose log is later compared as a whole.
    slider->setValue(0.4f); // nobody connected yet
    connect();
    struct ValueCase {
        float set, expected;
    };
    // The repeated 0.25 is deliberate: setting an unchanged value still notifies, so four calls
    // give four entries. -3 and 7 are reported as the clamped 0 and 1.
    const ValueCase cases[] = {{0.25f, 0.25f}, {0.25f, 0.25f}, {-3.0f, 0.0f}, {7.0f, 1.0f}};
    std::vector<float> expected;
    for (const ValueCase& c : cases) {
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->getValue(), c.expected);
        expected.push_back(c.expected);
    }
    EXPECT_EQ(recorder.values, expected);

    slider->setValue(0.25f);
    // A quarter of the 200 wide bar is 50, both for the thumb's position and for the visible part
    // of the fill.
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), 50.0f);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 50.0f);

    // A range of 20..100 set the way the settings window does it.
    slider->setMinimumValue(20);
    // Between these two calls the minimum of 20 lies above the old maximum of 1; the slider has to
    // come through that and end with a usable 20..100 range.
    slider->setMaximumValue(100);
    slider->setValue(95);
    EXPECT_FLOAT_EQ(slider->getValue(), 95.0f);
    slider->setValue(5);
    EXPECT_FLOAT_EQ(slider->getValue(), 20.0f);

    slider->removeTargetWithActionForControlEvents(&recorder, cccontrol_selector(Recorder::onChanged),
                                                   Control::EventType::VALUE_CHANGED);
    const size_t heard = recorder.values.size();
    slider->setValue(50);
    EXPECT_EQ(recorder.values.size(), heard);
}

TEST_F(ControlSliderTest, DraggingTheThumbSetsTheValue)
{
    connect();
    // The value follows from x along the bar: (250 - 200) / 200 = 0.25. Pressing already sets it,
    // with no move needed.
    touch(HeadlessDirector::touchBegan, 250, 205);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.25f);
    EXPECT_TRUE(slider->isSelected());
    touch(HeadlessDirector::touchMoved, 350, 260); // off the bar vertically: still dragging
    EXPECT_FLOAT_EQ(slider->getValue(), 0.75f);
    // x 500 is 100 past the right end, so the value stops at 1. Ending the touch at the same place
    // adds no further entry.
    touch(HeadlessDirector::touchMoved, 500, 200);
    EXPECT_FLOAT_EQ(slider->getValue(), 1.0f);
    touch(HeadlessDirector::touchEnded, 500, 200);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_EQ(recorder.values, (std::vector<float>{0.25f, 0.75f, 1.0f}));

    // Half a thumb beyond an end still catches; farther away or above it does not.
    struct HitCase {
        float x, y;
        bool caught;
    };
    // The bar covers x 200..400 and y 188..212. So 190 is caught 10 outside the left end but 180
    // is not, and 215 is caught just above the top edge but 230 is not.
    const HitCase hits[] = {{190, 200, true}, {180, 200, false}, {300, 230, false}, {300, 215, true}};
    for (const HitCase& h : hits) {
        recorder.values.clear();
        touch(HeadlessDirector::touchBegan, h.x, h.y);
        touch(HeadlessDirector::touchEnded, h.x, h.y);
        EXPECT_EQ(recorder.values.size(), h.caught ? 1u : 0u) << h.x << "," << h.y;
    }

    slider->setEnabled(false);
    recorder.values.clear();
    touch(HeadlessDirector::touchBegan, 300, 200);
    touch(HeadlessDirector::touchEnded, 300, 200);
    EXPECT_TRUE(recorder.values.empty());
}
