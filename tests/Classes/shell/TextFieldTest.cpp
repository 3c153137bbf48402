// The field under a text box's typed text: dark under light text, light under dark text.
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "shell/TextField.h"
#include "ui/Scale9Sprite.h"

USING_NS_CC;

namespace {

class TextFieldTest : public ScreenTest {};

TEST_F(TextFieldTest, TheFieldSetsTheTextApart)
{
    struct Case {
        Color3B text;
        bool dark;
    };
    const Case cases[] = {
        {Color3B(255, 255, 255), true},  // the forms' and dialogs' white
        {Color3B(255, 0, 0), true},      // the role name's red reads better on dark
        {Color3B(142, 73, 53), false},   // the chat box's brown
        {Color3B(0, 0, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextField::wantsDarkField(c.text), c.dark) << int(c.text.r) << "," << int(c.text.g) << "," << int(c.text.b);
        ui::Scale9Sprite* field = TextField::backgroundFor(c.text);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(field->getSprite(), nullptr) << "the field's picture is in the bundle";
        EXPECT_NE(field->getSprite()->getTexture()->getPath().find(c.dark ? "textfield_dark" : "textfield_light"),
                  std::string::npos);
    }
}

} // namespace
