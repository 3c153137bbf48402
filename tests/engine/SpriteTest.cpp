/*
 * Checks sprites, labels, progress timers and animations without looking at drawn pixels. The
 * tests load small pictures from engine_test, then read back sizes, quads, vertex lists and
 * texture pointers. Frames and textures sit in process-wide caches, so the sprite tests share a
 * fixture that empties both, while the label, progress and animation tests run without it. The
 * last test also needs the shared director: it is reset first, given a scene, stepped loop by
 * loop, and reset again at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "cocos2d.h"

using namespace cocos2d;

namespace {
struct SpriteTest : ::testing::Test {
    void TearDown() override
    {
        // Both caches are singletons that outlive a test, so a sheet or picture loaded by one
        // sprite test would otherwise still be found by the next.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }
};
} // namespace

TEST_F(SpriteTest, CreationFailsCleanlyWithoutAPicture)
{
    // Run under the sanitizer build, these also prove nothing leaks on the way out.
    const std::string notAnImage = std::string(QZ_TEST_DATA_DIR) + "/sheets/not_xml.plist";
    EXPECT_EQ(Sprite::create("engine_test/no_such.png"), nullptr);
    EXPECT_EQ(Sprite::create(notAnImage), nullptr);
    EXPECT_EQ(Sprite::create(""), nullptr);
    EXPECT_EQ(Sprite::create("engine_test/no_such.png", Rect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no_such_frame.png"), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    // Only the normal picture is missing here; box.png loads in the tests below, so the null
    // result comes from the first path alone.
    EXPECT_EQ(MenuItemImage::create("engine_test/no_such.png", "engine_test/box.png"), nullptr);
    EXPECT_EQ(ui::Scale9Sprite::create("engine_test/no_such.png"), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create("engine_test/no_such.plist"), nullptr);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(SpriteTest, ContentSizeIsTheRealImageSize)
{
    Sprite* s = Sprite::create("engine_test/button_normal.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(120, 48));
    s->setPosition(Vec2(100, 100));
    // The position marks the sprite's centre: 100 - 120 / 2 = 40 and 100 - 48 / 2 = 76.
    EXPECT_EQ(s->getBoundingBox(), Rect(40, 76, 120, 48));
    s->setTexture("engine_test/no_such.png");
    EXPECT_EQ(s->getContentSize(), Size(120, 48)) << "a missing file changes nothing";
    s->setTexture("engine_test/box.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 64));
}

TEST_F(SpriteTest, QuadFollowsTrimOffsetFlipsAndRotation)
{
    Texture2D* t = TextureCache::getInstance()->addImage("engine_test/white.png"); // 32 x 32
    ASSERT_NE(t, nullptr);
    // The 8 x 16 rectangle is centred in the 20 x 20 picture and then moved by the trim offset: x
    // = (20 - 8) / 2 + 2 = 8, y = (20 - 16) / 2 - 1 = 1. A flip negates the offset on its axis,
    // giving x = 6 - 2 = 4 or y = 2 + 1 = 3.
    struct Case {
        const char* name;
        bool rotated, flipX, flipY;
        Vec2 bottomLeft;          // quad position of vertex 0
        // v grows downwards in the texture, so an unflipped bottom edge has the larger value, (4 +
        // 16) / 32, and the top edge 4 / 32. A flip swaps the two ends of its axis.
        float u0, v0, u3, v3;     // texture coordinates of bottom-left and top-right
    };
    // Frame: rectangle (4, 4, 8, 16) of the texture, trimmed from 20 x 20 with offset (2, -1).
    const Case cases[] = {
        {"plain", false, false, false, Vec2(8, 1), 4 / 32.f, 20 / 32.f, 12 / 32.f, 4 / 32.f},
        {"flipped x", false, true, false, Vec2(4, 1), 12 / 32.f, 20 / 32.f, 4 / 32.f, 4 / 32.f},
        {"flipped y", false, false, true, Vec2(8, 3), 4 / 32.f, 4 / 32.f, 12 / 32.f, 20 / 32.f},
        // Stored turned: the texture region is 16 wide and 8 high.
        {"rotated", true, false, false, Vec2(8, 1), 4 / 32.f, 4 / 32.f, 20 / 32.f, 12 / 32.f},
    };
    for (const auto& c : cases) {
        SpriteFrame* f = SpriteFrame::createWithTexture(t, Rect(4, 4, 8, 16), c.rotated, Vec2(2, -1), Size(20, 20));
        Sprite* s = Sprite::createWithSpriteFrame(f);
        ASSERT_NE(s, nullptr);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        // Layout sees the untrimmed size, whatever the trimming, turning or flipping.
        EXPECT_EQ(s->getContentSize(), Size(20, 20)) << c.name;
        RenderVertex q[4];
        s->getQuad(q);
        EXPECT_EQ(q[0].pos, c.bottomLeft) << c.name;
        // Vertex 3 is the corner opposite vertex 0. The distance stays 8 x 16 for the rotated
        // frame too, because turning affects only the texture coordinates.
        EXPECT_EQ(q[3].pos, c.bottomLeft + Vec2(8, 16)) << c.name;
        EXPECT_FLOAT_EQ(q[0].u, c.u0) << c.name;
        EXPECT_FLOAT_EQ(q[0].v, c.v0) << c.name;
        EXPECT_FLOAT_EQ(q[3].u, c.u3) << c.name;
        EXPECT_FLOAT_EQ(q[3].v, c.v3) << c.name;
    }
}

TEST_F(SpriteTest, SpriteFramesSwapPicturesInPlace)
{
    // The sheet has to be loaded first, since the by-name calls below look frames up in this
    // cache.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine_test/sheet.plist");
    Sprite* s = Sprite::createWithSpriteFrameName("engine_test/frame_a.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(Vec2(5, 6));
    s->setSpriteFrame("engine_test/frame_b.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 32));
    EXPECT_EQ(s->getPosition(), Vec2(5, 6));
    s->setSpriteFrame("no_such_frame.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 32)) << "an unknown name changes nothing";

    // A picture taken from one sprite shows on another (the image buttons do this).
    Sprite* other = Sprite::create("engine_test/box.png");
    other->setSpriteFrame(s->getSpriteFrame());
    EXPECT_EQ(other->getTexture(), s->getTexture());
    EXPECT_EQ(other->getTextureRect(), s->getTextureRect());
    // The frame was handed over as an object, yet it must still match the cached frame of that
    // name.
    EXPECT_TRUE(other->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("engine_test/frame_b.png")));
}

TEST(LabelTest, ContentSizeComesFromTheFontAndTheBox)
{
    Label* l = Label::createWithSystemFont("Hello", "", 22);
    ASSERT_NE(l, nullptr);
    Size one = l->getContentSize();
    // The limits are loose because exact glyph widths depend on the font in use.
    EXPECT_GT(one.width, 30);
    EXPECT_GT(one.height, 15);
    l->setString("Hello Hello");
    EXPECT_GT(l->getContentSize().width, one.width * 1.8f);
    EXPECT_EQ(l->getString(), "Hello Hello");

    Label* boxed = Label::createWithSystemFont("正在加载", "", 22, Size(130, 30), TextHAlignment::LEFT,
                                               TextVAlignment::TOP);
    EXPECT_EQ(boxed->getContentSize(), Size(130, 30));
    Label* wrapped = Label::createWithSystemFont("一二三四五六七八九十一二三四五六七八九十", "", 20);
    // Read before the box is set, while the text is still one line: twenty glyphs of about 20 each
    // come to roughly 400. At a width of 100 about five fit on a line, hence more than two lines.
    float longLine = wrapped->getContentSize().width;
    wrapped->setDimensions(100, 0);
    EXPECT_EQ(wrapped->getContentSize().width, 100);
    EXPECT_GT(wrapped->getStringNumLines(), 2);
    EXPECT_GT(longLine, 300);
}

TEST(ProgressTimerTest, PercentageIsClampedAndShapesTheBar)
{
    Sprite* bar = Sprite::create("engine_test/bar_fill.png"); // 200 x 24
    ProgressTimer* p = ProgressTimer::create(bar);
    ASSERT_NE(p, nullptr);
    // Values outside 0 to 100 are pulled to the nearer end: -5 becomes 0 and 250 becomes 100.
    const struct {
        float in, out;
    } clamps[] = {{30, 30}, {-5, 0}, {250, 100}, {100, 100}};
    for (const auto& c : clamps) {
        p->setPercentage(c.in);
        EXPECT_FLOAT_EQ(p->getPercentage(), c.out) << c.in;
    }

    p->setType(ProgressTimer::Type::BAR);
    // The midpoint puts the fixed end of the fill at the left, and the change rate of (1, 0) lets
    // only the width follow the percentage.
    p->setMidpoint(Vec2(0, 0));
    p->setBarChangeRate(Vec2(1, 0));
    p->setPercentage(30);
    auto v = p->buildVertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].pos.x, 0);
    EXPECT_FLOAT_EQ(v[3].pos.x, 60) << "30 % of a 200-wide bar from the left";
    EXPECT_FLOAT_EQ(v[0].pos.y, 0);
    EXPECT_FLOAT_EQ(v[3].pos.y, 24) << "the other axis stays full";
    p->setReverseDirection(true);
    // The vertices are a snapshot, so they must be built again after a change. Reversed, the 60
    // wide fill is held at the right end: 200 - 60 = 140.
    v = p->buildVertices();
    EXPECT_FLOAT_EQ(v[0].pos.x, 140);
    EXPECT_FLOAT_EQ(v[3].pos.x, 200);
    p->setPercentage(0);
    // At zero there is no geometry at all, not a bar of zero width.
    EXPECT_TRUE(p->buildVertices().empty());
}

TEST(ProgressTimerTest, RadialSweepsClockwiseFromTwelve)
{
    ProgressTimer* p = ProgressTimer::create(Sprite::create("engine_test/dial.png")); // 96 x 96
    ASSERT_NE(p, nullptr);
    p->setType(ProgressTimer::Type::RADIAL);
    struct Case {
        float percent;
        // At 25 the list is centre, start, one corner and end, so 4. At 50 a second corner is
        // passed, giving 5, and a full turn passes all four, giving 7.
        size_t vertices; // centre + start + corners passed + end
        Vec2 end;
    };
    const Case cases[] = {
        {25, 4, Vec2(96, 48)},  // a quarter: up to three o'clock through the top-right corner
        {50, 5, Vec2(48, 0)},   // half: down to six o'clock
        {100, 7, Vec2(48, 96)}, // full: back at twelve
    };
    for (const auto& c : cases) {
        p->setPercentage(c.percent);
        auto v = p->buildVertices();
        ASSERT_EQ(v.size(), c.vertices) << c.percent;
        EXPECT_EQ(v[0].pos, Vec2(48, 48));
        EXPECT_EQ(v[1].pos, Vec2(48, 96));
        // The end point gets a small tolerance for rounding, while the centre and the start at
        // twelve must match exactly.
        EXPECT_NEAR(v.back().pos.x, c.end.x, 1e-3) << c.percent;
        EXPECT_NEAR(v.back().pos.y, c.end.y, 1e-3) << c.percent;
    }
}

namespace {
// A progress timer subclass as the game makes one (an extra flag), built through initWithSprite.
class FlaggedProgress : public ProgressTimer {
public:
    static FlaggedProgress* create(Sprite* s)
    {
        auto* p = new FlaggedProgress();
        // Until autorelease is called nothing else owns the object, so a failed init has to delete
        // it here.
        if (!p->initWithSprite(s)) {
            delete p;
            return nullptr;
        }
        p->autorelease();
        return p;
    }
    bool flag = true;
};
} // namespace

TEST(ProgressTimerTest, CanBeSubclassed)
{
    FlaggedProgress* p = FlaggedProgress::create(Sprite::create("engine_test/bar_fill.png"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getContentSize(), Size(200, 24));
    EXPECT_TRUE(p->flag);
}

TEST(AnimationTest, SkipsFramesThatFailToLoadAndTimesTheRest)
{
    Animation* a = Animation::create();
    a->addSpriteFrameWithFile("engine_test/box.png");
    a->addSpriteFrameWithFile("engine_test/no_such_2.png");
    a->addSpriteFrameWithFile("engine_test/white.png");
    a->setDelayPerUnit(0.1f);
    // The missing file adds no empty slot, so the duration is 2 x 0.1 = 0.2 seconds rather than
    // 0.3.
    EXPECT_EQ(a->getFrames().size(), 2);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.2f);

    AnimationCache::getInstance()->addAnimation(a, "walk");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), a);
    AnimationCache::getInstance()->removeAnimation("walk");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("walk"), nullptr);
}

TEST(AnimationTest, AnimateShowsEachFrameInTurnAndCanRestore)
{
    // The director is shared by the whole process, so a scene left by another test must go before
    // this one starts.
    Director::getInstance()->reset();
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("engine_test/panel.png");
    scene->addChild(s);
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop();

    Animation* a = Animation::create();
    a->addSpriteFrameWithFile("engine_test/box.png");
    a->addSpriteFrameWithFile("engine_test/white.png");
    a->setDelayPerUnit(0.5f);
    a->setRestoreOriginalFrame(true);
    // These calls return the textures the animation frames already use, which lets the test
    // compare plain pointers.
    Texture2D* box = TextureCache::getInstance()->addImage("engine_test/box.png");
    Texture2D* white = TextureCache::getInstance()->addImage("engine_test/white.png");
    // Must be read before the action runs, as the animation replaces the sprite's texture.
    Texture2D* panel = s->getTexture();
    s->runAction(Animate::create(a));

    std::vector<Texture2D*> seen;
    // Two frames of 0.5 seconds last one second. The loops have to cover all of it, or the
    // restored panel would be missing from the list.
    for (int i = 0; i < 62; ++i) {
        Director::getInstance()->mainLoop();
        // Only changes are recorded, so a picture shown for many loops in a row gives one entry.
        if (seen.empty() || seen.back() != s->getTexture()) seen.push_back(s->getTexture());
    }
    EXPECT_EQ(seen, (std::vector<Texture2D*>{box, white, panel}));
    EXPECT_EQ(s->getContentSize(), Size(48, 48)) << "the original frame came back";
    Director::getInstance()->reset();
}
