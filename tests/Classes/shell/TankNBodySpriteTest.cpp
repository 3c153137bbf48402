// The hero figure: which part pictures each model type and direction loads, the turn, the walk
// and the idle bob.
#include <gtest/gtest.h>

#include <string>

#include "ScreenTest.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "shell/TankNBodySprite.h"

// Checks how the hero figure builds its part sprites and moves them, by reading the sprites
// themselves: texture paths, z-orders, positions and counts of running actions. The fixture puts a
// new figure into a running scene, and a test then loads the pictures of a direction before it
// looks for a walk or a bob, since a part does not exist until then. Expected pictures are written
// as paths below data/hero/, where an empty string means no sprite. Time is advanced by stepping
// the HeadlessDirector, so the animation checks count frames.
USING_NS_CC;

namespace {

using Part = TankNBodySprite::Part;

constexpr int kLumo = 1;      // picture folder "lumo", two foot frames
constexpr int kColossus = 202; // picture folder "colossus", two foot frames

// Gives the path below data/hero/, whose 10 characters the substr skips:
// ".../data/hero/lumo/lumoleftbody.png" becomes "lumo/lumoleftbody.png". A path from elsewhere
// comes back whole. A null sprite or one without a texture gives "", so the tables can write an
// absent part as an empty string.
std::string bodyPictureOf(const Sprite* sprite)
{
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->getPath();
    const size_t at = path.find("data/hero/");
    return at == std::string::npos ? path : path.substr(at + 10);
}

class TankNBodyTest : public ScreenTest {
protected:
    // The model type is set before anything is loaded, because the part pictures depend on it. The
    // scene takes its own reference through addChild, so the returned pointer is borrowed and is
    // good while the figure stays in that scene. Running the scene is what lets the figure's
    // actions advance.
    TankNBodySprite* figure(int heroId, int modelType)
    {
        TankNBodySprite* f = TankNBodySprite::create(heroId);
        EXPECT_NE(f, nullptr);
        if (!f) return nullptr;
        f->setModelType(modelType);
        Scene* scene = Scene::create();
        scene->addChild(f);
        HeadlessDirector::runScene(scene);
        return f;
    }
};

} // namespace

TEST_F(TankNBodyTest, PartPicturesByModelTypeAndDirection)
{
    struct Case {
        int hero;
        int model;
        int direction;
        const char* body;
        const char* eyes; // "" hidden or absent
        const char* trousers;
        const char* foot;
    };
    // Directions are 2 left, 3 right, 4 up and 5 down. The lumo files call the up view "back" and
    // include trousers; the colossus rows expect none. Neither hero shows a face when seen from
    // behind.
    const Case cases[] = {
        {kLumo, 0, 2, "lumo/lumoleftbody.png", "lumo/lumoleftbiaoqing.png", "lumo/lumoleftkuzi.png", "lumo/lumoleftfoot.png"},
        {kLumo, 0, 3, "lumo/lumorightbody.png", "lumo/lumorightbiaoqing.png", "lumo/lumorightkuzi.png", "lumo/lumorightfoot.png"},
        {kLumo, 0, 4, "lumo/lumobackbody.png", "", "lumo/lumobackkuzi.png", "lumo/lumobackfoot.png"},
        {kLumo, 0, 5, "lumo/lumodownbody.png", "lumo/lumodownbiaoqing.png", "lumo/lumodownkuzi.png", "lumo/lumodownfoot.png"},
        {kColossus, 1, 2, "colossus/colossus_left_body.png", "colossus/colossus_left_eye.png", "", "colossus/colossus_left_foot.png"},
        {kColossus, 3, 4, "colossus/colossus_up_body.png", "", "", "colossus/colossus_up_foot.png"},
        {kColossus, 5, 5, "colossus/colossus_down_body.png", "colossus/colossus_down_eye.png", "", "colossus/colossus_down_foot.png"},
    };
    for (const auto& c : cases) {
        TankNBodySprite* f = figure(c.hero, c.model);
        ASSERT_NE(f, nullptr);
        f->loadPartImages(c.direction);
        // Names the row in a failure message: model 3 facing up reads "3/4".
        const std::string what = std::to_string(c.model) + "/" + std::to_string(c.direction);
        EXPECT_EQ(bodyPictureOf(f->getPart(TankNBodySprite::kBody)), c.body) << what;
        EXPECT_EQ(bodyPictureOf(f->getPart(TankNBodySprite::kFoot)), c.foot) << what;
        Sprite* eyes = f->getPart(TankNBodySprite::kEyes);
        // For "" the first character is the terminating zero, so such a row expects eyes that are
        // null or merely invisible. The picture is compared just for rows that name one.
        EXPECT_EQ(eyes != nullptr && eyes->isVisible(), *c.eyes != 0) << what;
        if (*c.eyes) { EXPECT_EQ(bodyPictureOf(eyes), c.eyes) << what; }
        EXPECT_EQ(bodyPictureOf(f->getPart(TankNBodySprite::kTrousers)), c.trousers) << what;
        for (Part part : {TankNBodySprite::kBody, TankNBodySprite::kHead, TankNBodySprite::kWeapon, TankNBodySprite::kFoot})
            ASSERT_NE(f->getPart(part), nullptr) << what << " part " << part;
        EXPECT_EQ(f->getPart(TankNBodySprite::kBody)->getPosition(), f->getFigureCentre());
    }
}

