// Icons and digit numbers: where their pictures come from, where they sit, and what a missing
// picture leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ScreenTest.h"
#include "shell/IconSprite.h"
#include "shell/NumberSprite.h"

USING_NS_CC;

namespace {

// The length is compared first because the subtraction is unsigned and would wrap for a tail
// longer than the text. An empty tail matches anything, so callers must treat "no picture
// expected" separately.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Gives an empty string for a null sprite or one without a texture, which then fails any
// comparison with a non-empty tail instead of crashing.
std::string pictureOf(const Sprite* sprite)
{
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

class IconNumberTest : public ScreenTest {
protected:
    // Puts a copy of a bundle picture into the writable tree under another name.
    void copyToWritable(const std::string& bundleName, const std::string& writableName)
    {
        const Data bytes = FileUtils::getInstance()->getDataFromFile(bundleName);
        // A fatal assertion leaves only this helper, not the test that called it; the test goes on
        // without the copy.
        ASSERT_FALSE(bytes.isNull()) << bundleName;
        // Opening an output stream does not create folders, so the folder must exist first. Only
        // this one is made, so the target name has to lie in it.
        FileUtils::getInstance()->createDirectory(writable + "data/res/icon");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the caller loads it. Binary mode keeps the picture's bytes unchanged.
        std::ofstream(writable + writableName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.getBytes()), std::streamsize(bytes.getSize()));
    }
};

} // namespace

TEST_F(IconNumberTest, NumberPlacesOneDigitPerCellFromTheFirst)
{
    struct Case {
        std::string text;
        std::vector<std::string> digits;
    };
    const Case cases[] = {
        {"305", {"3", "0", "5"}},
        {"-5", {"0", "5"}}, // a character that is no digit shows 0
        {"", {}},
    };
    NumberSprite* number = NumberSprite::create("comm/number");
    ASSERT_NE(number, nullptr);
    const float w = number->getCellWidth(), h = number->getCellHeight();
    EXPECT_EQ(number->getContentSize(), Size(w, h)); // the background covers the first cell
    for (const auto& c : cases) {
        // Starting from eight digits exposes leftovers: the empty text must then bring the child
        // count from 8 down to 0.
        number->setNumber("99999999"); // the digits before go
        number->setNumber(c.text);
        // Fatal, because the loop below indexes the children by the expected number of digits.
        ASSERT_EQ(number->getChildrenCount(), c.digits.size()) << c.text;
        for (size_t i = 0; i < c.digits.size(); ++i) {
            auto* digit = static_cast<Sprite*>(number->getChildren().at(i));
            EXPECT_TRUE(endsWith(pictureOf(digit), "comm/number/" + c.digits[i] + ".png")) << c.text << " " << i;
            // Digits are centred in their cells: in "305" the 3 sits at half a cell width, the 0
            // at one and a half and the 5 at two and a half.
            EXPECT_EQ(digit->getPosition(), Vec2(i * w + w / 2, h / 2)) << c.text << " " << i;
            EXPECT_EQ(digit->getLocalZOrder(), 1);
        }
    }
    // A folder without digit pictures gives no object at all, so callers have to check for null.
    EXPECT_EQ(NumberSprite::create("comm/no_such_folder"), nullptr);
}

TEST_F(IconNumberTest, IconPictureComesFromTheDownloadedTreeFirstThenTheBundle)
{
    // icon_item_102 exists in the bundle only; icon_item_101 also as a downloaded copy (another
    // picture, to tell them apart); icon_nowhere in neither.
    copyToWritable("comm/icon_new.png", "data/res/icon/icon_item_101.png");
    struct Case {
        const char* name;
        std::string picture; // "" shows nothing
    };
    // The first expectation includes the writable root, because the bundle's own icon_item_101
    // ends in the same relative path and would otherwise pass as well. The second is only
    // relative, since no downloaded copy of it exists.
    const Case cases[] = {
        {"icon_item_101", writable + "data/res/icon/icon_item_101.png"},
        {"icon_item_102", "data/res/icon/icon_item_102.png"},
        {"icon_nowhere", ""},
    };
    for (const auto& c : cases) {
        IconSprite* icon = IconSprite::create("comm/icon_frame.png", "", "");
        ASSERT_NE(icon, nullptr);
        // Set before the icon: the scale is remembered and applied to the picture that setIcon
        // creates.
        icon->setIconScale(0.5f);
        icon->setIcon(c.name);
        Sprite* picture = icon->getIconPicture();
        if (c.picture.empty()) {
            EXPECT_EQ(picture, nullptr) << c.name;
            EXPECT_EQ(icon->getChildrenCount(), 0) << c.name;
            // Must skip the rest, as there is no picture to read and an empty tail would match any
            // path.
            continue;
        }
        ASSERT_NE(picture, nullptr) << c.name;
        EXPECT_TRUE(endsWith(pictureOf(picture), c.picture)) << c.name << ": " << pictureOf(picture);
        // The middle of the 96 wide frame, whatever the picture's own scale.
        EXPECT_EQ(picture->getPosition(), Vec2(48, 48)) << c.name;
        EXPECT_EQ(picture->getLocalZOrder(), 2);
        EXPECT_FLOAT_EQ(picture->getScale(), 0.5f);
    }
}

