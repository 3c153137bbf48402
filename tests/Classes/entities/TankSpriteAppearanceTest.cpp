// The fighter's paper doll: part pictures and stacking per appearance type and facing, turns,
// frame animations, expressions, layout, bob and recoil, decorations, the team mark and the
// whole-figure operations.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TankTestKit.h"
#include "effects/EffectSprite.h"
#include "tables/TablesManager.h"

// Builds tanks from hero rows and reads their part sprites back to check pictures, stacking,
// places and visibility. A tank comes from addTank and has no parts until buildParts gives it a
// facing; setDirection then changes the pictures on the same sprites. Animations are actions, so a
// test steps a counted number of frames and compares the path of the texture shown. Tests that
// need other appearance types write hero rows, and where needed copy frame pictures, before they
// build the tank.
USING_NS_CC;

namespace {

using Part = TankSprite::Part;

// The picture a sprite shows, relative to the hero folder ("" for none).
std::string pictureOf(const Sprite* sprite)
{
    // A missing part and a part without a texture both count as no picture, so tables can write ""
    // for either.
    if (!sprite || !sprite->getTexture()) return "";
    const std::string& path = sprite->getTexture()->getPath();
    const size_t at = path.find("data/hero/");
    // The 10 is the length of "data/hero/", so a path ending in data/hero/lumo/lumodownfoot.png
    // becomes "lumo/lumodownfoot.png". A path outside that folder comes back whole and shows up in
    // the failure message.
    return at == std::string::npos ? path : path.substr(at + 10);
}

// One hero row per appearance type: hero id 50 + type, the sample pictures of "lumo" (type 0)
// or "mudling", `weaponFrames` weapon frames and centred parts or not.
std::string heroRow(int type, int weaponFrames = 0, int centre = 1)
{
    // The type sets the id, the picture name and the type column together: heroRow(3, 2) gives id
    // 53 with the "mudling" pictures, type 3 and 2 weapon frames. Values count by position, so one
    // comma more or less shifts every later column.
    const std::string res = type == 0 ? "lumo" : "mudling";
    return std::to_string(50 + type) + ",T," + res + "," + std::to_string(type) + ",0,0,1000,1,0,50,0,0,0,0,0,2," +
           std::to_string(weaponFrames) + ",0,0,0," + std::to_string(centre) + ",80,0,0,0,0,0,0,,,,tank_" + res +
           ",,,,,,0,30,x\n";
}

class TankAppearanceTest : public TankTest {
protected:
    // Writes hero rows (see heroRow) and reloads the tables.
    void useHeroes(const std::string& rows)
    {
        // Each call writes the file anew with just the given rows, so a test that needs several
        // heroes must pass them in one string. LoadAll has to follow the write for the rows to
        // take effect.
        writeWritableCsv("hero.csv", "id,name,res,type\n" + rows);
        tables().LoadAll();
    }
    // A copy of a bundle hero picture under another name in the writable tree.
    void copyHeroPicture(const std::string& from, const std::string& to)
    {
        const std::string source = FileUtils::getInstance()->fullPathForFilename("data/hero/" + from);
        const std::string target = writable + "data/hero/" + to;
        // An ofstream does not create folders, so the part of the path before the last slash is
        // made first. Without it the copy would silently write nothing.
        FileUtils::getInstance()->createDirectory(target.substr(0, target.rfind('/')));
        std::ifstream in(source, std::ios::binary);
        // The output stream is a temporary that closes at the end of this statement, so the
        // picture is complete on disk when the function returns.
        std::ofstream(target, std::ios::binary) << in.rdbuf();
    }
    // Passes on null when addTank fails, leaving the check to the caller.
    TankSprite* builtTank(int heroId, int facing)
    {
        TankSprite* t = addTank(heroId);
        if (t) t->buildParts(facing);
        return t;
    }
};

} // namespace