TEST_F(TankNBodyTest, PartsStackInTheirOrder)
{
    struct Case {
        int model;
        int body, eyes, trousers, head, foot, weapon; // z-orders; -100 absent
    };
    // Model 5 has its foot at 10, over the weapon at 5, where models 0 and 1 have it at 1, under
    // the body at 2. Body and trousers share 2, so cocos2d draws them in the order they were
    // added. Model 6 gets no parts.
    const Case cases[] = {
        {0, 2, 3, 2, 4, 1, 5},
        {1, 2, 3, -100, 4, 1, 5},
        {5, 2, 3, -100, 4, 10, 5},
        {6, -100, -100, -100, -100, -100, -100},
    };
    for (const auto& c : cases) {
        TankNBodySprite* f = figure(c.model == 0 ? kLumo : kColossus, c.model);
        f->loadPartImages(TankNBodySprite::kDown);
        // -100 stands for a missing part. No expected z-order uses it, so an absent sprite cannot
        // pass for one that sits at 0.
        auto z = [f](Part part) { return f->getPart(part) ? f->getPart(part)->getLocalZOrder() : -100; };
        EXPECT_EQ(z(TankNBodySprite::kBody), c.body) << c.model;
        EXPECT_EQ(z(TankNBodySprite::kEyes), c.eyes) << c.model;
        EXPECT_EQ(z(TankNBodySprite::kTrousers), c.trousers) << c.model;
        EXPECT_EQ(z(TankNBodySprite::kHead), c.head) << c.model;
        EXPECT_EQ(z(TankNBodySprite::kFoot), c.foot) << c.model;
        EXPECT_EQ(z(TankNBodySprite::kWeapon), c.weapon) << c.model;
    }
}

TEST_F(TankNBodyTest, FacingAwayHidesTheFaceAndTheSameDirectionLoadsNothing)
{
    TankNBodySprite* f = figure(kLumo, 0);
    // Facing up comes first, so that the face has had no occasion to load.
    f->loadPartImages(TankNBodySprite::kUp);
    Sprite* expression = f->getPart(TankNBodySprite::kEyes);
    EXPECT_EQ(expression, nullptr); // never loaded yet
    f->loadPartImages(TankNBodySprite::kDown);
    expression = f->getPart(TankNBodySprite::kEyes);
    ASSERT_NE(expression, nullptr);
    // Turning away hides the face sprite instead of removing it, so the pointer taken above stays
    // usable and the same sprite shows again after the turn back.
    f->loadPartImages(TankNBodySprite::kUp);
    EXPECT_FALSE(expression->isVisible());
    EXPECT_TRUE(f->getPart(TankNBodySprite::kTrousers)->isVisible());
    f->loadPartImages(TankNBodySprite::kDown);
    EXPECT_TRUE(expression->isVisible());
    EXPECT_EQ(bodyPictureOf(expression), "lumo/lumodownbiaoqing.png");

    // The same direction again changes no picture, even one changed by hand meanwhile.
    Sprite* body = f->getPart(TankNBodySprite::kBody);
    // The foreign frame is a marker: if the second kDown reloaded anything, the body would be back
    // on its lumo picture.
    body->setSpriteFrame(Sprite::create("herobk.png")->getSpriteFrame());
    f->loadPartImages(TankNBodySprite::kDown);
    EXPECT_EQ(bodyPictureOf(body).find("herobk.png") != std::string::npos, true);
}

