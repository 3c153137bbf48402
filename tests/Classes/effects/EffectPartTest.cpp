// The part language of effect.csv: placement, z, facing, the main and secondary actions, the
// frames of animations, the attached particle, and each part's own end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "EffectTestKit.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "tables/TablesManager.h"

// Plays small hand-made effects frame by frame and checks how their parts look at chosen frames.
// Most tests go through startPart, which fills the tables, creates the sprite and runs the first
// frame; the test then steps on and reads the returned node. Times in part rows and entries are
// hundredths of a second and a second is 60 frames, so a cycle of 30 lasts 18 frames. The
// fixture's effect pointer is overwritten by each start, so loops remove the old effect before
// making the next.
USING_NS_CC;


namespace {

const char kImage[] = "fx_1105";   // a plain picture of the sample set
const char kFrames[] = "fx_601";   // a first picture and four frames
const char kParticles[] = "fx_923"; // a particle list

// Holds the effect under test, so that a test can remove it or count its parts after startPart has
// handed back only the part's node.
class EffectPart : public EffectTest {
protected:
    EffectSprite* effect = nullptr;

    // Plays one part (row id 1) through a timeline entry that starts at once, and returns the
    // part after the first frame (null when none was made). Frame 2 is the part's time 0.
    Node* startPart(PartRow part, Entry entry = {}, int facing = 0, std::vector<PartRow> more = {})
    {
        // The entry is tied to row 1 whatever the caller passed, so rows given in more need other
        // ids.
        part.id = 1;
        entry.part = 1;
        // Only 0 is replaced, by ten seconds or 600 frames, which outlasts the steps the tests
        // take. A negative life passes through unchanged, and the test of a part without lifetime
        // depends on that.
        if (entry.life == 0) entry.life = 1000;
        more.push_back(part);
        useEffects(more, {{.id = 50, .lifetime = 2000, .entries = {entry}}});
        effect = play(EffectSprite::create(1, 50, facing, 0));
        step();
        // Exactly one child is expected. A part that was made and removed again within this first
        // frame also gives null here.
        return effect->getChildrenCount() == 1 ? effect->getChildren().at(0) : nullptr;
    }
    // The texture cache hands back the same object for the same full path, so tests can compare
    // texture pointers to tell which picture a part shows.
    static Texture2D* texture(const std::string& gameEffectName)
    {
        return TextureCache::getInstance()->addImage(FileUtils::getInstance()->fullPathForFilename(
            "data/res/gameEffect/" + gameEffectName));
    }
};

Sprite* asSprite(Node* node)
{
    return dynamic_cast<Sprite*>(node);
}

} // namespace

// Anchors 0 to 4 are the centre, right, left, top and bottom of the 76-point cell, so anchor 1
// gives (76, 38). Facing 3, 4 and 5 turn a part by 180, 90 and -90 degrees, facing 2 by none.
// Types 3, 7 and 14 are mirrored for facing 3 instead of turned.
TEST_F(EffectPart, PlacedByAnchorAtTheEntrysZOrOneAndTurnedOrMirroredByFacing)
{
    // The base picture is one map cell: 76 x 76.
    struct Case {
        int type, anchor, z, facingMode, facing;
        Vec2 position;
        int wantZ;
        float rotation;
        bool flipped;
    };
    const Case cases[] = {
        {1, 0, 5, 1, 3, {38, 38}, 5, 180, false},
        {1, 1, -1, 1, 4, {76, 38}, -1, 90, false},
        {2, 2, 3, 1, 5, {0, 38}, 3, -90, false},
        {2, 3, 2, 0, 3, {38, 76}, 2, 0, false}, // facing ignored
        {3, 4, 4, 1, 3, {38, 0}, 4, 0, true},
        {6, 7, 6, 1, 4, {0, 0}, 6, 90, false},  // an unknown anchor leaves the origin
        {7, 0, 9, 1, 3, {38, 38}, 1, 0, true},  // from type 7 on the entry's z is not used
        {11, 0, 9, 1, 3, {38, 38}, 1, 180, false}, // held pictures turn instead
        {11, 0, 9, 1, 5, {38, 38}, 1, -90, false},
        {13, 0, 0, 1, 2, {38, 38}, 1, 0, false},   // drawn facing left already
        {14, 0, 0, 1, 3, {38, 38}, 1, 0, true},
        {19, 1, 0, 1, 5, {76, 38}, 1, -90, false},
        {19, 1, 0, 0, 5, {76, 38}, 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " anchor " + std::to_string(c.anchor));
        // The resource has to suit the type: a particle list for type 1, a picture with numbered
        // frames for type 2, and a plain picture for the others.
        const char* res = c.type == 1 ? kParticles : c.type == 2 ? kFrames : kImage;
        Node* part = startPart({.type = c.type, .res = res, .frames = 4, .facingMode = c.facingMode},
                               {.anchor = c.anchor, .z = c.z}, c.facing);
        // Stops the test here, since the lines below would dereference a null part.
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getPosition(), c.position);
        EXPECT_EQ(part->getLocalZOrder(), c.wantZ);
        EXPECT_FLOAT_EQ(part->getRotation(), c.rotation);
        // A particle part is no Sprite, so the cast gives null and the mirror check is left out
        // for type 1.
        if (Sprite* sprite = asSprite(part)) { EXPECT_EQ(sprite->isFlippedX(), c.flipped); }
        effect->removeFromParent();
    }
}