TEST_F(TankAppearanceTest, PartPicturesByAppearanceTypeAndFacing)
{
    struct Case {
        int hero;
        int facing;
        const char* body;
        const char* face; // "" hidden
        const char* trousers;
        const char* foot;
    };
    // The two picture sets use different words: the first says "back" for facing 4 where the
    // second says "up", and the second has no trousers at all.
    const Case cases[] = {
        {kHeroLumo, 2, "lumo/lumoleftbody.png", "lumo/lumoleftbiaoqing.png", "lumo/lumoleftkuzi.png", "lumo/lumoleftfoot.png"},
        {kHeroLumo, 3, "lumo/lumorightbody.png", "lumo/lumorightbiaoqing.png", "lumo/lumorightkuzi.png", "lumo/lumorightfoot.png"},
        {kHeroLumo, 4, "lumo/lumobackbody.png", "", "lumo/lumobackkuzi.png", "lumo/lumobackfoot.png"},
        {kHeroLumo, 5, "lumo/lumodownbody.png", "lumo/lumodownbiaoqing.png", "lumo/lumodownkuzi.png", "lumo/lumodownfoot.png"},
        {kHeroMudling, 2, "mudling/mudling_left_body.png", "mudling/mudling_left_eye.png", "", "mudling/mudling_left_foot.png"},
        {kHeroMudling, 4, "mudling/mudling_up_body.png", "", "", "mudling/mudling_up_foot.png"},
        {kHeroMudling, 5, "mudling/mudling_down_body.png", "mudling/mudling_down_eye.png", "", "mudling/mudling_down_foot.png"},
    };
    for (const Case& c : cases) {
        TankSprite* t = builtTank(c.hero, c.facing);
        ASSERT_NE(t, nullptr);
        const std::string what = std::to_string(c.hero) + "/" + std::to_string(c.facing);
        EXPECT_EQ(pictureOf(t->getPart(TankSprite::kBody)), c.body) << what;
        EXPECT_EQ(pictureOf(t->getPart(TankSprite::kTrousers)), c.trousers) << what;
        EXPECT_EQ(pictureOf(t->getPart(TankSprite::kFoot)), c.foot) << what;
        Sprite* face = t->getPart(TankSprite::kFace);
        // The face may be hidden in two ways, by a missing sprite or by an invisible one, and both
        // satisfy an empty name in the table.
        EXPECT_EQ(face != nullptr && face->isVisible(), *c.face != 0) << what;
        if (*c.face) { EXPECT_EQ(pictureOf(face), c.face) << what; }
        EXPECT_EQ(t->getDirection(), c.facing);
        EXPECT_EQ(t->getBuiltFacing(), c.facing);
    }
}

TEST_F(TankAppearanceTest, PartsStackByAppearanceType)
{
    useHeroes(heroRow(0) + heroRow(1) + heroRow(3) + heroRow(5) + heroRow(11) + heroRow(16));
    struct Case {
        int type;
        int body, face, trousers, head, foot, weapon; // z-orders; -100 absent
    };
    // The face is in front of the head (4) for types 0, 1, 3 and 5 but behind it for type 11. Type
    // 5 draws its foot at 10, in front of all its other parts.
    const Case cases[] = {
        {0, 2, 10, 2, 4, 1, 5},
        {1, 2, 10, -100, 4, 1, 5},
        {3, 2, 6, -100, 4, 1, 5},
        {5, 2, 6, -100, 4, 10, 5},
        {11, 2, 3, -100, 4, 1, 5},
        {16, -100, -100, -100, -100, -100, -100}, // no part set
    };
    for (const Case& c : cases) {
        TankSprite* t = builtTank(50 + c.type, TankSprite::kFacingDown);
        ASSERT_NE(t, nullptr);
        // Turns a missing part into -100, a value no part uses, so absence and order are compared
        // in the same way.
        auto z = [t](Part part) { return t->getPart(part) ? t->getPart(part)->getLocalZOrder() : -100; };
        EXPECT_EQ(z(TankSprite::kBody), c.body) << c.type;
        EXPECT_EQ(z(TankSprite::kFace), c.face) << c.type;
        EXPECT_EQ(z(TankSprite::kTrousers), c.trousers) << c.type;
        EXPECT_EQ(z(TankSprite::kHead), c.head) << c.type;
        EXPECT_EQ(z(TankSprite::kFoot), c.foot) << c.type;
        EXPECT_EQ(z(TankSprite::kWeapon), c.weapon) << c.type;
    }
}