TEST_F(TankNBodyTest, FirstTurnOnlyTakesTheDirection)
{
    TankNBodySprite* f = figure(kLumo, 0);
    // Before any pictures are loaded, a turn just records the direction: no body is made and no
    // action starts on the figure.
    f->setDirection(TankNBodySprite::kLeft);
    EXPECT_EQ(f->getDirection(), TankNBodySprite::kLeft);
    EXPECT_EQ(f->getPart(TankNBodySprite::kBody), nullptr);
    EXPECT_EQ(f->getNumberOfRunningActions(), 0);

    // Shown, then turned: new pictures, parts back at the centre, the walk stopped.
    f->loadPartImages(TankNBodySprite::kDown);
    f->playPoseAnimation(TankNBodySprite::kDown);
    Sprite* foot = f->getPart(TankNBodySprite::kFoot);
    EXPECT_EQ(foot->getNumberOfRunningActions(), 1);
    // Moved off the centre on purpose, so that the check below proves the turn puts the head back.
    f->getPart(TankNBodySprite::kHead)->setPosition(Vec2(1, 1));
    f->setDirection(TankNBodySprite::kRight);
    EXPECT_EQ(f->getDirection(), TankNBodySprite::kRight);
    EXPECT_EQ(bodyPictureOf(f->getPart(TankNBodySprite::kBody)), "lumo/lumorightbody.png");
    EXPECT_EQ(f->getPart(TankNBodySprite::kHead)->getPosition(), f->getFigureCentre());
    EXPECT_EQ(foot->getNumberOfRunningActions(), 0);
}

TEST_F(TankNBodyTest, WalkPlaysTheFootFramesOnceOrForever)
{
    // Model 0 walks through its two foot frames once, model 5 keeps repeating them.
    for (int model : {0, 5}) {
        TankNBodySprite* f = figure(model == 0 ? kLumo : kColossus, model);
        f->loadPartImages(TankNBodySprite::kDown);
        Sprite* foot = f->getPart(TankNBodySprite::kFoot);
        f->playPoseAnimation(TankNBodySprite::kDown);
        // At 60 steps a second a foot frame of 0.1 s lasts 6 steps, and the first step only starts
        // the action. After 3 steps 2/60 s have passed, inside foot frame 0. Six more make 8/60 s,
        // inside foot frame 1, which lasts from 6/60 to 12/60 s.
        HeadlessDirector::step(3);
        const std::string first = model == 0 ? "lumo/lumodownfoot_0.png" : "colossus/colossus_down_foot_0.png";
        const std::string second = model == 0 ? "lumo/lumodownfoot_1.png" : "colossus/colossus_down_foot_1.png";
        EXPECT_EQ(bodyPictureOf(foot), first) << model;
        HeadlessDirector::step(6);
        EXPECT_EQ(bodyPictureOf(foot), second) << model;
        f->playPoseAnimation(TankNBodySprite::kDown); // already walking: nothing more
        EXPECT_EQ(foot->getNumberOfRunningActions(), 1);
        HeadlessDirector::step(30); // two frames of 0.1 s are long over
        // cocos2d removes a finished action from its node, so the count tells a single pass from a
        // loop.
        EXPECT_EQ(foot->getNumberOfRunningActions(), model == 5 ? 1 : 0) << model;
    }
}

TEST_F(TankNBodyTest, BobRestartsOnlyAfterTheLastOneEnded)
{
    TankNBodySprite* f = figure(kLumo, 0);
    f->loadPartImages(TankNBodySprite::kDown);
    const Vec2 centre = f->getFigureCentre();
    Sprite* body = f->getPart(TankNBodySprite::kBody);
    Sprite* head = f->getPart(TankNBodySprite::kHead);
    Sprite* weapon = f->getPart(TankNBodySprite::kWeapon);
    Sprite* trousers = f->getPart(TankNBodySprite::kTrousers);
    // As the screens do: every frame while the figure stands still; 0.2 s is 12 frames, and
    // an action takes its first step on the frame after it started.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            f->playBobAnimation(0.2f);
            // A call during a bob must not add a second action, or two would move the same sprite
            // at once.
            EXPECT_LE(body->getNumberOfRunningActions(), 1);
            HeadlessDirector::step(1);
        }
    };
    // One frame starts the action and 12 run its first 0.2 s. A bob has three such stages: body,
    // trousers and head sink, then the head goes lower while the body waits, then the body
    // returns. The checks therefore fall after 13, 25 and 37 frames.
    frames(13);
    EXPECT_NEAR(body->getPositionY(), centre.y - 4, 0.01);
    EXPECT_NEAR(trousers->getPositionY(), centre.y - 3, 0.01);
    EXPECT_NEAR(head->getPositionY(), centre.y - 4, 0.01);
    frames(12);
    EXPECT_NEAR(body->getPositionY(), centre.y - 4, 0.01); // waits low
    EXPECT_NEAR(head->getPositionY(), centre.y - 6, 0.01);
    EXPECT_NEAR(weapon->getPositionY(), centre.y - 7, 0.01);
    frames(12);
    EXPECT_NEAR(body->getPositionY(), centre.y, 0.01);
    // Frame 38 starts the next bob and frames 39 to 43 move it, 5 of the 12 steps down, so the
    // body must lie strictly between the centre and 4 below it.
    frames(6); // the next bob has begun from the centre
    EXPECT_LT(body->getPositionY(), centre.y);
    EXPECT_GT(body->getPositionY(), centre.y - 4);
}

