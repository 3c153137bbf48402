// The message box and the dialog frame, each over a screen in a headless scene.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "HeadlessRenderer.h"
#include "ScreenTest.h"
#include "shell/BaseLayer.h"
#include "shell/ButtonSprite.h"
#include "shell/DialogLayer.h"
#include "shell/MessageDialogLayer.h"
#include "SnapshotCompare.h"

// Drives the message box and the dialog frame with stepped frames and taps, and checks their text,
// tags, child numbering, touch swallowing and where button clicks end up. Screens placed below the
// dialogs write what they are asked into one list of strings owned by the fixture, and the tests
// compare that list with the expected calls. A scene has to be running before it is tapped.
USING_NS_CC;

namespace {

// A screen that records what is asked of it.
class RecordingScreen : public BaseLayer {
public:
    // The list is borrowed and must outlive the screen, since the overrides write through the
    // pointer unconditionally. On success the autorelease pool holds the screen until addChild()
    // retains it, so it has to be added to a scene in the same frame.
    static RecordingScreen* create(std::vector<std::string>* calls)
    {
        auto* s = new RecordingScreen();
        s->_calls = calls;
        if (!s->init()) {
            delete s;
            return nullptr;
        }
        s->autorelease();
        return s;
    }
    void closeMessageDialog() override
    {
        // The tag is noted first and the base class then does the real closing, so a test can
        // check both the order of the calls and that the box is gone.
        _calls->push_back("close " + std::to_string(getTag()));
        BaseLayer::closeMessageDialog();
    }
    void onButtonAction(int actionId) override { _calls->push_back("action " + std::to_string(actionId)); }
    // Touches that reach the screen below a dialog.
    void listen()
    {
        addOwnTouchListener(false);
    }
    bool onTouchBegan(Touch*, Event*) override
    {
        _calls->push_back("screen touched");
        // Refusing the touch means cocos2d-x sends this listener no move or end for it, so a tap
        // leaves one entry at most.
        return false;
    }

private:
    std::vector<std::string>* _calls = nullptr;
};

class DialogTest : public ScreenTest {
protected:
    std::vector<std::string> calls;

    RecordingScreen* addScreen(Scene* scene, int tag)
    {
        RecordingScreen* screen = RecordingScreen::create(&calls);
        scene->addChild(screen, 2, tag);
        return screen;
    }
    ButtonSprite* button(int actionId)
    {
        ButtonSprite* b = ButtonSprite::create("SandUI/tip_box_close.png", "SandUI/tip_box_close.png", "");
        b->setActionId(actionId);
        return b;
    }
};

} // namespace

TEST_F(DialogTest, MessageBoxShowsItsTextAndKeepsItForAnEmptyOne)
{
    Scene* scene = Scene::create();
    RecordingScreen* login = addScreen(scene, kScreenLogin);
    HeadlessDirector::runScene(scene);
    login->showMessageDialog("HasBeenDisconnected");
    MessageDialogLayer* box = login->getMessageDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTag(), kTagMessageBox); // as the screen holds it
    EXPECT_EQ(box->getLocalZOrder(), 300);
    EXPECT_EQ(box->getMessage(), "HasBeenDisconnected");
    // Both calls pass 0 as the second argument, and neither may replace the text already held.
    box->setMessage("", 0);
    box->setMessage("ignored", 0);
    EXPECT_EQ(box->getMessage(), "HasBeenDisconnected");
    // Shown again: the same box, the new text, popped in to uiScale x 1.1.
    login->showMessageDialog("ConnectionFailed");
    EXPECT_EQ(login->getMessageDialog(), box);
    EXPECT_EQ(box->getMessage(), "ConnectionFailed");
    HeadlessDirector::step(14);
    EXPECT_FLOAT_EQ(box->getScale(), uiScale * 1.1f);
}

TEST_F(DialogTest, MessageBoxMadeAloneCarriesItsOwnTag)
{
    MessageDialogLayer* box = MessageDialogLayer::create();
    ASSERT_NE(box, nullptr);
    // A box that no screen holds has this tag; the one opened through showMessageDialog() answers
    // to kTagMessageBox instead, as the test above expects.
    EXPECT_EQ(box->getTag(), kScreenMessageDialog);
    EXPECT_NE(box->getCloseButton(), nullptr);
    EXPECT_EQ(box->getCloseButton()->getActionId(), 0);
}

TEST_F(DialogTest, CloseButtonClosesTheBoxOnEachPresentScreenInOrder)
{
    Scene* scene = Scene::create();
    // Added out of order, and two of the six are absent: the order asked is the fixed one.
    addScreen(scene, kScreenArenaRoomList);
    addScreen(scene, kScreenLogin);
    addScreen(scene, kTagTownOverlay);
    addScreen(scene, kScreenPvpRoom);
    RecordingScreen* room = dynamic_cast<RecordingScreen*>(scene->getChildByTag(kScreenPvpRoom));
    HeadlessDirector::runScene(scene);
    room->showMessageDialog("RoomFull");
    HeadlessDirector::step(14);
    MessageDialogLayer* box = room->getMessageDialog();
    ASSERT_NE(box, nullptr);

    // A touch beside the close button is swallowed (the room below hears nothing) and closes nothing.
    room->listen();
    // The point is 80 units above the button's centre. If the box let the touch through, the
    // room's listener would add "screen touched" to the list.
    tapAt(centreOf(box->getCloseButton()) + Vec2(0, 80));
    EXPECT_TRUE(calls.empty()) << calls.size();

    tapAt(centreOf(box->getCloseButton()));
    // The town overlay, 42, was added third and is asked first; the room, 9, was added last and is
    // asked third, although it is the one that holds the box.
    EXPECT_EQ(calls, (std::vector<std::string>{"close 42", "close 11", "close 9", "close 19"}));
    // The box gets ten frames to leave; after them the screen must neither report it nor keep it
    // as a child.
    HeadlessDirector::step(10);
    EXPECT_EQ(room->getMessageDialog(), nullptr);
    EXPECT_EQ(room->getChildrenCount(), 0);
}