TEST_F(TankAppearanceTest, PartsRestCentredOnTheTankOrOnItsBase)
{
    // The third argument is the centring column: type 0 gets 1 and type 1 gets 0. The loop below
    // can thus use the type to tell the two layouts apart.
    useHeroes(heroRow(0, 0, 1) + heroRow(1, 0, 0));
    for (int type : {0, 1}) {
        TankSprite* t = builtTank(50 + type, TankSprite::kFacingDown);
        ASSERT_NE(t, nullptr);
        for (Part part : {TankSprite::kBody, TankSprite::kFoot, TankSprite::kHead}) {
            Sprite* p = t->getPart(part);
            ASSERT_NE(p, nullptr);
            const Size size = p->getContentSize();
            const float y = type == 0 ? (t->getSpriteHeight() - size.height) / 2 : 0;
            EXPECT_EQ(p->getAnchorPoint(), Vec2(0, 0));
            // With the anchor at the lower left corner, the position is that corner. Sideways,
            // parts are centred on a width of 76 in both layouts: a part 60 wide rests at x = 8.
            // Only the height depends on the centring column.
            EXPECT_EQ(p->getPosition(), Vec2((76 - size.width) / 2, y)) << type << " part " << part;
        }
    }
}

TEST_F(TankAppearanceTest, TurningKeepsOrRebuildsTheFigure)
{
    TankSprite* t = addTank(kHeroLumo);
    // Never built: the first turn only takes the facing.
    t->setDirection(TankSprite::kFacingRight);
    EXPECT_EQ(t->getDirection(), TankSprite::kFacingRight);
    EXPECT_EQ(t->getPart(TankSprite::kBody), nullptr);

    TankSprite* u = builtTank(kHeroLumo, TankSprite::kFacingDown);
    Sprite* body = u->getPart(TankSprite::kBody);
    Sprite* foot = u->getPart(TankSprite::kFoot);
    // The foot already runs an action after the build. Stopping it first makes the count of 1
    // below proof that the turn started a new one.
    foot->stopAllActions();
    // The facing it has: only the foot frames start again.
    u->setDirection(TankSprite::kFacingDown);
    EXPECT_EQ(pictureOf(body), "lumo/lumodownbody.png");
    EXPECT_EQ(foot->getNumberOfRunningActions(), 1);
    u->setDirection(TankSprite::kFacingLeft);
    // Turning must reuse the sprites. The test goes on using the body and foot pointers it fetched
    // before the turn, as may other holders of a part.
    EXPECT_EQ(u->getPart(TankSprite::kBody), body); // the same parts, new pictures
    EXPECT_EQ(pictureOf(body), "lumo/lumoleftbody.png");
    EXPECT_EQ(u->getDirection(), TankSprite::kFacingLeft);
    EXPECT_EQ(foot->getNumberOfRunningActions(), 1);
    // Turning back and forth shows each facing's own pictures again.
    for (int facing : {TankSprite::kFacingDown, TankSprite::kFacingUp, TankSprite::kFacingLeft}) {
        u->setDirection(facing);
        // The picture word for facing up is "back", unlike the name of the constant.
        const char* word = facing == TankSprite::kFacingDown ? "down" : facing == TankSprite::kFacingUp ? "back" : "left";
        EXPECT_EQ(pictureOf(body), std::string("lumo/lumo") + word + "body.png") << word;
        EXPECT_EQ(pictureOf(foot), std::string("lumo/lumo") + word + "foot.png") << word;
        EXPECT_EQ(u->getPart(TankSprite::kFace)->isVisible(), facing != TankSprite::kFacingUp) << word;
    }
}

