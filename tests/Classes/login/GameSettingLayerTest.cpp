// The settings window as the town shows it: what it applies when it opens, its sliders and
// ticks, a touch beside every control, and what closing sends and asks of the town overlay.
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "ScreenTest.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "login/GameSettingLayer.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "shell/ButtonSprite.h"
#include "shell/GuideGlobals.h"

// Each test opens the real window inside a fake overlay, drives it with touches at world
// positions, and compares the option globals, the audio engine and the frames queued for the game
// server. openWindow builds a new scene and overlay on each call, so the overlay's counters start
// at zero with each window. The window reads the option globals while it is created, so particular
// values have to be set before opening it. Sliders and ticks write those globals at once; closing
// packs them into one word and sends it.
USING_NS_CC;
using cocos2d::extension::ControlSlider;
namespace game = com::Qandorix::protocol::game;

namespace {
// Stands in for the town overlay: it hosts the window, hears closeAllPopups and every touch
// that reaches it.
class FakeTownOverlay : public BaseLayer {
public:
    CREATE_FUNC(FakeTownOverlay);
    bool init() override
    {
        if (!BaseLayer::init()) return false;
        addOwnTouchListener(true);
        return true;
    }
    void closeAllPopups() override { ++closeCalls; }
    bool onTouchBegan(Touch*, Event*) override
    {
        // Counts touches that got past the window, so it stays 0 while the window swallows them.
        // Returning true claims the touch in cocos2d-x.
        ++touchesHeard;
        return true;
    }
    int closeCalls = 0;
    int touchesHeard = 0;
};
} // namespace

class GameSettingTest : public ScreenTest {
protected:
    // The window in the town overlay, scaled as the overlay opens it.
    GameSettingLayer* openWindow()
    {
        Scene* scene = Scene::create();
        overlay = FakeTownOverlay::create();
        scene->addChild(overlay, 2, kTagTownOverlay);
        GameSettingLayer* window = GameSettingLayer::create();
        window->setScale(1.1f * uiScale);
        overlay->addChild(window, 100, kScreenGameSetting);
        HeadlessDirector::runScene(scene);
        return window;
    }
    static void tapButton(GameSettingLayer* w, int actionId) { tapAt(centreOf(w->getButton(actionId))); }
    // A touch on the slider's track at share 0..1 of its length.
    static void touchSlider(ControlSlider* slider, float share)
    {
        const Size size = slider->getContentSize();
        const Vec2 point = slider->convertToWorldSpace(Vec2(size.width * share, size.height / 2));
        touchBeganAt(point);
        touchEndedAt(point);
    }
    static std::vector<int> pressed(GameSettingLayer* w)
    {
        std::vector<int> ids;
        for (ButtonSprite* b : w->getButtons())
            if (b->getState() == 1) ids.push_back(b->getActionId());
        return ids;
    }
    // Takes the queued frames, so a later call returns just what was sent since. A wrong id or an
    // unparsable body fails the test but does not stop the loop.
    std::vector<int32_t> sentConfigWords()
    {
        std::vector<int32_t> words;
        for (const SentFrame& f : takeSent()) {
            EXPECT_EQ(f.msgId, ID_ProtocolPlayerSaveConfig_1210);
            game::ProtocolPlayerSaveConfig_1210 m;
            EXPECT_TRUE(ProtocolCodec::Parse(f.body, &m));
            words.push_back(m.field1());
        }
        return words;
    }

    // Not owned: the scene keeps it alive. It points at the overlay of the latest openWindow call
    // and is null before the first.
    FakeTownOverlay* overlay = nullptr;
};

