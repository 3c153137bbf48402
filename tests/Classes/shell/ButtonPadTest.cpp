// The button pad's walk over real buttons in a headless scene, with touches injected through the
// view: its knobs against press, move out, release, and an action that closes the pad's layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "cocos2d.h"
#include "shell/ButtonPad.h"
#include "shell/ButtonSprite.h"

USING_NS_CC;

namespace {

// Action ids of the two buttons. They are not zero, so showTab can be given 0 for "none chosen",
// and -id stays distinct from id in the recorded actions.
constexpr int kFirst = 1;
constexpr int kSecond = 2;

// A layer that holds a pad as the screens do, and says when it is gone.
class PadHost : public Layer {
public:
    static PadHost* create(bool* gone)
    {
        // The usual cocos2d two-step creation: the layer starts with one reference, which
        // autorelease hands to the pool. After that only its parent keeps it alive, so removing it
        // from the scene can destroy it.
        auto* host = new PadHost();
        host->_gone = gone;
        host->init();
        host->autorelease();
        host->addOwnTouchListener(true);
        return host;
    }
    ~PadHost() override
    {
        // Written from the destructor, so the flag tells real destruction and not just removal
        // from the scene. What it points to has to outlive the layer.
        if (_gone) *_gone = true;
    }
    // The pad's answer becomes the listener's claim. On false, cocos2d sends this layer no move or
    // end for that touch and offers it to the next listener.
    bool onTouchBegan(Touch* touch, Event*) override { return pad.touchBegan(touch); }
    void onTouchMoved(Touch* touch, Event*) override { pad.touchMoved(touch); }
    void onTouchEnded(Touch* touch, Event*) override { pad.touchEnded(touch); }

    ButtonSprite* addButton(int actionId, const Vec2& position)
    {
        ButtonSprite* b = ButtonSprite::create("engine_test/button_normal.png", "engine_test/button_selected.png",
                                               "engine_test/button_selected.png");
        b->setActionId(actionId);
        b->setPosition(position);
        addChild(b, 1);
        return pad.add(b);
    }

    // Held by value, so the pad dies together with the layer. An action that gets the layer
    // destroyed would take away the pad whose touchEnded is still running.
    ButtonPad pad{this};

private:
    bool* _gone = nullptr;
};

// What reaches the layer below the pad's.
class Below : public Layer {
public:
    CREATE_FUNC(Below);
    bool init() override
    {
        Layer::init();
        addOwnTouchListener(true);
        return true;
    }
    bool onTouchBegan(Touch*, Event*) override
    {
        // Counts only touches that the layer above did not claim: 0 means the pad took it, 1 means
        // it let it through.
        ++touches;
        return true;
    }
    int touches = 0;
};

// Places a finger can be: on either button, or beside both.
enum class At { kFirst, kSecond, kBeside };

class ButtonPadTest : public EngineTest {
public:
    // Builds the scene anew with the pad's layer (order 2) above Below (order 1), so the pad is
    // offered a touch first. The default action just records the id of the button that acted.
    void SetUp() override
    {
        EngineTest::SetUp();
        Scene* scene = Scene::create();
        below = Below::create();
        scene->addChild(below, 1);
        host = PadHost::create(&hostGone);
        scene->addChild(host, 2);
        first = host->addButton(kFirst, Vec2(300, 300));
        second = host->addButton(kSecond, Vec2(600, 300));
        host->pad.setOnRelease([this](int id) { acted.push_back(id); });
        HeadlessDirector::runScene(scene);
    }

    // Repeats the button positions given in SetUp, so the two have to change together. The layers
    // are not moved from the scene's origin, so a button's position is also its scene point.
    Vec2 point(At at) const
    {
        switch (at) {
        case At::kFirst: return Vec2(300, 300);
        case At::kSecond: return Vec2(600, 300);
        case At::kBeside: break;
        }
        return Vec2(900, 100);
    }
    // Touches are injected in view coordinates, whose y runs down from the top, while the scene's
    // y runs up from the bottom. Without this turn a touch would land at the mirrored height.
    static Vec2 view(const Vec2& p) { return Director::getInstance()->convertToUI(p); }
    // All three helpers use touch id 1, so began, moved and ended make up one finger's gesture.
    void began(At at) { HeadlessDirector::touchBegan(1, view(point(at)).x, view(point(at)).y); }
    void moved(At at) { HeadlessDirector::touchMoved(1, view(point(at)).x, view(point(at)).y); }
    void ended(At at) { HeadlessDirector::touchEnded(1, view(point(at)).x, view(point(at)).y); }