TEST_F(TankAppearanceTest, OnlyTheFacingsDecorationShowsAndNoneWhileInvisible)
{
    TankSprite* t = builtTank(kHeroLumo, TankSprite::kFacingDown);
    t->setDecorations(865, 867, 868, 869);
    for (int f = 2; f <= 5; ++f) {
        EffectSprite* d = t->getDecoration(f);
        ASSERT_NE(d, nullptr);
        // A decoration starts hidden even for the facing the tank already has; the next
        // setDirection shows the right one.
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->getPosition(), Vec2(38, t->getSpriteHeight() + t->getDecorationOffset()));
        // Seen from behind, the decoration is in front of the figure (10); for the other facings
        // it is behind it (-1).
        EXPECT_EQ(d->getLocalZOrder(), f == TankSprite::kFacingUp ? 10 : -1);
    }
    t->setDirection(TankSprite::kFacingUp);
    for (int f = 2; f <= 5; ++f) EXPECT_EQ(t->getDecoration(f)->isVisible(), f == TankSprite::kFacingUp) << f;
    // A second call keeps the decorations and moves them.
    EffectSprite* up = t->getDecoration(TankSprite::kFacingUp);
    // The new ids do not replace existing effects: the pointer stays the same, so a tank keeps the
    // decorations it got first.
    t->setDecorations(1, 2, 3, 4);
    EXPECT_EQ(t->getDecoration(TankSprite::kFacingUp), up);
    // Opacity keeps its low 8 bits: 0x180 becomes 0x80, and is not capped at 255.
    t->setDecorationOpacity(0x180);
    EXPECT_EQ(up->getOpacity(), 0x80);
    t->hideAllParts();
    // A turn normally shows the new facing's decoration, so it has to respect the invisible state
    // that hideAllParts set.
    t->setDirection(TankSprite::kFacingRight);
    for (int f = 2; f <= 5; ++f) EXPECT_FALSE(t->getDecoration(f)->isVisible()) << f;
}

TEST_F(TankAppearanceTest, FacingUpHidesTheFaceAndPlaysNoExpression)
{
    TankSprite* t = builtTank(kHeroLumo, TankSprite::kFacingUp);
    // A build facing up makes no face at all, while turning up later keeps the face and hides it.
    // Code that fetches the face must therefore handle both null and hidden.
    EXPECT_EQ(t->getPart(TankSprite::kFace), nullptr); // nothing to show from behind
    t->setDirection(TankSprite::kFacingDown);
    Sprite* face = t->getPart(TankSprite::kFace);
    ASSERT_NE(face, nullptr);
    t->setDirection(TankSprite::kFacingUp);
    EXPECT_FALSE(face->isVisible());
    // Clears whatever the build or the turns left running, so any action counted below would come
    // from setExpression.
    face->stopAllActions();
    t->setExpression(TankSprite::kExpressionHurt);
    EXPECT_EQ(face->getNumberOfRunningActions(), 0);
}

// The decision is made on the turn away from facing up, so the flags are set while the face is
// hidden. A stealthed tank of team 1 shows its face at opacity 100 to viewing side 1 and not at
// all to side 0. In the hidden cases the opacity stays at 255.
TEST_F(TankAppearanceTest, TheFaceComesBackAfterFacingUpUnlessStealthOrCloakDecides)
{
    struct Case {
        int hero;
        int ownTeam; // the viewing side
        bool stealthed;
        bool cloaked;
        bool visible;
        int opacity;
    };
    const Case cases[] = {
        {kHeroMudling, 1, false, false, true, 255},
        {kHeroMudling, 1, true, false, true, 100}, // its own side sees it faintly
        {kHeroMudling, 0, true, false, false, 255},
        {kHeroLumo, 1, false, false, true, 255},
        {kHeroLumo, 1, false, true, false, 255},
    };
    for (const Case& c : cases) {
        fakes.battle->ownTeam = c.ownTeam;
        TankSprite* t = builtTank(c.hero, TankSprite::kFacingDown);
        t->setTeam(1);
        t->setDirection(TankSprite::kFacingUp);
        t->_status.stealthed = c.stealthed;
        t->_status.cloaked = c.cloaked;
        t->setDirection(TankSprite::kFacingLeft);
        Sprite* face = t->getPart(TankSprite::kFace);
        EXPECT_EQ(face->isVisible(), c.visible) << c.hero << " stealth " << c.stealthed << " cloak " << c.cloaked;
        EXPECT_EQ(face->getOpacity(), c.opacity) << c.hero;
    }
}

