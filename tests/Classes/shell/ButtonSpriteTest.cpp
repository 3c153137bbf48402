/*
 * Checks how a button picks its picture from its state, once with image files and once with frames
 * of a sprite sheet, and how it grows and shrinks around a press. The fixture loads the sheet into
 * the shared frame cache for each test and empties it afterwards. Names are stored first and
 * looked up when the state is set, so the tests call setNames and then setState to see the effect.
 * Creation with a missing normal image has to give null.
 */
#include <gtest/gtest.h>

#include "EngineTest.h"
#include "cocos2d.h"
#include "shell/ButtonSprite.h"
#include "shell/MenuButtonSprite.h"

USING_NS_CC;

namespace {

class ButtonSpriteTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("engine_test/sheet.plist");
    }
    void TearDown() override
    {
        // The reverse of SetUp: the sheet's frames leave the shared cache while the base fixture
        // is still up.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        EngineTest::TearDown();
    }
    // addImage gives back the cached texture for a path already loaded, so comparing pointers is
    // enough to tell which file a button shows.
    static Texture2D* texture(const char* file) { return TextureCache::getInstance()->addImage(file); }
};

} // namespace

TEST_F(ButtonSpriteTest, FileButtonShowsThePressedFileOnlyInStateOne)
{
    ButtonSprite* b = ButtonSprite::create("engine_test/button_normal.png", "engine_test/button_selected.png",
                                           "engine_test/box.png");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->getUseFrameCache());
    EXPECT_EQ(b->getWidth(), 120);
    EXPECT_EQ(b->getHeight(), 48);
    // Starts with 1 so that the following 0 proves a change back. States 2 and -1 are kept as
    // given but show the normal picture, and box.png, the third image, never appears.
    const struct {
        int state;
        const char* shown;
    } cases[] = {{1, "engine_test/button_selected.png"}, {0, "engine_test/button_normal.png"},
                 {1, "engine_test/button_selected.png"}, {2, "engine_test/button_normal.png"},
                 {-1, "engine_test/button_normal.png"}};
    for (const auto& c : cases) {
        b->setState(c.state);
        EXPECT_EQ(b->getState(), c.state);
        EXPECT_EQ(b->getTexture(), texture(c.shown)) << c.state;
    }
    // A name that cannot be found leaves the picture.
    b->setNames(nullptr, "engine_test/missing.png", nullptr);
    // The last state above was -1, so the normal picture was showing, and it stays when the
    // pressed file fails to load.
    b->setState(1);
    EXPECT_EQ(b->getTexture(), texture("engine_test/button_normal.png"));
}

TEST_F(ButtonSpriteTest, FrameButtonSwitchesByFrameName)
{
    ButtonSprite* b = ButtonSprite::createWithSpriteFrameName("engine_test/frame_a.png", "engine_test/frame_b.png", "engine_test/frame_c.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->getUseFrameCache());
    auto* frames = SpriteFrameCache::getInstance();
    b->setState(1);
    // Frames cut from one sheet can share a texture, so it is the rectangle that tells them apart.
    EXPECT_EQ(b->getSpriteFrame()->getRect(), frames->getSpriteFrameByName("engine_test/frame_b.png")->getRect());
    b->setState(0);
    EXPECT_EQ(b->getSpriteFrame()->getRect(), frames->getSpriteFrameByName("engine_test/frame_a.png")->getRect());
    b->setNames(nullptr, "no_such_frame.png", nullptr);
    b->setState(1);
    EXPECT_EQ(b->getSpriteFrame()->getRect(), frames->getSpriteFrameByName("engine_test/frame_a.png")->getRect());
}

TEST_F(ButtonSpriteTest, SetNamesKeepsWhatIsNotGiven)
{
    ButtonSprite* b = ButtonSprite::createWithSpriteFrameName("engine_test/frame_a.png", "engine_test/frame_b.png", "engine_test/frame_c.png");
    // Null means "keep the name": only the normal image changes to frame_d, while frame_b and
    // frame_c stay.
    b->setNames("engine_test/frame_d.png", nullptr, nullptr);
    EXPECT_EQ(b->getNormalImage(), "engine_test/frame_d.png");
    EXPECT_EQ(b->getPressedImage(), "engine_test/frame_b.png");
    EXPECT_EQ(b->getThirdImage(), "engine_test/frame_c.png");
}

TEST_F(ButtonSpriteTest, MissingImagesGiveNoButton)
{
    // Here and in the next line the second image exists, so the null comes from the missing normal
    // one.
    EXPECT_EQ(ButtonSprite::create("engine_test/missing.png", "engine_test/box.png", ""), nullptr);
    EXPECT_EQ(ButtonSprite::createWithSpriteFrameName("missing.png", "engine_test/frame_b.png", ""), nullptr);
    EXPECT_EQ(MenuButtonSprite::create("engine_test/missing.png"), nullptr);
    MenuButtonSprite* menu = MenuButtonSprite::create("SandUIMore/sandbox_button_dialog.png");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getWidth(), 96);
    EXPECT_EQ(menu->getHeight(), 96);
}

TEST_F(ButtonSpriteTest, PressGrowsTheButtonAndReleaseBringsItBack)
{
    Scene* scene = Scene::create();
    ButtonSprite* b = ButtonSprite::create("engine_test/button_normal.png", "engine_test/button_selected.png", "");
    // The press works relative to this base: 0.5 grows by a tenth to 0.55, and the release goes
    // back to 0.5, not to 1.
    b->setBaseScale(0.5f);
    b->setPosition(Vec2(300, 200));
    scene->addChild(b);
    // cocos2d holds the actions of a node paused until its scene runs, so a scale animation would
    // not move without this.
    HeadlessDirector::runScene(scene);

    // The hit test is the bounding box in the parent's space: 60 x 24 around (300, 200).
    EXPECT_TRUE(b->containsPoint(Vec2(300 - 29, 200 + 11)));
    // Half the width is 30, so 29 to the left is inside and 31 is outside. The full 120 pixel
    // image would have taken both.
    EXPECT_FALSE(b->containsPoint(Vec2(300 - 31, 200)));

    b->pressDown();
    // The picture switches at once, before any frame has passed; only the scale needs the steps
    // that follow.
    EXPECT_EQ(b->getState(), 1);
    HeadlessDirector::step(7); // 0.1 s
    EXPECT_FLOAT_EQ(b->getScale(), 0.55f);
    b->pressUp();
    EXPECT_EQ(b->getState(), 0);
    HeadlessDirector::step(7);
    EXPECT_FLOAT_EQ(b->getScale(), 0.5f);
}
