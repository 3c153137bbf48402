// The battle's action buttons and the icon resolver.
#include <gtest/gtest.h>

#include "EffectTestKit.h"
#include "common/ResourcePath.h"
#include "entities/PlayButtonSprite.h"

// Checks how an action button builds its layers, icon and count from frames of the battle sheet,
// and which file an icon name resolves to. The fixture loads the sheet first, since a button can't
// be created without its frame. The icon and the count badge are made once and then changed in
// place, and a setter called before its part exists does nothing.
USING_NS_CC;

namespace {

class PlayButton : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        loadBattleSheet();
    }
    // Looks in the shared cache that SetUp filled, so the expected frame comes from the same sheet
    // as the button's.
    static SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }
};

} // namespace

TEST_F(PlayButton, AButtonNeedsItsFrame)
{
    EXPECT_EQ(PlayButtonSprite::create("no_such_button.png"), nullptr);
    PlayButtonSprite* button = PlayButtonSprite::create("item_button_bk.png");
    ASSERT_NE(button, nullptr);
    button->setType(8);
    EXPECT_EQ(button->getType(), 8);
    button->addFrameChild("no_such_layer.png", 10);
    EXPECT_EQ(button->getChildrenCount(), 0);
    button->addFrameChildAlt("item_button_pop.png", 10);
    ASSERT_NE(button->getSecondLayer(), nullptr);
    // The layer is centred: 48 is half of the width of 96 from which the badge's place is measured
    // further down.
    EXPECT_EQ(button->getSecondLayer()->getPosition(), Vec2(48, 48));
    EXPECT_EQ(button->getSecondLayer()->getLocalZOrder(), 10);
}

TEST_F(PlayButton, TheFirstIconSetsItsZAndLaterOnesOnlySwapThePicture)
{
    PlayButtonSprite* button = PlayButtonSprite::create("item_button_bk.png");
    // The last argument tells where the name is looked up: 1 for a frame of the sheet, 0 for a
    // picture file.
    button->setIcon("radar_background.png", 1); // no icon yet: nothing
    EXPECT_EQ(button->getIcon(), nullptr);
    // An unknown frame must not leave an empty icon behind, or the next call would swap its
    // picture and never set the z order.
    button->setOrCreateIcon("no_such_icon.png", 5, 1);
    EXPECT_EQ(button->getIcon(), nullptr);
    button->setOrCreateIcon("blood_value_4.png", 5, 1);
    Sprite* icon = button->getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getLocalZOrder(), 5);
    EXPECT_TRUE(icon->isFrameDisplayed(frame("blood_value_4.png")));
    // The 9 is ignored because the icon exists: same sprite, still at 5, with a new picture.
    button->setOrCreateIcon("blood_value_2.png", 9, 1);
    EXPECT_EQ(button->getIcon(), icon);
    EXPECT_EQ(icon->getLocalZOrder(), 5);
    EXPECT_TRUE(icon->isFrameDisplayed(frame("blood_value_2.png")));
    // A picture file, as the input layer gives weapon, skill and item icons.
    button->setIcon("comm/battle/7.png", 0);
    EXPECT_EQ(icon->getTexture(), TextureCache::getInstance()->addImage(
                                      FileUtils::getInstance()->fullPathForFilename("comm/battle/7.png")));
    button->setIcon("comm/battle/no_such.png", 0); // missing: the picture stays
    EXPECT_EQ(icon->getTexture(), TextureCache::getInstance()->addImage(
                                      FileUtils::getInstance()->fullPathForFilename("comm/battle/7.png")));
}

TEST_F(PlayButton, AnEmptiedItemSlotShowsTheEmptyIconAndNoCount)
{
    PlayButtonSprite* button = PlayButtonSprite::create("item_button_bk.png");
    button->setQuantity(4); // no badge yet: nothing
    button->addQuantityBadge();
    ASSERT_NE(button->getQuantityLabel(), nullptr);
    EXPECT_EQ(button->getQuantityLabel()->getPosition(), Vec2(96 - 12, 22));
    button->setOrCreateIcon("blood_value_4.png", 5, 1);
    button->setQuantity(3);
    EXPECT_EQ(button->getQuantityLabel()->getString(), "3");
    // Clearing keeps both nodes: the icon switches to the empty slot's frame and the label's text
    // becomes empty, so the slot can be filled again.
    button->clearIcon();
    button->clearQuantity();
    EXPECT_TRUE(button->getIcon()->isFrameDisplayed(frame("bulletbk.png")));
    EXPECT_EQ(button->getQuantityLabel()->getString(), "");
}

TEST_F(PlayButton, ADownloadedIconWinsOverTheBundlesAndHostileNamesAreRefused)
{
    // The resolver returns a path and doesn't decode the picture, so any content will do. The file
    // just has to exist in the writable folder.
    writeWritable("data/res/button/fire.png", "not read here");
    EXPECT_EQ(resolveButtonImagePath("fire.png"), writable + "data/res/button/fire.png");
    EXPECT_EQ(resolveButtonImagePath("ice.png"),
              FileUtils::getInstance()->fullPathForFilename("data/res/button/ice.png"));
    // A name that climbs out of the button folder resolves to an empty path.
    EXPECT_EQ(resolveButtonImagePath("../../GameSave.ini"), "");
}
