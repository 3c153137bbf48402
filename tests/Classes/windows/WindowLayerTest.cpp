// The window family once: hosting windows with their pop-in and closing them all, the waiting
// box and its time-out, the message box's queue, the button touch pattern with its guide hook,
// the host lookup of a borrowed waiting box, the open window of a class whichever host holds it,
// and the chat preview board.
#include <gtest/gtest.h>

#include "ScreenTest.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "net/MessageInfo.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/MessageDialogLayer.h"
#include "tables/GameSwitches.h"
#include "windows/ChatBoardLayer.h"
#include "windows/WindowLayer.h"

USING_NS_CC;

namespace {
// A window with a close button (0) and one more button (7), and a host for windows.
class ProbeWindow : public WindowLayer {
public:
    CREATE_FUNC(ProbeWindow);
    bool init() override
    {
        // When initWindow() fails, init() returns false, and create() then deletes the object and
        // returns null.
        if (!initWindow()) return false;
        addCloseButton(100, 80);
        addButton("closeBtn.png", "closeBtn.png", "closeBtn.png", 7, fromCentre(-100, 0));
        // Lets a tap on this window's buttons move the guide on. The button test depends on it
        // when it expects step 1 to turn into step 9.
        setButtonsAdvanceGuide(true);
        list = CellListCtronller::create(Size(200, 100));
        list->setupTable(22, CellListCtronller::kDirectionVertical, 200, 50, 1);
        addChild(list);
        // The list is registered as well as added as a child, so that setPopupScale() can pass the
        // window's scale on to the table's hit area.
        addScaledList(list);
        return true;
    }
    // Records the ids in the order they fire instead of acting on them, so a test can check both
    // that nothing fired (empty) and which button fired last (back()).
    void onButton(int actionId) override { actions.push_back(actionId); }
    std::vector<int> actions;
    CellListCtronller* list = nullptr;
};

// Stands in for a screen that holds other windows. It builds the chat preview in init(), so
// getChatBoard() has a board from the start, and the preview test needs no set-up of its own.
class ProbeHost : public WindowLayer {
public:
    CREATE_FUNC(ProbeHost);
    bool init() override
    {
        if (!initWindow()) return false;
        buildChatPreview(1, 2);
        return true;
    }
    // Hosts the window at z-order 100 and hands back hostPopup()'s answer, which is false when the
    // tag already has a window.
    bool host(Node* window, int tag) { return hostPopup(window, tag, 100); }
};

// Two feature windows of their own classes, as a shop and a mail window would be.
class ShopProbe : public ProbeWindow {
public:
    // Each probe class needs its own CREATE_FUNC. Without it ShopProbe::create() would be the
    // inherited one and build a plain ProbeWindow, which a lookup by class could not tell from a
    // mail window.
    CREATE_FUNC(ShopProbe);
};
class MailProbe : public ProbeWindow {
public:
    CREATE_FUNC(MailProbe);
};

class WindowFamilyTest : public ScreenTest {
protected:
    // The base set-up comes first. The host then enters the scene under the town overlay's tag,
    // one of the tags by which the static lookups of WindowLayer find a host, and the scene is run
    // so that actions and timers advance with each step().
    void SetUp() override
    {
        ScreenTest::SetUp();
        scene = Scene::create();
        hostLayer = ProbeHost::create();
        scene->addChild(hostLayer, 3, kTagTownOverlay);
        HeadlessDirector::runScene(scene);
    }
    // Frames in one second of stepping, so the tests can write times as frame counts: 2 * kFrames
    // is the two-second time-out of the waiting box.
    static constexpr int kFrames = 60;
    Scene* scene = nullptr;
    ProbeHost* hostLayer = nullptr;
};

// Counts direct children only, not deeper descendants. The predicate may return a dynamic_cast
// result, since a non-null pointer converts to true.
int childrenOfClass(Node* parent, const std::function<bool(Node*)>& is)
{
    int n = 0;
    for (Node* child : parent->getChildren()) n += is(child) ? 1 : 0;
    return n;
}
} // namespace