TEST_F(TankAppearanceTest, ExpressionsPlayTheirFramesAndEndOnTheRestPicture)
{
    struct Case {
        int hero;
        int kind;
        const char* first;
        const char* rest;
        int framesPerPicture;
    };
    const Case cases[] = {
        {kHeroLumo, TankSprite::kExpressionHurt, "lumo/lumodownbiaoqing_hurt_0.png", "lumo/lumodownbiaoqing.png", 12},
        {kHeroLumo, TankSprite::kExpressionAttack, "lumo/lumodownbiaoqing_attack_0.png", "lumo/lumodownbiaoqing.png", 12},
        {kHeroLumo, TankSprite::kExpressionNormal, "lumo/lumodownbiaoqing_nomal_0.png", "lumo/lumodownbiaoqing.png", 12},
        {kHeroMudling, TankSprite::kExpressionHurt, "mudling/mudling_down_eye_0.png", "mudling/mudling_down_eye.png", 6},
    };
    for (const Case& c : cases) {
        TankSprite* t = builtTank(c.hero, TankSprite::kFacingDown);
        Sprite* face = t->getPart(TankSprite::kFace);
        t->setExpression(c.kind);
        // The first frame only starts the action, which is already enough to put the first picture
        // on the face.
        HeadlessDirector::step(1);
        EXPECT_EQ(pictureOf(face), c.first) << c.kind;
        // Waits three picture lengths, 36 frames for the first hero and 18 for the second. By then
        // the sequence must be over, with the rest picture back and no action left.
        HeadlessDirector::step(3 * c.framesPerPicture);
        EXPECT_EQ(pictureOf(face), c.rest) << c.kind;
        EXPECT_EQ(face->getNumberOfRunningActions(), 0) << c.kind;
    }
}

TEST_F(TankAppearanceTest, FootFramesStepOnceAndTheRefreshStartsThemAgainButType5WalksOn)
{
    TankSprite* t = builtTank(kHeroLumo, TankSprite::kFacingDown);
    Sprite* foot = t->getPart(TankSprite::kFoot);
    foot->stopAllActions();
    t->refreshFootAnimation();
    HeadlessDirector::step(1);
    EXPECT_EQ(pictureOf(foot), "lumo/lumodownfoot_0.png");
    // Two pictures of 6 frames take 12 frames; the extra one lets the action finish and be
    // removed.
    HeadlessDirector::step(13); // two frames of 0.1 s
    EXPECT_EQ(foot->getNumberOfRunningActions(), 0);
    t->refreshFootAnimation();
    EXPECT_EQ(foot->getNumberOfRunningActions(), 1);

    TankSprite* bug = builtTank(kHeroRollbug, TankSprite::kFacingDown);
    Sprite* legs = bug->getPart(TankSprite::kFoot);
    bug->refreshFootAnimation();
    // Two seconds is far longer than one pass of a short walk, so an action still running shows
    // that it repeats.
    HeadlessDirector::step(120);
    EXPECT_EQ(legs->getNumberOfRunningActions(), 1);
}