TEST_F(EffectPart, ImagePartsStartInTheirStateAndRunTheirMainAction)
{
    // One cycle t = 0.3 s = 18 frames; the part's time 0 is frame 2.
    struct Case {
        int type;
        float startScale;
        int startOpacity;
        int frames; // after time 0
        std::function<void(Node*)> check;
    };
    // Each inner function copies its expected value, because it stays in the table after the outer
    // call has returned and its parameter is gone. The tolerances absorb rounding: a fade from 255
    // is at 127.5 halfway, and opacity is a whole number.
    auto scaleIs = [](float s) { return [s](Node* n) { EXPECT_NEAR(n->getScale(), s, 0.02f); }; };
    auto opacityIs = [](int o) { return [o](Node* n) { EXPECT_NEAR(n->getOpacity(), o, 2); }; };
    auto rotationIs = [](float r) { return [r](Node* n) { EXPECT_NEAR(n->getRotation(), r, 0.5f); }; };
    auto colourIs = [](Color3B c) { return [c](Node* n) { EXPECT_EQ(n->getColor(), c); }; };
    // Type 3 grows from 0.01 to 1 in 18 frames, so after 9 it is at 0.01 + 0.99 / 2 = 0.505. Type
    // 5 grows for one cycle and shrinks for another, so its full round takes 36 frames. Type 15
    // fits its dip to 80 and its return to 255 into a single cycle.
    const Case cases[] = {
        {3, 0.01f, 255, 9, scaleIs(0.505f)},
        {3, 0.01f, 255, 18, scaleIs(0.01f)}, // set back at once at the cycle's end
        {4, 1.0f, 255, 9, scaleIs(0.5f)},
        {4, 1.0f, 255, 18, scaleIs(1.0f)},
        {5, 0.01f, 255, 18, scaleIs(1.0f)},
        {5, 0.01f, 255, 36, scaleIs(0.01f)},
        {6, 1.0f, 255, 18, scaleIs(0.01f)},
        {7, 1.0f, 255, 9, rotationIs(180)},
        {8, 1.0f, 255, 18, [](Node* n) { EXPECT_TRUE(n->isVisible()); }},
        {9, 1.0f, 255, 18, colourIs(Color3B(255, 255, 255))},
        {10, 1.0f, 255, 18, opacityIs(128)},
        {11, 1.0f, 255, 18, scaleIs(1.0f)},
        {12, 1.0f, 255, 18, opacityIs(255)},
        {13, 1.0f, 255, 9, opacityIs(128)},
        {13, 1.0f, 255, 18, opacityIs(0)},
        {15, 1.0f, 255, 9, opacityIs(80)},
        {15, 1.0f, 255, 18, opacityIs(255)},
        {16, 1.0f, 255, 36, colourIs(Color3B(0, 0, 0))},
        {17, 1.0f, 20, 9, opacityIs(255)},
        {17, 1.0f, 20, 18, opacityIs(80)},
        {18, 1.0f, 20, 9, opacityIs(255)},
        {19, 1.0f, 255, 9, rotationIs(-180)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " after " + std::to_string(c.frames) + " frames");
        Node* part = startPart({.type = c.type, .res = kImage, .repeat = 1, .cycle = 30});
        ASSERT_NE(part, nullptr);
        // Read after frame 1, before the main action has had any time, so this is the state the
        // part is given when it is made. Types 17 and 18 start nearly transparent, at 20.
        EXPECT_NEAR(part->getScale(), c.startScale, 1e-4);
        EXPECT_EQ(part->getOpacity(), c.startOpacity);
        // The extra frame brings the part to its time 0; c.frames then counts from there.
        step(1 + c.frames);
        c.check(part);
        effect->removeFromParent();
    }
}

