// The joystick: direction, dead zone and look from the finger's point.
#include <gtest/gtest.h>

#include "EffectTestKit.h"
#include "entities/JoyStickCtrl.h"

// Feeds finger positions to a joystick and checks the unit vector, the lit arrow or the thumb that
// follows. A pad is created, given its pictures, position, radius and dead zone, and then
// activated, because trackTouch does nothing on an inactive stick. Arrows are numbered 1 left, 2
// right, 3 up and 4 down, with 0 for none. The creator owns a reference of its own, so these tests
// end by calling releaseCreatorReference, after the last use of the pad or once a parent holds it.
USING_NS_CC;

namespace {

class JoyStick : public EffectTest {
protected:
    JoyStickCtrl* stick = nullptr;

    // The pad as the input layer builds it, centred at (200, 200).
    JoyStickCtrl* makePad(float deadZone = 80)
    {
        JoyStickCtrl* pad = JoyStickCtrl::create("comm/JoyStick/joystick.png");
        pad->setHighlightMode(1);
        pad->addLeftHighlight("comm/JoyStick/joystick_left.png");
        pad->addRightHighlight("comm/JoyStick/joystick_right.png");
        pad->addUpHighlight("comm/JoyStick/joystick_up.png");
        pad->addDownHighlight("comm/JoyStick/joystick_down.png");
        pad->setPosition(200, 200);
        pad->setRadius(155);
        pad->setDeadZone(deadZone);
        return pad;
    }
    // Needs a pad with all four arrows, as makePad builds it, because each highlight is
    // dereferenced without a check.
    static int shownHighlights(JoyStickCtrl* pad)
    {
        int n = 0;
        for (int d = 1; d <= 4; ++d) n += pad->getHighlight(d)->isVisible();
        return n;
    }
};

} // namespace

TEST_F(JoyStick, TheFingersDirectionGivesTheVectorAndTheArrow)
{
    struct Case {
        float deadZone;
        Vec2 point;
        Vec2 vector;
        int arrow; // 0: dead
    };
    // The finger's distance doesn't matter, its direction is measured at the radius of 155. A
    // diagonal then gives about 155 * 0.707 = 110 on each axis, which passes a dead zone of 80 but
    // not one of 120, while a straight direction gives the full 155. For (300, 299) the offset is
    // (100, 99) with length 140.7, hence (0.7106, 0.7036), and the larger part picks the arrow.
    const Case cases[] = {
        {80, {200, 300}, {0, 1}, 3},        // straight above: -90 degrees, up
        {80, {200, 100}, {0, -1}, 4},       // below
        {80, {100, 200}, {-1, 0}, 1},       // left, on the axis: 180 degrees
        {80, {205, 200}, {1, 0}, 2},        // near the centre still counts: only the direction does
        {80, {300, 299}, {0.7106f, 0.7036f}, 2},  // just right of the diagonal
        {80, {300, 301}, {0.7036f, 0.7106f}, 3},  // just above it
        {80, {100, 299}, {-0.7106f, 0.7036f}, 1},
        {80, {200.7f, 200.9f}, {0, 0}, 0},  // truncates to the centre itself
        {120, {300, 300}, {0, 0}, 0},       // a wide dead zone kills the diagonals...
        {120, {300, 200}, {1, 0}, 2},       // ...and keeps the axes
        {160, {200, 400}, {0, 0}, 0},       // wider than the radius: nothing lives
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dead zone " + std::to_string(c.deadZone) + " at " + std::to_string(c.point.x) + "," +
                     std::to_string(c.point.y));
        JoyStickCtrl* pad = makePad(c.deadZone);
        pad->activate();
        // Lighting the right arrow first means that a dead case has to put it out, and that
        // another direction must not leave two lit.
        pad->highlightDirection(2); // whatever was lit before
        pad->trackTouch(c.point);
        EXPECT_NEAR(pad->getVector().x, c.vector.x, 1e-3);
        EXPECT_NEAR(pad->getVector().y, c.vector.y, 1e-3);
        EXPECT_EQ(pad->getCurrentHighlight(), c.arrow);
        EXPECT_EQ(shownHighlights(pad), c.arrow ? 1 : 0);
        if (c.arrow) { EXPECT_TRUE(pad->getHighlight(c.arrow)->isVisible()); }
        // Each round makes a new pad, so its reference is given back here and not after the loop.
        pad->releaseCreatorReference();
    }
}

TEST_F(JoyStick, AnInactiveStickIgnoresTheFingerAndKeepsItsVectorUntilReset)
{
    JoyStickCtrl* pad = makePad();
    pad->activate();
    pad->trackTouch(Vec2(300, 200));
    pad->deactivate();
    pad->trackTouch(Vec2(100, 200));
    // The touch to the left came after deactivate, so the vector is still that of the first touch.
    // Deactivating doesn't clear it, resetVector does.
    EXPECT_EQ(pad->getVector(), Vec2(1, 0));
    pad->resetVector();
    EXPECT_EQ(pad->getVector(), Vec2::ZERO);
    pad->releaseCreatorReference();
}