TEST_F(WindowFamilyTest, WindowsPopInOverTheirHostAndCloseAllTogether)
{
    ProbeWindow* backpack = ProbeWindow::create();
    ProbeWindow* shop = ProbeWindow::create();
    ASSERT_TRUE(hostLayer->host(backpack, kScreenBackpack));
    ASSERT_TRUE(hostLayer->host(shop, kScreenShop));
    EXPECT_FALSE(hostLayer->host(ProbeWindow::create(), kScreenShop)) << "one window per tag";
    EXPECT_TRUE(hostLayer->isPopupOpen());
    // No frame has run since the window was hosted, so the pop-in still stands at its start, scale
    // 0.
    EXPECT_FLOAT_EQ(backpack->getScale(), 0);
    EXPECT_EQ(backpack->getTag(), kScreenBackpack);
    EXPECT_EQ(backpack->getLocalZOrder(), 100);
    HeadlessDirector::step(13); // 0.2 s from the next frame: the overshoot
    EXPECT_NEAR(backpack->getScale(), uiScale * 1.15f, 0.01f);
    // The second part of the pop-in brings the overshoot of 1.15 back to the resting scale of 1.1.
    // With the 13 frames before it, a window has settled after 19 frames, which is why other tests
    // step 20 before they touch a button.
    HeadlessDirector::step(6);
    EXPECT_NEAR(backpack->getScale(), uiScale * 1.1f, 0.01f);
    EXPECT_EQ(hostLayer->getPopupAs<ProbeWindow>(kScreenShop), shop);

    // The host's reference may be the last one, so without retain() the getParent() checks after
    // the close would read freed memory. Each retain() is paired with a release() below.
    backpack->retain(); // kept to look at after the host let them go
    shop->retain();
    hostLayer->closePopups();
    // Closing takes two parts of about 7 frames: the window first grows to 1.15, then shrinks and
    // is removed. Its tag is free only after both, so other tests step 14 frames after
    // closePopups().
    HeadlessDirector::step(7);
    EXPECT_NEAR(shop->getScale(), uiScale * 1.15f, 0.01f) << "the close grows first";
    HeadlessDirector::step(7);
    EXPECT_EQ(hostLayer->getPopup(kScreenBackpack), nullptr);
    EXPECT_EQ(hostLayer->getPopup(kScreenShop), nullptr);
    EXPECT_EQ(backpack->getParent(), nullptr);
    EXPECT_EQ(shop->getParent(), nullptr);
    backpack->release();
    shop->release();
    EXPECT_FALSE(hostLayer->isPopupOpen());
    EXPECT_TRUE(hostLayer->host(ProbeWindow::create(), kScreenShop)) << "the tag opens again";
}

TEST_F(WindowFamilyTest, PopupScaleReachesTheWindowsLists)
{
    ProbeWindow* window = ProbeWindow::create();
    window->setPopupScale(uiScale * 1.1f);
    EXPECT_FLOAT_EQ(window->getPopupScale(), uiScale * 1.1f);
    EXPECT_FLOAT_EQ(window->list->getTableView()->getHitAreaScale(), uiScale * 1.1f);
}