TEST_F(EffectPart, RepeatCountsCycleTheMainActionOrHoldItsFirstState)
{
    struct Case {
        int repeat;
        int frames;
        float rotation;
    };
    // RotateBy 360 per 18-frame cycle: the rotation reached tells how many cycles ran.
    const Case cases[] = {{0, 40, 0}, {1, 40, 360}, {2, 45, 720}, {-1, 45, 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeat);
        Node* part = startPart({.type = 7, .res = kImage, .repeat = c.repeat, .cycle = 30});
        step(1 + c.frames);
        EXPECT_NEAR(part->getRotation(), c.rotation, 0.5f);
        effect->removeFromParent();
    }
}

// One round is a cycle of holding and a cycle of moving, 36 frames in all. The part is still in
// place at frame 18, 12 to the left at 36 and 24 to the left at 72, so each round starts from
// where the last one ended.
TEST_F(EffectPart, TypeFourteenHoldsThenMovesLeftByItsDistanceEachCycle)
{
    Node* part = startPart({.type = 14, .res = kImage, .repeat = 2, .cycle = 30, .moveDistance = 12});
    Vec2 placed = part->getPosition();
    step(1 + 18);
    EXPECT_EQ(part->getPosition(), placed);
    step(18);
    EXPECT_NEAR(part->getPositionX(), placed.x - 12, 0.01f);
    step(36);
    EXPECT_NEAR(part->getPositionX(), placed.x - 24, 0.01f);
    EXPECT_EQ(part->getPositionY(), placed.y);
}

// Random 6 goes the same way as 2, and -1 the same way as 3, so numbers outside 0 to 3 still give
// a direction.
TEST_F(EffectPart, TypeEighteenWandersOneMapCellInTheDirectionTheRandomNumberPicks)
{
    uiScale = 0.5f; // a cell is 38 points
    struct Case {
        int random;
        Vec2 step;
    };
    const Case cases[] = {{0, {-38, 0}}, {1, {38, 0}}, {2, {0, 38}}, {3, {0, -38}}, {6, {0, 38}}, {-1, {0, -38}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.random);
        // Set before startPart, so that the number is in place when the part is made and its
        // action chosen.
        EffectSprite::setRandomSource([&c] { return c.random; });
        Node* part = startPart({.type = 18, .res = kImage, .repeat = -1, .cycle = 30});
        Vec2 placed = part->getPosition();
        step(1 + 18);
        EXPECT_NEAR(part->getPositionX(), placed.x + c.step.x / 2, 0.5f); // halfway: the move takes two cycles
        // This reaches frame 41, five past the 36 the move takes. The part is still exactly one
        // cell away, so it neither jumps back nor sets off again on arrival.
        step(18 + 5);
        EXPECT_NEAR(part->getPositionX(), placed.x + c.step.x, 0.01f);
        EXPECT_NEAR(part->getPositionY(), placed.y + c.step.y, 0.01f);
        effect->removeFromParent();
    }
}