TEST_F(JoyStick, TheAnalogThumbFollowsTheFingerAtMostHalfTheDeadZone)
{
    JoyStickCtrl* stick = JoyStickCtrl::create("comm/JoyStick/Joystick_edge.png");
    ASSERT_NE(stick, nullptr);
    stick->setHighlightMode(0);
    stick->setThumb("comm/JoyStick/Joystick_button.png");
    stick->setPosition(200, 200);
    stick->setRadius(155);
    stick->setDeadZone(80);
    stick->activate();
    const Vec2 centre(120, 120); // the 240 x 240 picture's middle
    struct Case {
        Vec2 point;
        Vec2 thumb;
    };
    // The thumb moves by the finger's offset from (200, 200), limited on each axis separately to
    // 80 / 2 = 40. An offset of (10, 5) gives (130, 125), and (-300, -300) gives (80, 80), so on a
    // diagonal the thumb may be farther than 40 from the middle.
    const Case cases[] = {
        {{210, 205}, {130, 125}},   // close: the thumb sits under the finger
        {{200, 500}, {120, 160}},   // far: 40 up at most
        {{-100, -100}, {80, 80}},   // far down-left: 40 each way
        {{200, 200}, {120, 120}},   // the centre: back in the middle
    };
    for (const auto& c : cases) {
        stick->trackTouch(c.point);
        EXPECT_NEAR(stick->getThumb()->getPositionX(), c.thumb.x, 0.01f) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(stick->getThumb()->getPositionY(), c.thumb.y, 0.01f) << c.point.x << "," << c.point.y;
    }
    stick->clearHighlights();
    EXPECT_EQ(stick->getThumb()->getPosition(), centre);
    stick->releaseCreatorReference();
}

TEST_F(JoyStick, AnArrowWithoutAPictureLightsNothing)
{
    JoyStickCtrl* pad = JoyStickCtrl::create("comm/JoyStick/joystick.png");
    pad->addUpHighlight("comm/JoyStick/joystick_up.png");
    // The missing file leaves direction 4 without a highlight, which is the case tried below.
    pad->addDownHighlight("comm/JoyStick/no_such_arrow.png");
    pad->highlightDirection(3);
    EXPECT_EQ(pad->getCurrentHighlight(), 3);
    // Asking for an arrow that has no picture still puts out the one lit before, and the current
    // highlight becomes 0 instead of 4. A number outside 1 to 4, such as 7, ends the same way.
    pad->highlightDirection(4);
    EXPECT_EQ(pad->getCurrentHighlight(), 0);
    EXPECT_FALSE(pad->getHighlight(3)->isVisible());
    pad->highlightDirection(7);
    EXPECT_EQ(pad->getCurrentHighlight(), 0);
    pad->releaseCreatorReference();
}

TEST_F(JoyStick, CreateHandsTheCallerAReferenceOrNothing)
{
    EXPECT_EQ(JoyStickCtrl::create("comm/JoyStick/no_such_pad.png"), nullptr);
    int freed = 0;
    JoyStickCtrl* pad = JoyStickCtrl::create("comm/JoyStick/joystick.png");
    FreeCounter::attach(pad, &freed);
    EXPECT_TRUE(pad->holdsCreatorReference());
    // The scene's reference comes on top of the creator's, so both must be dropped before the pad
    // is freed.
    scene->addChild(pad);
    step(2);
    // The pad may still be used on the next line because the creator's reference outlives the
    // removal. In the opposite order the removal would be what frees it.
    pad->removeFromParent(); // the input layer's exit
    pad->releaseCreatorReference();
    step();
    EXPECT_EQ(freed, 1);
}

TEST_F(JoyStick, Snapshot)
{
    expectSnapshot(
        [] {
            Scene* shown = Scene::create();
            shown->addChild(LayerColor::create(Color4B(40, 44, 56, 255)));
            JoyStickCtrl* pad = JoyStickCtrl::create("comm/JoyStick/joystick.png");
            pad->setHighlightMode(1);
            pad->addUpHighlight("comm/JoyStick/joystick_up.png");
            pad->setPosition(90, 120);
            pad->setScale(0.6f);
            pad->setRadius(155);
            pad->setDeadZone(80);
            pad->activate();
            // The offset (5, 100) is mostly upward, so it asks for the up arrow, the one arrow
            // this pad was given.
            pad->trackTouch(Vec2(95, 220));
            shown->addChild(pad);
            // Released after addChild: by now the scene keeps the pad alive.
            pad->releaseCreatorReference();
            JoyStickCtrl* stick = JoyStickCtrl::create("comm/JoyStick/Joystick_edge.png");
            stick->setThumb("comm/JoyStick/Joystick_button.png");
            stick->setPosition(240, 120);
            stick->setScale(0.6f);
            stick->setRadius(155);
            stick->setDeadZone(80);
            stick->activate();
            stick->trackTouch(Vec2(300, 100));
            shown->addChild(stick);
            stick->releaseCreatorReference();
            return shown;
        },
        1, "joystick");
}