TEST_F(GameSettingTest, OpeningShowsTheOptionsAndAppliesOnlyTheMusicVolume)
{
    musicVolume = 0.4f;
    effectsVolume = 0.6f;
    joystickSizePercent = 95;
    joystickStyle = 1;
    floatingJoystick = 0;
    GameSettingLayer* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->getTag(), kScreenGameSetting);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 0.4f) << "the stored music volume reaches the audio engine";
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 1.0f) << "the effects volume waits for its slider";
    EXPECT_FLOAT_EQ(w->getMusicSlider()->getValue(), 0.4f);
    EXPECT_FLOAT_EQ(w->getEffectsSlider()->getValue(), 0.6f);
    EXPECT_FLOAT_EQ(w->getJoystickSlider()->getValue(), 95.0f);
    EXPECT_EQ(w->getMusicSlider()->getTag(), 100);
    EXPECT_EQ(w->getEffectsSlider()->getTag(), 101);
    std::vector<int> order;
    for (ButtonSprite* b : w->getButtons()) order.push_back(b->getActionId());
    EXPECT_EQ(order, (std::vector<int>{0, 3, 4, 5, 6}));
    EXPECT_EQ(pressed(w), (std::vector<int>{4, 5}));

    // The second window is created but not put in a scene, so its ticks have to be right as soon
    // as create returns. Style 0 is tick 3 and floating 1 is tick 6, where the first window had
    // style 1 at tick 4 and floating 0 at tick 5.
    joystickStyle = 0;
    floatingJoystick = 1;
    w->removeFromParent();
    w = GameSettingLayer::create();
    EXPECT_EQ(w->getStyleTick(), 3);
    EXPECT_EQ(w->getFloatingTick(), 6);
    EXPECT_EQ(pressed(w), (std::vector<int>{3, 6}));
}

TEST_F(GameSettingTest, SlidersSetTheVolumesAndTheJoystickSize)
{
    GameSettingLayer* w = openWindow();
    touchSlider(w->getEffectsSlider(), 0.0f);
    EXPECT_FLOAT_EQ(effectsVolume, 0.0f);
    EXPECT_FLOAT_EQ(audio->effectsVolume(), 0.0f);
    touchSlider(w->getMusicSlider(), 1.0f);
    EXPECT_FLOAT_EQ(musicVolume, 1.0f);
    EXPECT_FLOAT_EQ(audio->musicVolume(), 1.0f);
    touchSlider(w->getMusicSlider(), 0.5f);
    EXPECT_NEAR(musicVolume, 0.5f, 0.01f);
    touchSlider(w->getJoystickSlider(), 0.0f);
    EXPECT_EQ(joystickSizePercent, 20);
    EXPECT_EQ(joystickSize, GameSettingLayer::joystickSizeFor(uiScale, 20));
    touchSlider(w->getJoystickSlider(), 1.0f);
    EXPECT_EQ(joystickSizePercent, 100);
    EXPECT_EQ(joystickSize, 160);

    // A size below the floor does not stay.
    ControlSlider* loose = ControlSlider::create("SandUIMore/set_strip_0.png", "SandUIMore/set_strip.png",
                                                 "SandUIMore/set_button.png");
    // The maximum is raised first: a ControlSlider starts with a maximum of 1 and setValue clamps
    // to it, so 10 would become 1. The handler is then called directly and has to correct both the
    // stored percentage and the slider's own value.
    loose->setMaximumValue(100);
    loose->setValue(10);
    w->onJoystickSizeChanged(loose, extension::Control::EventType::VALUE_CHANGED);
    EXPECT_EQ(joystickSizePercent, 20);
    EXPECT_FLOAT_EQ(loose->getValue(), 20.0f);

    struct SizeCase {
        float scale;
        int percent;
        int points;
    };
    // The points are 160 * scale * percent / 100 with the fraction dropped: 160 * 0.5 * 0.5 is 40,
    // and 160 * 1.171875 * 0.2 is 37.5, which gives 37.
    for (const SizeCase& c : {SizeCase{0.5f, 50, 40}, SizeCase{1.0f, 95, 152}, SizeCase{1.0f, 20, 32},
                              SizeCase{1.171875f, 20, 37}})
        EXPECT_EQ(GameSettingLayer::joystickSizeFor(c.scale, c.percent), c.points) << c.scale << " " << c.percent;
}