TEST_F(IconNumberTest, LaterIconsReuseThePictureAndAMissingOneKeepsIt)
{
    IconSprite* icon = IconSprite::create("comm/icon_frame.png", "", "");
    icon->setIcon("icon_item_101");
    Sprite* picture = icon->getIconPicture();
    ASSERT_NE(picture, nullptr);
    icon->setIconScale(2.0f);
    icon->setIcon("icon_item_102");
    // The second setIcon swaps the frame in the existing sprite and applies the new scale, so a
    // pointer to the picture survives a change of icon.
    EXPECT_EQ(icon->getIconPicture(), picture); // the same node, a new frame
    EXPECT_TRUE(endsWith(pictureOf(picture), "icon_item_102.png"));
    EXPECT_FLOAT_EQ(picture->getScale(), 2.0f);
    icon->setIcon("icon_nowhere");
    // An unknown name on an icon that already shows something changes nothing, unlike on a fresh
    // icon, where it leaves no picture.
    EXPECT_TRUE(endsWith(pictureOf(picture), "icon_item_102.png"));

    // Cleared: no picture and an empty count; the next icon is a new centred picture.
    icon->clearIcon();
    EXPECT_EQ(icon->getIconPicture(), nullptr);
    ASSERT_NE(icon->getCountLabel(), nullptr);
    EXPECT_EQ(icon->getCountLabel()->getString(), "");
    // Reached through clearIcon without any setCount, the label lies at 5; after setCount it lies
    // at 3.
    EXPECT_EQ(icon->getCountLabel()->getLocalZOrder(), 5);
    icon->setIcon("icon_item_101");
    ASSERT_NE(icon->getIconPicture(), nullptr);
    // The old pointer serves here only as an address to compare. After clearIcon it must not be
    // read.
    EXPECT_NE(icon->getIconPicture(), picture);
    EXPECT_EQ(icon->getIconPicture()->getPosition(), Vec2(48, 48));
    EXPECT_EQ(icon->getIconPicture()->getLocalZOrder(), 2);
}

TEST_F(IconNumberTest, CountSitsInTheBottomRightCornerAndOverlaysStackUp)
{
    IconSprite* icon = IconSprite::create("comm/icon_frame.png", "second", std::string(300, 'x'));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSecondName(), "second");
    // The third name is cut at 255 characters, here from 300, without failing the creation.
    EXPECT_EQ(icon->getThirdName().size(), 255u);
    icon->setCount(12);
    Label* count = icon->getCountLabel();
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "12");
    // Anchored at its own bottom right corner and placed at the frame's right edge, the text grows
    // to the left, so longer counts stay inside.
    EXPECT_EQ(count->getAnchorPoint(), Vec2(1, 0));
    EXPECT_EQ(count->getPosition(), Vec2(96, 0));
    EXPECT_EQ(count->getLocalZOrder(), 3);
    icon->setCount(-3);
    // A later count rewrites the same label, and a negative number is shown as it is.
    EXPECT_EQ(icon->getCountLabel(), count);
    EXPECT_EQ(count->getString(), "-3");

    const size_t before = icon->getChildrenCount();
    icon->addOverlay("comm/icon_new.png", 0);
    icon->addOverlay("no_such_frame", 1); // counted, nothing shown
    icon->addOverlay("comm/icon_new.png", 0);
    EXPECT_EQ(icon->getOverlayCount(), 3);
    // Three overlays were counted but only two became children, since the unknown frame adds none.
    ASSERT_EQ(icon->getChildrenCount(), before + 2);
    std::vector<int> z;
    for (Node* child : icon->getChildren())
        if (child != count) z.push_back(child->getLocalZOrder());
    // The depth follows the running overlay count: the first gets 1, the missing one uses up 2,
    // the third gets 3.
    EXPECT_EQ(z, (std::vector<int>{1, 3}));

    EXPECT_EQ(IconSprite::create("no_such_frame.png", "", ""), nullptr);
}