TEST_F(WindowFamilyTest, WaitingBoxIsOneAtATimeAndGoesAwayByItself)
{
    waitingSeconds = 2;
    // Counts the boxes among the host's children rather than asking getWaitingBox(), which could
    // show one box while a second one lay beneath it.
    auto boxes = [&] { return childrenOfClass(hostLayer, [](Node* n) { return dynamic_cast<DialogLayer*>(n); }); };
    hostLayer->hideWaiting(); // nothing to hide
    hostLayer->showWaiting();
    hostLayer->showWaiting();
    EXPECT_EQ(boxes(), 1);
    DialogLayer* box = hostLayer->getWaitingBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getKind(), WindowLayer::kWaitingBoxKind);
    EXPECT_TRUE(box->getSwallowAll());
    EXPECT_EQ(box->getLocalZOrder(), WindowLayer::kWaitingBoxZ);
    // The box is 300 by 200 on a screen of 1136 by 640, so centring puts its corner at (418, 220).
    EXPECT_EQ(box->getPosition(), Vec2((1136 - 300) / 2.0f, (640 - 200) / 2.0f));
    bool spinner = false;
    for (Node* child : box->getChildren())
        if (auto* e = dynamic_cast<EffectSprite*>(child)) spinner = e->getEffectId() == WindowLayer::kWaitingEffectId;
    EXPECT_TRUE(spinner);

    // Checks both sides of the time-out of 120 frames: at frame 118 the box is still there, at
    // frame 121 it is gone.
    HeadlessDirector::step(2 * kFrames - 2);
    EXPECT_EQ(hostLayer->getWaitingBox(), box);
    HeadlessDirector::step(3);
    EXPECT_EQ(hostLayer->getWaitingBox(), nullptr);
    EXPECT_EQ(boxes(), 0);

    // A box taken away by a reply never times out later: the next one lives its own time.
    hostLayer->showWaiting();
    HeadlessDirector::step(kFrames);
    hostLayer->hideWaiting();
    hostLayer->showWaiting();
    // The first box was shown 60 frames before it was hidden, so by now 130 frames have passed
    // since its start and only 70 since the second one's. A timer left over from the first would
    // have fired at 120 and taken the second box with it.
    HeadlessDirector::step(kFrames + 10);
    EXPECT_NE(hostLayer->getWaitingBox(), nullptr);
}

TEST_F(WindowFamilyTest, AWindowBorrowsTheWaitingBoxOfWhicheverHostIsPresent)
{
    WindowLayer::showHostWaiting();
    EXPECT_NE(hostLayer->getWaitingBox(), nullptr);
    // The box is taken away before each change of tag, so the next check can only see a box that
    // the next showHostWaiting() put up.
    hostLayer->hideWaiting();
    hostLayer->setTag(kScreenArenaRoomList);
    WindowLayer::showHostWaiting();
    EXPECT_NE(hostLayer->getWaitingBox(), nullptr);
    hostLayer->hideWaiting();
    hostLayer->setTag(kScreenMail); // not a host of borrowed boxes
    WindowLayer::showHostWaiting();
    EXPECT_EQ(hostLayer->getWaitingBox(), nullptr);
}

TEST_F(WindowFamilyTest, AReplyFindsItsOpenWindowWhicheverHostHoldsIt)
{
    // The town overlay, a room and the room list in one scene; the shop opens in each in turn,
    // the mail window in another host beside it.
    const int kHosts[] = {kTagTownOverlay, kScreenPvpRoom, kScreenArenaRoomList};
    for (int shopHost = 0; shopHost < 3; ++shopHost) {
        // Each round gets a fresh scene with three new hosts, so no window of the round before can
        // be found by mistake.
        Scene* rooms = Scene::create();
        ProbeHost* hosts[3];
        for (int h = 0; h < 3; ++h) {
            hosts[h] = ProbeHost::create();
            rooms->addChild(hosts[h], 3 + h, kHosts[h]);
        }
        HeadlessDirector::runScene(rooms);
        EXPECT_EQ(WindowLayer::findOpenWindow<ShopProbe>(), nullptr) << "nothing open yet";

        ShopProbe* shop = ShopProbe::create();
        MailProbe* mail = MailProbe::create();
        ASSERT_TRUE(hosts[shopHost]->host(shop, kScreenShop));
        // The mail window goes into the next host, wrapping round: with the shop in host 2 it
        // lands in host 0. The two windows therefore never share a host, and each lookup has to
        // search beyond the first one.
        ASSERT_TRUE(hosts[(shopHost + 1) % 3]->host(mail, kScreenMail));
        EXPECT_EQ(WindowLayer::findOpenWindow<ShopProbe>(), shop) << "host " << kHosts[shopHost];
        EXPECT_EQ(WindowLayer::findOpenWindow<MailProbe>(), mail) << "host " << kHosts[shopHost];

        // Closed, or taken out of its host by the window itself: no longer open.
        hosts[shopHost]->closePopups();
        HeadlessDirector::step(14);
        EXPECT_EQ(WindowLayer::findOpenWindow<ShopProbe>(), nullptr) << "host " << kHosts[shopHost];
        // This goes round closePopups(), so the host is not told through its own closing path. The
        // lookup must still not return the window.
        mail->removeFromParent();
        EXPECT_EQ(WindowLayer::findOpenWindow<MailProbe>(), nullptr) << "host " << kHosts[shopHost];
    }

    // A window that is a screen of its own is found as the screen.
    Scene* own = Scene::create();
    ShopProbe* shopScreen = ShopProbe::create();
    own->addChild(shopScreen, 2, kScreenShop);
    HeadlessDirector::runScene(own);
    EXPECT_EQ(WindowLayer::findOpenWindow<ShopProbe>(), shopScreen);
    EXPECT_EQ(WindowLayer::findOpenWindow<MailProbe>(), nullptr);
}