TEST_F(TankAppearanceTest, BodyFramesLoopForTheAnimatedTypes)
{
    struct Case {
        int type;
        int frames; // 0: no loop
    };
    const Case cases[] = {{7, 4}, {8, 6}, {9, 2}, {10, 7}, {11, 6}, {13, 5}, {12, 0}, {3, 0}};
    std::string rows;
    // All rows are collected before the single useHeroes call, because a call for each type would
    // overwrite the previous row.
    for (const Case& c : cases) rows += heroRow(c.type);
    useHeroes(rows);
    // The longest loop has 7 pictures, so names 0 to 6 are made. They share one source image,
    // which is enough because the checks compare paths and not pixels.
    for (int n = 0; n < 7; ++n)
        copyHeroPicture("mudling/mudling_left_body.png", "mudling/mudling_down_body_" + std::to_string(n) + ".png");
    for (const Case& c : cases) {
        TankSprite* t = builtTank(50 + c.type, TankSprite::kFacingDown);
        Sprite* body = t->getPart(TankSprite::kBody);
        ASSERT_NE(body, nullptr);
        HeadlessDirector::step(1);
        if (c.frames == 0) {
            // The frame files exist for these types too, so their plain picture shows that the
            // type, not the presence of files, decides whether the body loops.
            EXPECT_EQ(body->getNumberOfRunningActions(), 0) << c.type;
            EXPECT_EQ(pictureOf(body), "mudling/mudling_down_body.png") << c.type;
            continue;
        }
        EXPECT_EQ(pictureOf(body), "mudling/mudling_down_body_0.png") << c.type;
        // Each picture lasts 6 frames. With 4 pictures, frame 1 shows number 0, frame 19 shows
        // number 3, and frame 25 is back at number 0.
        HeadlessDirector::step(6 * (c.frames - 1));
        EXPECT_EQ(pictureOf(body), "mudling/mudling_down_body_" + std::to_string(c.frames - 1) + ".png") << c.type;
        HeadlessDirector::step(6);
        EXPECT_EQ(pictureOf(body), "mudling/mudling_down_body_0.png") << c.type; // and round again
    }
}

TEST_F(TankAppearanceTest, WeaponFramesComeFromTheFrameCacheOnceOrFromFilesForEver)
{
    useHeroes(heroRow(0, 2) + heroRow(3, 2));
    for (int n = 0; n < 2; ++n)
        copyHeroPicture("mudling/mudling_down_head.png", "mudling/mudling_down_weapon_" + std::to_string(n) + ".png");
    // Looped mode (after a turn): types 2 to 5 only.
    TankSprite* boss = builtTank(53, TankSprite::kFacingDown);
    Sprite* weapon = boss->getPart(TankSprite::kWeapon);
    boss->playWeaponAnimation();
    HeadlessDirector::step(1);
    EXPECT_EQ(pictureOf(weapon), "mudling/mudling_down_weapon_0.png");
    // One second is longer than two frames of the weapon need, so the remaining action must be a
    // loop.
    HeadlessDirector::step(60);
    EXPECT_EQ(weapon->getNumberOfRunningActions(), 1);
    TankSprite* hero = builtTank(50, TankSprite::kFacingDown);
    hero->playWeaponAnimation();
    // Type 0 has two weapon frames in its row as well, yet in this mode the call starts nothing
    // for it.
    EXPECT_EQ(hero->getPart(TankSprite::kWeapon)->getNumberOfRunningActions(), 0);

    // Cached mode: the frames by their exact names in the sprite-frame cache, played once.
    TankSprite* other = builtTank(53, TankSprite::kFacingDown);
    Sprite* picture = Sprite::create(FileUtils::getInstance()->fullPathForFilename("data/hero/mudling/mudling_up_head.png"));
    // The cached frame carries the weapon's name but shows the picture facing up. Seeing that path
    // on the weapon proves the frame came from the cache and not from the file of the same name.
    SpriteFrameCache::getInstance()->addSpriteFrame(picture->getSpriteFrame(), "mudling/mudling_down_weapon_0.png");
    other->setWeaponAnimMode(1);
    other->playWeaponAnimation();
    HeadlessDirector::step(1);
    EXPECT_EQ(pictureOf(other->getPart(TankSprite::kWeapon)), "mudling/mudling_up_head.png");
    HeadlessDirector::step(12);
    EXPECT_EQ(other->getPart(TankSprite::kWeapon)->getNumberOfRunningActions(), 0);
}