// Secondary actions have their own numbering: action 1 turns the part as type 7 does, and action 2
// scales it as type 3 does. The main cycle of 1000 is 600 frames, far longer than the frames
// stepped here.
TEST_F(EffectPart, SecondaryActionsRunBesideTheMainOne)
{
    // A held picture (type 11, nothing of its own to show) with a secondary cycle x = 0.3 s.
    struct Case {
        int action;
        int repeat;
        float startScale;
        int frames;
        std::function<void(Node*)> check;
    };
    auto scaleIs = [](float s) { return [s](Node* n) { EXPECT_NEAR(n->getScale(), s, 0.02f); }; };
    auto opacityIs = [](int o) { return [o](Node* n) { EXPECT_NEAR(n->getOpacity(), o, 2); }; };
    auto rotationIs = [](float r) { return [r](Node* n) { EXPECT_NEAR(n->getRotation(), r, 0.5f); }; };
    auto visible = [](bool v) { return [v](Node* n) { EXPECT_EQ(n->isVisible(), v); }; };
    // Compares scale and rotation exactly, without tolerance, because no action should have
    // touched the node.
    auto untouched = [](Node* n) {
        EXPECT_EQ(n->getScale(), 1.0f);
        EXPECT_EQ(n->getRotation(), 0.0f);
        EXPECT_EQ(n->getOpacity(), 255);
        EXPECT_TRUE(n->isVisible());
    };
    // For action 6 the repeat is the number of blinks within one cycle: two blinks in 18 frames
    // take 9 each, hidden for the first half, so frame 3 is hidden and frame 7 visible. Action 12
    // takes a whole cycle down to 80 and another back to 255, twice as long as main type 15.
    // Actions 0, 9, 15 and -3 change none of the values read by untouched.
    const Case cases[] = {
        {1, 1, 1.0f, 9, rotationIs(180)},
        {1, 2, 1.0f, 27, rotationIs(540)},
        {2, 1, 0.01f, 9, scaleIs(0.505f)},
        {2, 1, 0.01f, 18, scaleIs(0.01f)},
        {3, 1, 1.0f, 9, scaleIs(0.505f)},
        {3, 1, 1.0f, 18, scaleIs(1.0f)},
        {4, 1, 0.01f, 18, scaleIs(1.0f)},
        {4, 1, 0.01f, 36, scaleIs(0.01f)},
        {5, 1, 1.0f, 18, scaleIs(0.01f)},
        {6, 2, 1.0f, 3, visible(false)}, // two blinks over the cycle
        {6, 2, 1.0f, 7, visible(true)},
        {6, 2, 1.0f, 30, visible(true)}, // visibility restored at the end
        {7, 1, 1.0f, 18, [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 255, 255)); }},
        {8, 1, 1.0f, 9, opacityIs(128)},
        {8, 1, 1.0f, 18, opacityIs(0)},
        {9, 1, 1.0f, 18, untouched},
        {10, 1, 1.0f, 18, opacityIs(255)},
        {11, 1, 1.0f, 18, opacityIs(0)},
        {12, 1, 1.0f, 18, opacityIs(80)},
        {12, 1, 1.0f, 36, opacityIs(255)},
        {13, 1, 1.0f, 36, [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(0, 0, 0)); }},
        {14, 1, 1.0f, 9, rotationIs(-180)},
        {0, 1, 1.0f, 18, untouched},
        {15, 1, 1.0f, 18, untouched},
        {-3, 1, 1.0f, 18, untouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("action " + std::to_string(c.action) + " after " + std::to_string(c.frames) + " frames");
        Node* part = startPart({.type = 11, .res = kImage, .repeat = -1, .cycle = 1000, .extra = c.action,
                                .extraTime = 30, .extraRepeat = c.repeat});
        ASSERT_NE(part, nullptr);
        EXPECT_NEAR(part->getScale(), c.startScale, 1e-4);
        step(1 + c.frames);
        c.check(part);
        effect->removeFromParent();
    }
}

TEST_F(EffectPart, ScaleSecondaryActionsFollowAForeverMainAction)
{
    // Actions 2 and 3 repeat for ever when the row's main action does, whatever their count.
    for (int repeat : {1, -1}) {
        Node* part = startPart(
            {.type = 11, .res = kImage, .repeat = repeat, .cycle = 1000, .extra = 2, .extraTime = 30, .extraRepeat = 1});
        // Frame 27 is one and a half secondary cycles. A single run has ended and been set back to
        // 0.01, while a repeating one is halfway through its second growth at 0.505.
        step(1 + 18 + 9);
        EXPECT_NEAR(part->getScale(), repeat == -1 ? 0.505f : 0.01f, 0.02f) << repeat;
        effect->removeFromParent();
    }
}

// The third argument is the context. Contexts 3 and 0 start nothing although node and row are
// given; the two calls with context 2 lack the row or the node, and must return without starting
// anything either.
TEST_F(EffectPart, SecondaryActionsRunOnlyInTheTwoContexts)
{
    Node* part = startPart({.type = 11, .res = kImage, .repeat = 1, .cycle = 1000});
    const _effect_data_Info row = [] {
        _effect_data_Info r;
        r.extraActionTime = 30;
        r.extraActionRepeat = 1;
        return r;
    }();
    // The part already runs actions of its own, so the checks compare against this count and not
    // against zero.
    ssize_t before = part->getNumberOfRunningActions();
    effect->runPartActions(part, 1, 3, &row);
    effect->runPartActions(part, 1, 0, &row);
    effect->runPartActions(part, 1, 2, nullptr);
    effect->runPartActions(nullptr, 1, 2, &row);
    EXPECT_EQ(part->getNumberOfRunningActions(), before);
    effect->runPartActions(part, 1, 1, &row); // particle parts take them too
    EXPECT_EQ(part->getNumberOfRunningActions(), before + 1);
}

