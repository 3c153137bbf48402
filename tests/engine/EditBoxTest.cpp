// The edit box: length in characters, typing through the text-input dispatcher, masking.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "EngineTest.h"
#include "LogCapture.h"
#include "cocos2d.h"
#include "ui/CocosGUI.h"

USING_NS_CC;
using ui::EditBox;

namespace {

// Writes each delegate call as a line with the box's name, so one recorder can serve several boxes
// and show how their events interleave.
class EditBoxRecorder : public ui::EditBoxDelegate {
public:
    std::vector<std::string> log;
    void editBoxEditingDidBegin(EditBox* box) override { log.push_back(std::string("begin ") + box->getName()); }
    void editBoxEditingDidEnd(EditBox* box) override { log.push_back(std::string("end ") + box->getName()); }
    void editBoxTextChanged(EditBox* box, const std::string& text) override
    {
        log.push_back(std::string("changed ") + box->getName() + " " + text);
    }
    void editBoxReturn(EditBox* box) override { log.push_back(std::string("return ") + box->getName()); }
};

class EditBoxTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = HeadlessDirector::runScene(Scene::create());
    }
    // Position doubles as the tap target in the tests. All boxes report to the same recorder.
    EditBox* addBox(const std::string& name, const Vec2& position, float width = 200)
    {
        EditBox* box = EditBox::create(Size(width, 40), ui::Scale9Sprite::create());
        box->setName(name);
        box->setPosition(position);
        box->setDelegate(&recorder);
        scene->addChild(box);
        return box;
    }
    // Flips y for a 640 high view, so tests can tap at the same coordinates they gave to addBox.
    static void tap(const Vec2& p) { HeadlessDirector::tap(1, p.x, 640 - p.y); }
    // The cast is unchecked: name must belong to a child that is a Label.
    static Label* label(EditBox* box, const char* name) { return static_cast<Label*>(box->getChildByName(name)); }

    Scene* scene = nullptr;
    EditBoxRecorder recorder;
    IMEDispatcher* ime = IMEDispatcher::getInstance();
};

} // namespace

TEST_F(EditBoxTest, MaxLengthCountsCharactersForSetTextAndSetMaxLength)
{
    struct LengthCase {
        int maxLength;
        const char* text;
        const char* kept;
    };
    // Limits count characters, not bytes: "a中b" is 5 bytes but 3 characters, and a limit of 2
    // keeps the 4 bytes of "a中" without splitting a sequence. Zero means no limit.
    const LengthCase cases[] = {
        {4, "abcdef", "abcd"},
        {4, "中文字符串", "中文字符"},
        {2, "a中b", "a中"},
        {0, "no limit at all", "no limit at all"},
        {3, "\xff\xfe\xfd\xfc", "\xff\xfe\xfd"}, // broken UTF-8: one character per stray byte
        {64, "", ""},
    };
    EditBox* box = addBox("a", Vec2(300, 300));
    for (const LengthCase& c : cases) {
        box->setMaxLength(c.maxLength);
        box->setText(c.text);
        EXPECT_STREQ(box->getText(), c.kept) << c.text;
    }
    box->setMaxLength(0);
    box->setText("中文字符串");
    // Lowering the limit also cuts text that is already there, not just later input.
    box->setMaxLength(2);
    EXPECT_STREQ(box->getText(), "中文");
    box->setText(nullptr);
    EXPECT_STREQ(box->getText(), "");
}

TEST_F(EditBoxTest, TypingGoesToTheTappedBoxUntilReturnOrATouchElsewhere)
{
    EditBox* a = addBox("a", Vec2(300, 300));
    EditBox* b = addBox("b", Vec2(300, 200));
    a->setMaxLength(4);
    ime->dispatchInsertText("lost"); // nobody edits yet
    EXPECT_STREQ(a->getText(), "");

    tap(Vec2(300, 300));
    EXPECT_TRUE(a->isEditing());
    // The line break is dropped and does not end the editing, so the text becomes "ab" with a
    // single change report.
    ime->dispatchInsertText("a\nb");
    ime->dispatchInsertText("中");
    // Removes one whole character, here three bytes, and not just the last byte.
    ime->dispatchDeleteBackward();
    // "ab" leaves room for two of the limit of four, so the third character is cut and the rest is
    // kept.
    ime->dispatchInsertText("中文字");
    EXPECT_STREQ(a->getText(), "ab中文");
    ime->dispatchInsertText("x"); // full: nothing changes, nothing is told

    tap(Vec2(300, 200)); // the other box takes the keyboard
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    ime->dispatchInsertText("z");
    // Return ends the editing and detaches the box, which is why the text inserted next goes
    // nowhere.
    ime->dispatchReturn();
    EXPECT_FALSE(b->isEditing());
    ime->dispatchInsertText("after");
    EXPECT_STREQ(b->getText(), "z");

    tap(Vec2(300, 300));
    tap(Vec2(600, 500)); // outside every box
    EXPECT_FALSE(a->isEditing());
    EXPECT_EQ(ime->getAttached(), nullptr);

    // Editing that ends gives "end" and then "return", even when a touch elsewhere caused it. Box
    // a is closed completely before b begins.
    const std::vector<std::string> expected = {
        "begin a", "changed a ab", "changed a ab中", "changed a ab", "changed a ab中文",
        "end a", "return a", "begin b", "changed b z", "end b", "return b",
        "begin a", "end a", "return a",
    };
    EXPECT_EQ(recorder.log, expected);
}