TEST_F(TankAppearanceTest, LayoutBobAndRecoilPlaceBarsAndPartsAndBringThemBack)
{
    TankSprite* t = builtTank(kHeroLumo, TankSprite::kFacingLeft);
    t->showChatBubble(1);
    Sprite* body = t->getPart(TankSprite::kBody);
    Sprite* head = t->getPart(TankSprite::kHead);
    // The resting places are taken before any layout or bob, because the animations are judged by
    // whether they return to them.
    const Vec2 bodyRest = body->getPosition();
    const Vec2 headRest = head->getPosition();
    t->layoutParts();
    EXPECT_EQ(t->getHpBar()->getPosition(), Vec2(38, t->getSpriteHeight() + 40));
    EXPECT_EQ(t->getOverheadSprite()->getPosition(), Vec2(38, t->getSpriteHeight() + 85));

    t->playBobAnimation(0.2f);
    // The bars move up by 20 at once, from 40 to 60 above the tank, without waiting for a frame.
    EXPECT_EQ(t->getHpBar()->getPosition(), Vec2(38, t->getSpriteHeight() + 60));
    EXPECT_EQ(t->getArmourBar()->getPosition(), Vec2(38, t->getSpriteHeight() + 60));
    HeadlessDirector::step(13); // an action's first frame only starts its clock
    EXPECT_EQ(body->getPosition(), bodyRest - Vec2(0, 4)); // sunk, holding
    EXPECT_EQ(head->getPosition(), headRest - Vec2(0, 4));
    HeadlessDirector::step(30);
    EXPECT_EQ(body->getPosition(), bodyRest);
    EXPECT_EQ(head->getPosition(), headRest);

    // Recoil facing left: every part kicks 6 to the right of the body's place and comes back.
    t->playAttackAnimation();
    HeadlessDirector::step(2);
    EXPECT_GT(head->getPosition().x, bodyRest.x);
    HeadlessDirector::step(10);
    // The head ends at the body's resting place, not at its own, because the recoil uses the
    // body's position for every part.
    EXPECT_EQ(head->getPosition(), bodyRest);
    // The body's two recoils stack and leave it off its place; the next bob's end puts it back.
    t->playBobAnimation(0.1f);
    HeadlessDirector::step(30);
    EXPECT_EQ(body->getPosition(), bodyRest);
    // The offset (30, 24) leads from the body's lower left corner to its middle. Subtracting half
    // the tank's size, 38 across and half its height, turns a point inside the tank into one
    // relative to its centre.
    EXPECT_EQ(t->getBodyCenter(), t->getPosition() + bodyRest + Vec2(30, 24) - Vec2(38, t->getSpriteHeight() / 2));
}

TEST_F(TankAppearanceTest, TheTeamMarkIsReplacedByKind)
{
    struct Case {
        int kind;
        int effect; // 0: none
    };
    const Case cases[] = {{0, 688}, {1, 687}, {2, 783}, {3, 0}};
    TankSprite* t = builtTank(kHeroLumo, TankSprite::kFacingDown);
    for (const Case& c : cases) {
        // A mark is set before each case, so the second call has something to replace. Kind 3 then
        // has to remove it and add none.
        t->setTeamMark(1);
        t->setTeamMark(c.kind);
        int marks = 0;
        // Counts all children with the tag, since getChildByTag returns one match and would miss a
        // leftover mark.
        for (Node* child : t->getChildren()) marks += child->getTag() == TankSprite::kTeamMarkTag;
        EXPECT_EQ(marks, c.effect ? 1 : 0) << c.kind;
        auto* mark = dynamic_cast<EffectSprite*>(t->getChildByTag(TankSprite::kTeamMarkTag));
        if (!c.effect) continue;
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getEffectId(), c.effect);
        EXPECT_EQ(mark->getLocalZOrder(), -2);
        EXPECT_EQ(mark->getPosition(), Vec2(38, t->getSpriteHeight() / 2 - 17));
    }
    // The last case left the tank without a mark, so one is set again before hiding and showing
    // are tried.
    t->setTeamMark(0);
    t->hideTeamMark();
    EXPECT_FALSE(t->getChildByTag(TankSprite::kTeamMarkTag)->isVisible());
    t->showTeamMark();
    EXPECT_TRUE(t->getChildByTag(TankSprite::kTeamMarkTag)->isVisible());
}