    Below* below = nullptr;
    PadHost* host = nullptr;
    bool hostGone = false;
    ButtonSprite* first = nullptr;
    ButtonSprite* second = nullptr;
    std::vector<int> acted;
};

} // namespace

TEST_F(ButtonPadTest, KnobsDecideTheLookTheClaimAndWhatActs)
{
    using Look = ButtonPad::Look;
    using Claim = ButtonPad::Claim;
    // One gesture under one setting of the knobs. The fields from look to ended are the input, and
    // those from claimed on are what is expected.
    struct Case {
        const char* what;
        Look look;
        Claim claim;
        bool firstPresses;
        At began;
        std::vector<At> moves;
        At ended;
        bool claimed;
        int heldState;    // the first button's picture while the finger is down
        float heldScale;  // and its scale, after the press time
        std::vector<int> acted;
    };
    // Two rows are easy to misread. In "a touch beside goes below" the finger ends on the first
    // button, yet nothing acts, because the pad never claimed that touch. In "released on another
    // button" the press starts on 1 and ends on 2: button 2 acts, though it never showed a pressed
    // look.
    const Case cases[] = {
        {"picture and grow", Look::kPictureAndGrow, Claim::kEveryTouch, true, At::kFirst, {}, At::kFirst, true, 1,
         1.1f, {kFirst}},
        {"grow alone", Look::kGrow, Claim::kEveryTouch, true, At::kFirst, {}, At::kFirst, true, 0, 1.1f, {kFirst}},
        {"picture alone", Look::kPicture, Claim::kEveryTouch, true, At::kFirst, {}, At::kFirst, true, 1, 1.0f,
         {kFirst}},
        {"a button that does not press still acts", Look::kPictureAndGrow, Claim::kEveryTouch, false, At::kFirst, {},
         At::kFirst, true, 0, 1.0f, {kFirst}},
        {"modal: a touch beside is taken, nothing acts", Look::kPictureAndGrow, Claim::kEveryTouch, true, At::kBeside,
         {}, At::kBeside, true, 0, 1.0f, {}},
        {"on a button: a touch beside goes below", Look::kPictureAndGrow, Claim::kOnButton, true, At::kBeside, {},
         At::kFirst, false, 0, 1.0f, {}},
        {"on a button: a button that does not press claims", Look::kPictureAndGrow, Claim::kOnButton, false,
         At::kFirst, {}, At::kFirst, true, 0, 1.0f, {kFirst}},
        {"moved out: the look goes, a release beside acts for nothing", Look::kPictureAndGrow, Claim::kEveryTouch,
         true, At::kFirst, {At::kBeside}, At::kBeside, true, 0, 1.0f, {}},
        {"moved out and back: the look returns", Look::kPictureAndGrow, Claim::kEveryTouch, true, At::kFirst,
         {At::kBeside, At::kFirst}, At::kFirst, true, 1, 1.1f, {kFirst}},
        {"moved out of a picture-only press", Look::kPicture, Claim::kOnButton, true, At::kFirst, {At::kBeside},
         At::kBeside, true, 0, 1.0f, {}},
        {"released on another button: that one acts", Look::kPictureAndGrow, Claim::kEveryTouch, true, At::kFirst,
         {At::kSecond}, At::kSecond, true, 0, 1.0f, {kSecond}},
    };
    for (const Case& c : cases) {
        // All cases share one scene and pad, so the records are emptied and each knob is set
        // again. Otherwise a case would inherit the previous one's settings.
        acted.clear();
        below->touches = 0;
        host->pad.setLook(c.look);
        host->pad.setClaim(c.claim);
        // Only the first button can be told not to press; the second always may. The predicate
        // refers to the row itself, which lives in the array until the test ends.
        host->pad.setPresses([&c](int id) { return id != kFirst || c.firstPresses; });

        began(c.began);
        for (At at : c.moves) moved(at);
        // Frames for the scale to reach its end value: the picture changes at once, but the growth
        // takes time.
        HeadlessDirector::step(10);
        EXPECT_EQ(below->touches, c.claimed ? 0 : 1) << c.what;
        EXPECT_EQ(first->getState(), c.heldState) << c.what;
        EXPECT_NEAR(first->getScale(), c.heldScale, 0.001f) << c.what;
        // Checked in every case, also while the finger rests on the second button: only the button
        // where the touch began may take the look.
        EXPECT_EQ(second->getState(), 0) << c.what;
        EXPECT_NEAR(second->getScale(), 1.0f, 0.001f) << c.what;

        ended(c.ended);
        HeadlessDirector::step(10);
        EXPECT_EQ(acted, c.acted) << c.what;
        // Whatever happened, no look is left behind.
        EXPECT_EQ(first->getState(), 0) << c.what;
        EXPECT_NEAR(first->getScale(), 1.0f, 0.001f) << c.what;
        EXPECT_EQ(host->pad.getPressed(), nullptr) << c.what;
    }
}