TEST_F(EditBoxTest, APasswordShowsMaskedAndNeverReachesTheLog)
{
    // Starts before the box exists, so lines logged while it is created and filled are captured
    // too.
    LogCapture log;
    EditBox* box = addBox("p", Vec2(300, 300));
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->setPlaceHolder("password");
    EXPECT_TRUE(label(box, EditBox::PLACEHOLDER_LABEL_NAME)->isVisible());
    EXPECT_EQ(label(box, EditBox::PLACEHOLDER_LABEL_NAME)->getString(), "password");

    box->setText("s3cr");
    tap(Vec2(300, 300));
    ime->dispatchInsertText("et中");
    ime->dispatchReturn();
    EXPECT_STREQ(box->getText(), "s3cret中");
    // One asterisk per character: "s3cret中" is 9 bytes but 7 characters.
    EXPECT_EQ(label(box, EditBox::TEXT_LABEL_NAME)->getString(), "*******");
    EXPECT_FALSE(label(box, EditBox::PLACEHOLDER_LABEL_NAME)->isVisible());
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("s3c"), std::string::npos) << line;

    // The mask lives in the label alone; changing the flag redraws the label from the stored text,
    // without another setText.
    box->setInputFlag(EditBox::InputFlag::SENSITIVE);
    EXPECT_EQ(label(box, EditBox::TEXT_LABEL_NAME)->getString(), "s3cret中");
}

TEST_F(EditBoxTest, FontSettingsReachTheLabelsAndLongTextKeepsItsEndInSight)
{
    EditBox* box = addBox("f", Vec2(300, 300), 80);
    box->setFont("", 30);
    box->setFontColor(Color3B(142, 73, 53));
    box->setPlaceholderFontColor(Color3B(255, 255, 255));
    Label* text = label(box, EditBox::TEXT_LABEL_NAME);
    EXPECT_EQ(text->getSystemFontSize(), 30.0f);
    EXPECT_EQ(text->getTextColor(), Color4B(142, 73, 53, 255));
    EXPECT_EQ(label(box, EditBox::PLACEHOLDER_LABEL_NAME)->getTextColor(), Color4B(255, 255, 255, 255));

    box->setText("the quick brown fox jumps over the lazy dog");
    const std::string shown = text->getString();
    // An empty string would pass the suffix check below without proving anything.
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), std::string(box->getText()).size());
    // The label must show the tail of the text, so that the place where typing goes on stays
    // visible. The full text is still returned by getText.
    EXPECT_EQ(std::string(box->getText()).substr(std::string(box->getText()).size() - shown.size()), shown);
    // 70 is less than the box's 80, so some room must remain beside the text.
    EXPECT_LE(text->getContentSize().width, 70.0f);
}

TEST_F(EditBoxTest, TheWindowsTextInputTypesIntoTheEditedBox)
{
    // The dummy video driver of the tests gives a window without a screen.
    GLViewImpl* window = GLViewImpl::createWithRect("edit", Rect(0, 0, 320, 240), 1.0f, false);
    if (!window) GTEST_SKIP() << "no window available";
    // Holds the window through pool drains and through the reset at the end, which puts another
    // view in its place; the release comes after that.
    window->retain();
    Director::getInstance()->setOpenGLView(window);
    // SDL may have text input on from the start. Turning it off means the check below can succeed
    // only through openKeyboard.
    SDL_StopTextInput();
    EditBox* box = addBox("w", Vec2(300, 300));
    box->openKeyboard();
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    std::snprintf(typed.text.text, sizeof(typed.text.text), "%s", "hé中");
    SDL_PushEvent(&typed);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    // SDL hands events out in the order they were pushed: the text arrives, backspace takes off
    // "中", and return ends the editing, which also turns SDL's text input off.
    window->pollEvents();

    EXPECT_STREQ(box->getText(), "hé");
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(SDL_IsTextInputActive());
    HeadlessDirector::reset();
    window->release();
}