TEST_F(WindowFamilyTest, AMessageThatComesWhileABoxIsUpIsShownAfterIt)
{
    hostLayer->showMessage("first");
    MessageDialogLayer* box = hostLayer->getMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getTag(), kTagMessageBox);
    EXPECT_EQ(box->getLocalZOrder(), 300);
    HeadlessDirector::step(10);
    EXPECT_NEAR(box->getScale(), uiScale * 1.1f, 0.01f);
    hostLayer->showMessage("second");
    hostLayer->showMessage("third");
    EXPECT_EQ(box->getMessage(), "first") << "the open box keeps its text";
    EXPECT_EQ(hostLayer->getQueuedMessageCount(), 2u);

    // Keeps the first box alive for the checks below. If it were freed, the next box could be
    // given the same address, and the comparison of the two pointers would prove nothing.
    box->retain();
    hostLayer->closeMessageDialog();
    hostLayer->closeMessageDialog(); // a second close while it shrinks changes nothing
    // Eleven frames are enough for the box to shrink away and the next queued message to open in a
    // new box.
    HeadlessDirector::step(11);
    ASSERT_TRUE(hostLayer->getMessageBox());
    EXPECT_NE(hostLayer->getMessageBox(), box);
    EXPECT_EQ(hostLayer->getMessageBox()->getMessage(), "second");
    EXPECT_EQ(box->getParent(), nullptr);
    box->release();
    hostLayer->closeMessageDialog();
    HeadlessDirector::step(11);
    EXPECT_EQ(hostLayer->getMessageBox()->getMessage(), "third");
    hostLayer->closeMessageDialog();
    HeadlessDirector::step(11);
    EXPECT_EQ(hostLayer->getMessageBox(), nullptr);
    EXPECT_EQ(hostLayer->getMessageText(), "") << "closing empties the stored text";
}

TEST_F(WindowFamilyTest, AFloodOfMessagesKeepsOnlyABoundedQueue)
{
    hostLayer->showMessage("open");
    // The message "open" is on display and does not count as queued, so the loop offers five more
    // than the queue can hold, and the count has to stop at the limit.
    for (size_t i = 0; i < WindowLayer::kMessageQueueLimit + 5; ++i) hostLayer->showMessage("m" + std::to_string(i));
    EXPECT_EQ(hostLayer->getQueuedMessageCount(), WindowLayer::kMessageQueueLimit);
    EXPECT_TRUE(log.contains("message dropped"));
}