TEST_F(TankAppearanceTest, HidingAndShowingTheWholeFigure)
{
    for (int hero : {kHeroLumo, kHeroWarden}) {
        TankSprite* t = builtTank(hero, TankSprite::kFacingUp);
        t->setTeamMark(1);
        t->hideAllParts();
        EXPECT_EQ(t->isInvisible(), 1);
        for (int p = 0; p < TankSprite::kPartCount; ++p)
            if (Sprite* part = t->getPart(Part(p))) { EXPECT_FALSE(part->isVisible()) << hero << " part " << p; }
        EXPECT_FALSE(t->getHpBar()->isVisible());
        EXPECT_FALSE(t->getChildByTag(TankSprite::kTeamMarkTag)->isVisible());
        t->showAllParts();
        EXPECT_EQ(t->isInvisible(), 0);
        EXPECT_TRUE(t->getPart(TankSprite::kBody)->isVisible());
        EXPECT_TRUE(t->getChildByTag(TankSprite::kTeamMarkTag)->isVisible());
        // A boss's bar stays off the figure, and no face shows from behind.
        EXPECT_EQ(t->getHpBar()->isVisible(), hero == kHeroLumo) << hero;
        if (Sprite* face = t->getPart(TankSprite::kFace)) { EXPECT_FALSE(face->isVisible()) << hero; }
    }
}

TEST_F(TankAppearanceTest, DarkenRestoreAndOpacityReachEveryPart)
{
    TankSprite* t = builtTank(kHeroLumo, TankSprite::kFacingDown);
    t->setDecorations(865, 867, 868, 869);
    t->darkenParts();
    // Parts are used without a null check, so the tank must own every one. This hero has them all
    // when built facing down; facing up it would have no face.
    for (int p = 0; p < TankSprite::kPartCount; ++p) EXPECT_EQ(t->getPart(Part(p))->getColor(), Color3B::BLACK) << p;
    t->restoreParts();
    for (int p = 0; p < TankSprite::kPartCount; ++p) EXPECT_EQ(t->getPart(Part(p))->getColor(), Color3B::WHITE) << p;
    t->setPartsOpacity(300);
    // The tank remembers the full 300, but a sprite holds one byte, so parts and decorations get
    // 300 - 256 = 44.
    EXPECT_EQ(t->getPartOpacity(), 300);
    EXPECT_EQ(t->getPart(TankSprite::kHead)->getOpacity(), 300 & 0xff);
    EXPECT_EQ(t->getDecoration(TankSprite::kFacingLeft)->getOpacity(), 300 & 0xff);
}

TEST_F(TankAppearanceTest, ARemovedTankIsNotTouchedByDrawingOperations)
{
    TankSprite* t = addTank(kHeroLumo);
    // The flag is set before the first build, so each later call has to return without creating
    // anything. Even the facing stays at its start value 0.
    t->_removed = 1;
    t->buildParts(TankSprite::kFacingDown);
    t->setTeamMark(1);
    t->setDecorations(865, 867, 868, 869);
    t->setDirection(TankSprite::kFacingLeft);
    EXPECT_EQ(t->getPart(TankSprite::kBody), nullptr);
    EXPECT_EQ(t->getChildByTag(TankSprite::kTeamMarkTag), nullptr);
    EXPECT_EQ(t->getDecoration(TankSprite::kFacingLeft), nullptr);
    EXPECT_EQ(t->getDirection(), 0);
}