TEST_F(TankNBodyTest, FigureNeedsAHeroRow)
{
    // An id without a hero row gives null, so a caller has to check the result before using it.
    EXPECT_EQ(TankNBodySprite::create(99999), nullptr);
    // The row's values and the scale come from create itself: no model type, pictures or scene are
    // needed to read them.
    TankNBodySprite* f = TankNBodySprite::create(kColossus);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getPictureFolder(), "colossus");
    EXPECT_EQ(f->getFootFrameCount(), 2);
    EXPECT_EQ(f->getDecorationHeight(), 160);
    EXPECT_FLOAT_EQ(f->getScale(), uiScale);
}

TEST_F(TankNBodyTest, OnlyTheDecorationOfTheFacedDirectionShows)
{
    TankNBodySprite* f = figure(kLumo, 0);
    f->loadPartImages(TankNBodySprite::kDown);
    // Effect ids with timeline rows; 0 has none and leaves its slot empty.
    f->setDecorations(951, 966, 985, 966);
    using D = TankNBodySprite::Decoration;
    const D all[] = {TankNBodySprite::kDecorationLeft, TankNBodySprite::kDecorationRight, TankNBodySprite::kDecorationUp,
                     TankNBodySprite::kDecorationDown};
    // Writes one digit for each slot in the order of the array above, so "0001" means that just
    // the down decoration is visible. The null test comes first because a slot may be empty.
    auto shown = [&] {
        std::string s;
        for (D d : all) s += f->getDecoration(d) && f->getDecoration(d)->isVisible() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(shown(), "0001");
    EXPECT_EQ(f->getDecoration(TankNBodySprite::kDecorationLeft)->getEffectId(), 951);
    // This model's parts use z-orders 1 to 5. At 10 the up decoration covers the figure, and at -1
    // the down decoration lies behind it.
    EXPECT_EQ(f->getDecoration(TankNBodySprite::kDecorationUp)->getLocalZOrder(), 10);
    EXPECT_EQ(f->getDecoration(TankNBodySprite::kDecorationDown)->getLocalZOrder(), -1);
    EXPECT_EQ(f->getDecoration(TankNBodySprite::kDecorationDown)->getPosition(),
              Vec2(f->getFigureCentre().x, f->getDecorationHeight() + 30));
    f->setDirection(TankNBodySprite::kLeft);
    EXPECT_EQ(shown(), "1000");
    f->setDirection(TankNBodySprite::kUp);
    EXPECT_EQ(shown(), "0010");
    f->setDirection(7); // no such direction: the decorations stay as they are
    EXPECT_EQ(shown(), "0010");

    // Dressed again: the old ones go, an id without an effect leaves its slot empty; 0 is no
    // decoration at all, not a missing effect to report.
    EffectSprite* oldDown = f->getDecoration(TankNBodySprite::kDecorationDown);
    // The extra reference keeps the old sprite alive once the figure drops it, so its parent can
    // still be read afterwards.
    oldDown->retain();
    f->setDecorations(0, 0, 0, 951);
    EXPECT_EQ(oldDown->getParent(), nullptr);
    oldDown->release();
    EXPECT_FALSE(log.contains("effect_time.csv row 0")) << log.text();
    EXPECT_EQ(f->getDecoration(TankNBodySprite::kDecorationLeft), nullptr);
    EXPECT_NE(f->getDecoration(TankNBodySprite::kDecorationDown), nullptr);
    // The figure goes with its decorations while the scene runs on (the leak checker watches).
    f->removeFromParent();
    // These frames give anything still scheduled for the figure the chance to run. The pointer f
    // must not be used any more, since the scene has given up its reference.
    HeadlessDirector::step(3);
}