TEST_F(WindowFamilyTest, ButtonsActWhenTheTouchEndsOnThemAndAdvanceTheirGuideStep)
{
    ProbeWindow* window = ProbeWindow::create();
    hostLayer->host(window, kScreenShop);
    // Waits for the pop-in to end. While the window still grows, the button's place on the screen
    // changes, and a touch aimed at its centre could miss.
    HeadlessDirector::step(20);
    ButtonSprite* seven = window->getButton(7);
    ASSERT_TRUE(seven);
    const float base = seven->getBaseScale();

    // Began on the button, ended beside every button: only the buttons scale back.
    touchBeganAt(centreOf(seven));
    HeadlessDirector::step(7);
    EXPECT_NEAR(seven->getScale(), base * 1.1f, 0.01f);
    touchEndedAt(centreOf(seven) + Vec2(0, 200));
    HeadlessDirector::step(7);
    EXPECT_NEAR(seven->getScale(), base, 0.01f);
    EXPECT_TRUE(window->actions.empty());

    struct Case {
        int step;
        bool advances; // the step's row wants a window's own control
    };
    for (const Case c : {Case{1, true}, Case{3, false}}) {
        // The tap may change all three guide values, so they are set anew for each case. Step 1
        // must move to 9 and disarm, while step 3 must stay at 3 and armed. The button's own
        // action fires in both.
        guideStepId = c.step;
        guideNextStepId = 9;
        guideStepArmed = 1;
        tapAt(centreOf(seven));
        EXPECT_EQ(window->actions.back(), 7);
        EXPECT_EQ(guideStepId, c.advances ? 9 : c.step) << "step " << c.step;
        EXPECT_EQ(guideStepArmed, c.advances ? 0 : 1);
    }
}

TEST_F(WindowFamilyTest, TheChatPreviewShowsTheRecentLinesNewestLowest)
{
    ChatBoardLayer* board = hostLayer->getChatBoard();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->numberOfCellsInTableView(board->getTableView()), 0) << "no lines, no rows";
    playerInfo.setName("me");
    addRecentChatMessage({1, "ann", "older"});
    addRecentChatMessage({4, "me", "newest"});
    hostLayer->onChatMessage();
    ASSERT_EQ(board->getMessages().size(), 2u);
    EXPECT_EQ(board->getMessages()[0].text, "newest");
    EXPECT_EQ(board->numberOfCellsInTableView(board->getTableView()), 3) << "three rows at least";

    // With 14 rows and 2 messages the first 12 rows stay empty, and message i sits in row 14 - 2 +
    // i: the newest (0) in row 12, the older one (1) in row 13. Row 11 is therefore the last empty
    // one.
    board->setMinRows(14);
    board->reload();
    auto* table = board->getTableView();
    EXPECT_EQ(board->numberOfCellsInTableView(table), 14);
    extension::TableViewCell* empty = board->tableCellAtIndex(table, 11);
    EXPECT_EQ(empty->getChildByTag(ChatBoardLayer::kNameLabelTag), nullptr);
    extension::TableViewCell* newest = board->tableCellAtIndex(table, 12);
    auto* name = dynamic_cast<Label*>(newest->getChildByTag(ChatBoardLayer::kNameLabelTag));
    auto* text = dynamic_cast<Label*>(newest->getChildByTag(ChatBoardLayer::kTextLabelTag));
    ASSERT_TRUE(name && text);
    EXPECT_EQ(name->getString(), "me: ");
    EXPECT_EQ(name->getTextColor(), Color4B(0, 186, 255, 255)) << "the player's own name";
    EXPECT_EQ(text->getString(), "newest");
    EXPECT_EQ(text->getTextColor(), ChatBoardLayer::colourOfKind(4));
    // The text starts where the name ends, so its position depends on the measured width of "me:
    // ".
    EXPECT_FLOAT_EQ(text->getPositionX(), name->getContentSize().width);
    auto* older = dynamic_cast<Label*>(board->tableCellAtIndex(table, 13)->getChildByTag(ChatBoardLayer::kNameLabelTag));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->getTextColor(), Color4B(255, 246, 0, 255));
}