TEST_F(GameSettingTest, TicksChooseTheStyleAndTheFloatingJoystick)
{
    struct Case {
        int tapped;
        int style;
        int floating;
        std::vector<int> pressed;
    };
    // The rows run in sequence on one window, so each starts from what the row before left. Ticks
    // 3 and 4 set style 0 and 1, ticks 5 and 6 set floating 0 and 1, and neither pair touches the
    // other. Tapping 6 twice checks that a tick already on stays on instead of toggling.
    const Case cases[] = {
        {4, 1, 0, {4, 5}},
        {3, 0, 0, {3, 5}},
        {6, 0, 1, {3, 6}},
        {6, 0, 1, {3, 6}},
        {4, 1, 1, {4, 6}},
        {5, 1, 0, {4, 5}},
    };
    GameSettingLayer* w = openWindow();
    for (const auto& c : cases) {
        tapButton(w, c.tapped);
        EXPECT_EQ(joystickStyle, c.style) << "after " << c.tapped;
        EXPECT_EQ(floatingJoystick, c.floating) << "after " << c.tapped;
        EXPECT_EQ(pressed(w), c.pressed) << "after " << c.tapped;
    }
    EXPECT_TRUE(takeSent().empty()) << "only closing stores the options";
    EXPECT_EQ(overlay->closeCalls, 0);
}

TEST_F(GameSettingTest, ATouchBesideEveryControlIsSwallowedAndChangesNothing)
{
    GameSettingLayer* w = openWindow();
    const float music = musicVolume;
    tapAt(Vec2(3, 3));
    EXPECT_EQ(overlay->touchesHeard, 0);
    EXPECT_FLOAT_EQ(musicVolume, music);
    EXPECT_EQ(pressed(w), (std::vector<int>{4, 5}));
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(overlay->closeCalls, 0);
}

TEST_F(GameSettingTest, ClosingStoresTheOptionsAdvancesAControlGuideStepAndClosesTheTownsWindows)
{
    struct Case {
        int step;
        bool armed;
        bool advances;
    };
    // bootstrap.csv: step 1 waits for a control, step 4 for a panel control.
    const Case cases[] = {{1, true, true}, {4, true, false}, {1, false, false}};
    // The rows store the same options and differ in the guide state alone. The first moves from
    // step 1 to the next step 9, remembers 1 as the previous step and disarms; the other two must
    // leave all three guide values as they were.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        musicVolume = 0.53f;
        effectsVolume = 0.59f;
        joystickSizePercent = 70;
        joystickStyle = 0;
        floatingJoystick = 1;
        guideStepId = c.step;
        guideNextStepId = 9;
        guidePrevStepId = 0;
        guideStepArmed = c.armed;
        GameSettingLayer* w = openWindow();
        tapButton(w, GameSettingLayer::kActionClose);
        EXPECT_EQ(overlay->closeCalls, 1);
        // The low three bytes hold one option each: 0x35 is 53 and 0x3B is 59, the volumes as
        // whole percents, and 0x46 is 70. The top byte 0x10 carries the last two, with floating 1
        // at bit 28 and style 0 adding nothing.
        EXPECT_EQ(sentConfigWords(), (std::vector<int32_t>{0x10463B35})) << "53, 59, 70, 0, 1";
        EXPECT_EQ(guideStepId, c.advances ? 9 : c.step);
        EXPECT_EQ(guidePrevStepId, c.advances ? c.step : 0);
        EXPECT_EQ(guideStepArmed, c.advances ? 0 : c.armed);
    }

    // Without a game connection nothing is stored, and the windows still close.
    closeConnections();
    GameSettingLayer* w = openWindow();
    tapButton(w, GameSettingLayer::kActionClose);
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(overlay->closeCalls, 1);
}