TEST_F(DialogTest, DialogNumbersItsChildrenFromZero)
{
    DialogLayer* dialog = DialogLayer::create(Size(300, 200));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTag(), kTagDialog);
    EXPECT_EQ(dialog->getContentSize(), Size(300, 200));
    dialog->setBackground("no_such_background.png", false); // nothing added, no number used
    dialog->setBackground("SandUI/tip_box.png", false);
    dialog->addMenuItem(MenuItemLabel::create(Label::createWithSystemFont("x", "", 20)), Vec2(10, 10));
    dialog->addMenuItem(nullptr, Vec2(0, 0));
    Node* label = Label::createWithSystemFont("y", "", 20);
    dialog->addChildAt(label, Vec2(20, 20), 7);
    std::vector<int> z;
    for (Node* child : dialog->getChildren()) z.push_back(child->getLocalZOrder());
    // Background 0, menu item 1, label 2: the missing picture and the null item used no number, so
    // the counter ends at 3. The 7 given to addChildAt() is the label's tag and does not affect
    // its z order.
    EXPECT_EQ(z, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(dialog->getChildren().at(0)->getPosition(), Vec2(150, 100));
    EXPECT_EQ(dialog->getChildByTag(7), label);
    EXPECT_EQ(dialog->getZCounter(), 3);
}

TEST_F(DialogTest, SwallowAllDecidesWhetherAMissReachesTheScreenBelow)
{
    for (bool swallowAll : {false, true}) {
        calls.clear();
        Scene* scene = Scene::create();
        RecordingScreen* screen = addScreen(scene, kScreenLogin);
        screen->listen();
        DialogLayer* dialog = DialogLayer::create(Size(400, 300));
        dialog->setSwallowAll(swallowAll);
        ButtonSprite* ok = button(5000);
        dialog->addButton(ok, Vec2(200, 150), 1, 3);
        screen->addChild(dialog, 10);
        // replaceScene() takes effect in the director's next frame, so one step is needed before
        // the new scene can be tapped.
        Director::getInstance()->replaceScene(scene);
        HeadlessDirector::step(1);

        tapAt(Vec2(350, 280)); // in the dialog, beside the button
        tapAt(centreOf(ok));   // a button always takes its touch
        const std::vector<std::string> missed{"screen touched"};
        // Two taps but one entry at most: without swallowAll the first passes through to the
        // screen, while the second lands on the button and is held back in both cases.
        EXPECT_EQ(calls, swallowAll ? std::vector<std::string>{} : missed) << swallowAll;
    }
}

TEST_F(DialogTest, OnlyTheLoginKindPassesClicksToTheLoginScreen)
{
    struct Case {
        int kind;
        int parentTag;
        bool reaches;
    };
    const Case cases[] = {
        {DialogLayer::kKindLogin, kScreenLogin, true},
        {0, kScreenLogin, false},
        {12, kScreenLogin, false},
        // The login kind held by another screen: nothing is called on it.
        {DialogLayer::kKindLogin, kScreenRoleCreation, false},
    };
    for (const auto& c : cases) {
        calls.clear();
        Scene* scene = Scene::create();
        // listen() is not called on this screen, so a touch that falls through leaves no entry and
        // the list shows button actions alone.
        RecordingScreen* screen = addScreen(scene, c.parentTag);
        DialogLayer* dialog = DialogLayer::create(Size(400, 300));
        dialog->setKind(c.kind);
        ButtonSprite* ok = button(5000);
        ButtonSprite* cancel = button(5001);
        dialog->addButton(ok, Vec2(100, 100), 1, 1);
        dialog->addButton(cancel, Vec2(300, 100), 1, 2);
        screen->addChild(dialog, 10);
        Director::getInstance()->replaceScene(scene);
        HeadlessDirector::step(1);

        touchBeganAt(centreOf(cancel));
        EXPECT_EQ(cancel->getState(), 1);
        EXPECT_EQ(ok->getState(), 0);
        touchEndedAt(centreOf(cancel));
        EXPECT_EQ(cancel->getState(), 0);
        const std::vector<std::string> reached{"action 5001"};
        EXPECT_EQ(calls, c.reaches ? reached : std::vector<std::string>{}) << c.kind << " in " << c.parentTag;
        // A release beside every button clicks nothing.
        calls.clear();
        touchBeganAt(centreOf(ok));
        // The press was on ok, but a click needs its release on a button too. Moving straight up
        // from (100, 100) also keeps clear of cancel at (300, 100).
        touchEndedAt(centreOf(ok) + Vec2(0, 120));
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(DialogTest, MessageBoxSnapshot)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    Scene* scene = Scene::create();
    RecordingScreen* login = addScreen(scene, kScreenLogin);
    renderer.show(scene);
    login->showMessageDialog("连接失败，请检查网络");
    renderer.step(14);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, QZ_TEST_DATA_DIR "/snapshots/message_box.png", 8, 40);
    // The caller frees the surface, and does so only after the comparison has read its pixels.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