// Any value other than 0 is taken as free, which is why 7 is tried beside 1.
TEST_F(EffectPart, ParticlesFollowTheEmitterUnlessTheRowSetsThemFree)
{
    for (int free : {0, 1, 7}) {
        auto* part = dynamic_cast<ParticleSystem*>(startPart({.type = 1, .res = kParticles, .particleFree = free}));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getPositionType(),
                  free == 0 ? ParticleSystem::PositionType::RELATIVE : ParticleSystem::PositionType::FREE);
        effect->removeFromParent();
    }
}

// The attach column names another part row by id. It takes effect only when that row is a
// particle: row 8 is an animation and 0 names no row, so neither adds a child. The 56-point
// picture puts the centre at (28, 28), and the edge setting moves only x, to 56.
TEST_F(EffectPart, AnAttachedParticleSitsUnderThePartAtItsCentreOrRightEdge)
{
    const PartRow particleRow{.id = 7, .type = 1, .res = kParticles};
    const PartRow frameRow{.id = 8, .type = 2, .res = kFrames, .frames = 4};
    struct Case {
        int attach, edge;
        bool attached;
        Vec2 at; // in the part's content (56 x 56)
    };
    const Case cases[] = {{7, 0, true, {28, 28}}, {7, 1, true, {56, 28}}, {8, 0, false, {}}, {0, 0, false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attach);
        Node* part = startPart({.type = 5, .res = kImage, .repeat = -1, .attach = c.attach, .attachAtEdge = c.edge}, {},
                               0, {particleRow, frameRow});
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->getChildrenCount(), c.attached ? 1 : 0);
        if (c.attached) {
            auto* particles = dynamic_cast<ParticleSystem*>(part->getChildren().at(0));
            ASSERT_NE(particles, nullptr);
            // A negative z makes the engine draw the child before its parent's own picture, so the
            // particles appear behind the part.
            EXPECT_EQ(particles->getLocalZOrder(), -2);
            EXPECT_EQ(particles->getPosition(), c.at);
            EXPECT_EQ(particles->getPositionType(), ParticleSystem::PositionType::RELATIVE);
        }
        effect->removeFromParent();
    }
}

TEST_F(EffectPart, AnimationsShowTheFramesOfTheirFacingMode)
{
    // Direction frames under names the sample set does not have.
    for (const char* dir : {"left", "up", "down"})
        for (int i = 0; i < 2; ++i)
            copyBundleFile("data/res/gameEffect/fx_601_" + std::to_string(i + 1) + ".png",
                           std::string("data/res/gameEffect/dirfx_") + dir + "_" + std::to_string(i) + ".png");
    copyBundleFile("data/res/gameEffect/fx_601.png", "data/res/gameEffect/dirfx.png");
    struct Case {
        int facingMode, facing;
        std::string res;
        int frameCount;
        std::string second; // the picture shown in the second frame's time ("" = the first picture)
        bool flipped;
    };
    // Facing 3 has no pictures of its own: it shows the left frames mirrored. Up and down have
    // theirs and are never mirrored.
    const Case cases[] = {
        {0, 3, kFrames, 4, "fx_601_1.png", false},
        {1, 0, kFrames, 4, "fx_601_1.png", false},
        {2, 2, "dirfx", 2, "dirfx_left_1.png", false},
        {2, 3, "dirfx", 2, "dirfx_left_1.png", true},
        {2, 4, "dirfx", 2, "dirfx_up_1.png", false},
        {2, 5, "dirfx", 2, "dirfx_down_1.png", false},
        {2, 0, "dirfx", 2, "", false}, // no facing: no frames
        {0, 0, kFrames, 0, "", false}, // no frames: the first picture is held
        {5, 0, kFrames, 4, "", false}, // an unknown mode: no animation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.facingMode) + " facing " + std::to_string(c.facing));
        auto* part = asSprite(startPart(
            {.type = 2, .res = c.res, .frames = c.frameCount, .facingMode = c.facingMode, .repeat = -1, .cycle = 10},
            {}, c.facing));
        ASSERT_NE(part, nullptr);
        // 0.1 s a frame: the second frame shows from 6 frames after time 0.
        step(1 + 7);
        const std::string shown = c.second.empty() ? c.res + ".png" : c.second;
        // The sample pictures are found through the engine's search, while the copies made above
        // lie under the writable folder and are loaded from there by full path.
        Texture2D* want = c.res == kFrames ? texture(shown)
                                           : TextureCache::getInstance()->addImage(writable + "data/res/gameEffect/" + shown);
        ASSERT_NE(want, nullptr) << shown;
        EXPECT_EQ(part->getTexture(), want) << shown;
        EXPECT_EQ(part->isFlippedX(), c.flipped);
        effect->removeFromParent();
    }
}