TEST_F(ButtonPadTest, ATouchThatNeverEndedLeavesNoLookBehind)
{
    began(At::kFirst);
    // PadHost has no cancel handler that would tell the pad, so the first button's look has to be
    // gone by the time the next touch has begun.
    HeadlessDirector::touchCancelled(1, view(point(At::kFirst)).x, view(point(At::kFirst)).y);
    began(At::kSecond);
    HeadlessDirector::step(10);
    EXPECT_EQ(first->getState(), 0);
    EXPECT_NEAR(first->getScale(), 1.0f, 0.001f);
    EXPECT_EQ(second->getState(), 1);
    EXPECT_EQ(host->pad.getPressed(), second);
}

// Run under the address sanitizer too: each action takes away what the walk stands on.
TEST_F(ButtonPadTest, AnActionThatClosesTheLayerMidWalkIsSafe)
{
    struct Case {
        const char* what;
        // Gets the fixture as a parameter, so the table's lambdas need no capture of it.
        std::function<void(ButtonPadTest&)> act;
        bool layerGoes;
    };
    const Case cases[] = {
        {"removes the layer", [](ButtonPadTest& t) { t.host->removeFromParentAndCleanup(true); }, true},
        {"replaces the running scene", [](ButtonPadTest&) { Director::getInstance()->replaceScene(Scene::create()); },
         true},
        {"clears the pad and its buttons",
         [](ButtonPadTest& t) {
             t.host->pad.clear();
             t.host->removeAllChildrenWithCleanup(true);
         },
         false},
        {"sets a new action in its place",
         [](ButtonPadTest& t) { t.host->pad.setOnRelease([&t](int id) { t.acted.push_back(-id); }); }, false},
    };
    for (const Case& c : cases) {
        // The framework has already run SetUp once, so that scene is taken down before a new one
        // is built. The framework's own TearDown then pairs with the last SetUp here.
        TearDown();
        // Reset after TearDown, not before: the old layer may be destroyed there and would set the
        // flag to true again.
        hostGone = false;
        acted.clear();
        SetUp();
        int calls = 0;
        // The counting comes after the action, so it runs on what the action may have freed.
        host->pad.setOnRelease([this, &c, &calls](int id) {
            acted.push_back(id);
            // In the last case this replaces the very function that is running. The increment
            // below then reads a capture, which works only while the pad keeps the called function
            // alive.
            c.act(*this);
            ++calls;
        });
        began(At::kFirst);
        ended(At::kFirst);
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_FALSE(hostGone) << c.what << ": the layer lives until the frame's end";
        // replaceScene only notes the next scene, and the switch comes with a later frame, so the
        // old layer cannot be gone before stepping.
        HeadlessDirector::step(2);
        EXPECT_EQ(hostGone, c.layerGoes) << c.what;
        // Exactly one entry, 1. A -1 here would mean that the action set during the release was
        // also run for that same release.
        EXPECT_EQ(acted, std::vector<int>{kFirst}) << c.what;
    }
}

TEST_F(ButtonPadTest, TabsShowOnlyTheChosenOnePressed)
{
    ButtonSprite* third = host->addButton(3, Vec2(300, 500));
    host->pad.showTab({kFirst, kSecond}, kSecond);
    EXPECT_EQ(first->getState(), 0);
    EXPECT_EQ(second->getState(), 1);
    EXPECT_EQ(third->getState(), 0) << "a button outside the tabs is left alone";
    // Set by hand to differ from the released state, so the next showTab would be caught if it
    // touched a button outside its list.
    third->setState(1);
    // No button has id 99: an unknown id in the list is passed over and the others are still
    // switched.
    host->pad.showTab({kFirst, kSecond, 99}, kFirst);
    EXPECT_EQ(first->getState(), 1);
    EXPECT_EQ(second->getState(), 0);
    EXPECT_EQ(third->getState(), 1);
    // 0 matches none of the tabs, so both end up released.
    host->pad.showTab({kFirst, kSecond}, 0);
    EXPECT_EQ(first->getState(), 0);
    EXPECT_EQ(second->getState(), 0);
    EXPECT_EQ(host->pad.find(3), third);
    EXPECT_EQ(host->pad.find(42), nullptr);
}