// For facing 3 a held picture takes the left image turned by 180 degrees, where an animation would
// mirror it. Facing 4 shows the up image unturned, unlike facing mode 1, which turns the one
// picture by 90.
TEST_F(EffectPart, HeldPicturesWithDirectionImagesTakeTheFacingsImage)
{
    copyBundleFile("data/res/gameEffect/fx_1107.png", "data/res/gameEffect/held.png");
    copyBundleFile("data/res/gameEffect/fx_1084.png", "data/res/gameEffect/held_left.png");
    copyBundleFile("data/res/gameEffect/fx_1125.png", "data/res/gameEffect/held_up.png");
    // Only the base picture exists under this name, so each facing that asks for a direction
    // picture has to fall back to it.
    copyBundleFile("data/res/gameEffect/fx_1105.png", "data/res/gameEffect/nodown.png");
    struct Case {
        std::string res;
        int facing;
        std::string shown;
        float rotation;
    };
    const Case cases[] = {
        {"held", 2, "held_left.png", 0},
        {"held", 3, "held_left.png", 180},
        {"held", 4, "held_up.png", 0},
        {"nodown", 5, "nodown.png", 0}, // missing direction picture: the base stays
        {"nodown", 3, "nodown.png", 180}, // turned even when the picture is missing
        {"held", 0, "held.png", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.res + " facing " + std::to_string(c.facing));
        auto* part = asSprite(startPart({.type = 11, .res = c.res, .facingMode = 2, .repeat = -1}, {}, c.facing));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getTexture(), TextureCache::getInstance()->addImage(writable + "data/res/gameEffect/" + c.shown));
        EXPECT_FLOAT_EQ(part->getRotation(), c.rotation);
        effect->removeFromParent();
    }
}

TEST_F(EffectPart, EachPartEndsAtItsOwnLifetime)
{
    useEffects({{.id = 1, .type = 5, .res = kImage, .repeat = -1}, {.id = 2, .type = 2, .res = kFrames, .frames = 4, .repeat = 1}},
               {{.id = 60, .lifetime = 300, .entries = {{.part = 1, .life = 50}, {.part = 2, .life = 100}}}});
    effect = play(EffectSprite::create(1, 60, 0, 0));
    step();
    ASSERT_EQ(effect->getChildrenCount(), 2);
    // Both started in frame 1; their removal timers count from frame 2.
    EXPECT_EQ(framesUntil([&] { return effect->getChildrenCount() == 1; }), 31);
    EXPECT_EQ(framesUntil([&] { return effect->getChildrenCount() == 0; }), 30);
    EXPECT_NE(effect->getParent(), nullptr); // the sprite keeps its own lifetime
}

TEST_F(EffectPart, APartWithoutLifetimeIsGoneInTheFrameItStarts)
{
    // A life of -1 gets past startPart's default for 0, so the entry really has no time to show
    // its part.
    Node* part = startPart({.type = 5, .res = kImage, .repeat = -1}, {.life = -1});
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(effect->getChildrenCount(), 0);
}

TEST_F(EffectPart, AnimationsOfAnUnknownFacingModeStayUntilTheSpriteGoes)
{
    // A life of 10 is 6 frames, so the 30 frames stepped below go well past it and the part is
    // still there. The entry's life does not remove an animation whose facing mode is unknown.
    Node* part = startPart({.type = 2, .res = kFrames, .frames = 4, .facingMode = 9}, {.life = 10});
    ASSERT_NE(part, nullptr);
    step(30);
    EXPECT_EQ(effect->getChildrenCount(), 1);
}
