// The town overlay: features opening their windows over the dimmer (or nothing, or a scene),
// the level gate and the floating signs, the boxes and what closing them leaves pressable, the
// player panel from the record, the side buttons, the menu bars and their toggle, the notice.
#include <gtest/gtest.h>

#include "TownTestKit.h"
#include "common/ScreenScale.h"
#include "entities/QZSprite.h"
#include "net/GameGlobals.h"
#include "shell/DialogLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/MenuButtonSprite.h"
#include "shell/MessageDialogLayer.h"
#include "shell/NumberSprite.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"
#include "town/MenuButtonLayer.h"
#include "login/GameSettingLayer.h"
#include "login/LoginScenes.h"

// Drives the town's overlay headless: the fixture opens the town before each test, and a test then
// calls the overlay or taps the centre of one of its nodes, steps the director a counted number of
// frames and reads back getters, log lines, clicks and globals. Feature windows come from a
// registry filled here with probe windows, so a feature without an entry takes the refusal path.
// Frame counts assume 60 frames a second, since windows, boxes, signs and bars all need time to
// finish. Switches and the player's record are set before the town is opened again, and the
// overlay must then be fetched anew.
USING_NS_CC;

namespace {
// A feature window as later screens register theirs.
class ProbeFeatureWindow : public WindowLayer {
public:
    CREATE_FUNC(ProbeFeatureWindow);
    // create() from CREATE_FUNC runs this and returns null when it gives false, so a failed
    // initWindow reaches the overlay as a window that could not be built.
    bool init() override { return initWindow(); }
};

// Starts each test in an open town with ext on its overlay. ext is a plain pointer to that
// overlay: after another openTown it has to be assigned again, or overlay() used in its place.
class TownOverlayTest : public TownTest {
protected:
    void SetUp() override
    {
        TownTest::SetUp();
        openTown();
        ext = overlay();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // ext without a null check.
        ASSERT_TRUE(ext);
    }
    // Registers a probe window for the feature; the scale it was handed lands in *scale.
    void registerProbe(int feature, FeatureWindowRegistry::PopIn popIn = FeatureWindowRegistry::PopIn::Overshoot)
    {
        // The registry is a singleton and the builder captures this, so the entry may be called
        // only while this fixture lives.
        FeatureWindowRegistry::getInstance().add(
            feature,
            [this](WindowLayer& host, float scale) {
                handedScale = scale;
                handedHost = &host;
                return ProbeFeatureWindow::create();
            },
            popIn);
    }
    // A dimmer that was never made and one that is merely hidden both count as not dimmed.
    bool dimmed() const { return ext->getDimmer() && ext->getDimmer()->isVisible(); }
    // The floating sign's number, or null.
    NumberSprite* sign() const
    {
        // The sign is found by its type among the overlay's direct children, and the first match
        // is returned, so a test should have one sign up at a time.
        for (Node* child : ext->getChildren())
            if (auto* n = dynamic_cast<NumberSprite*>(child)) return n;
        return nullptr;
    }

    MainMenuExtLayer* ext = nullptr;
    // Both are written by a probe's builder while the overlay builds the window; 0 and null mean
    // that no builder has run.
    float handedScale = 0;
    WindowLayer* handedHost = nullptr;
};
} // namespace

TEST_F(TownOverlayTest, AFeatureWindowPopsInOverTheDimmerAndClosesWithTheOthers)
{
    registerProbe(kScreenFriends);
    registerProbe(kScreenClientService, FeatureWindowRegistry::PopIn::Flat);
    // Drops the sounds of opening the town, so the one click counted below belongs to openFeature.
    audio->clear();
    ext->openFeature(kScreenFriends);
    Node* friends = ext->getFeatureWindow(kScreenFriends);
    ASSERT_TRUE(friends);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(handedHost, ext);
    EXPECT_FLOAT_EQ(handedScale, uiScale * 1.1f);
    EXPECT_EQ(friends->getLocalZOrder(), MainMenuExtLayer::kPopupZ);
    EXPECT_TRUE(dimmed());
    EXPECT_EQ(ext->getDimmer()->getLocalZOrder(), MainMenuExtLayer::kDimZ);
    EXPECT_TRUE(ext->isBusy());
    ext->openFeature(kScreenFriends);
    EXPECT_EQ(ext->getFeatureWindow(kScreenFriends), friends) << "a second opening only dims";

    ext->openFeature(kScreenClientService);
    Node* service = ext->getFeatureWindow(kScreenClientService);
    // No frame passes between the two openings, so both pop-ins are equally far along after 13
    // frames: at a uiScale of 1 the flat window stands at 1 and the overshooting one at 1.15.
    HeadlessDirector::step(13);
    EXPECT_NEAR(service->getScale(), uiScale, 0.01f) << "no overshoot";
    EXPECT_NEAR(friends->getScale(), uiScale * 1.15f, 0.01f);

    ext->closeAllPopups();
    // The windows get 15 frames, a quarter of a second, to finish closing before they are looked
    // up.
    HeadlessDirector::step(15);
    EXPECT_EQ(ext->getFeatureWindow(kScreenFriends), nullptr);
    EXPECT_EQ(ext->getFeatureWindow(kScreenClientService), nullptr);
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(ext->isBusy());
}

TEST_F(TownOverlayTest, AFeatureWithoutAWindowLeavesNoDimmerBehindAndIsLoggedOnce)
{
    ext->openFeature(kScreenCastle);
    // The second opening checks that the log line is held back per feature and not altogether:
    // feature 32 is asked for twice and logged once, while feature 26 still gets a line of its
    // own.
    ext->openFeature(kScreenCastle);
    ext->openFeature(26); // a tag of the task window that no window carries
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(ext->isBusy());
    EXPECT_EQ(log.count("feature 32 has no window yet"), 1);
    EXPECT_EQ(log.count("feature 26 has no window yet"), 1);

    // This entry exists but its builder returns null. That is a different path from a missing
    // entry, with its own log text, and must also leave the dimmer off.
    FeatureWindowRegistry::getInstance().add(kScreenMail, [](WindowLayer&, float) { return nullptr; });
    ext->openFeature(kScreenMail);
    EXPECT_FALSE(dimmed()) << "a window that failed is no window";
    EXPECT_TRUE(log.contains("the window of feature 37 could not be built"));
}

TEST_F(TownOverlayTest, ClosingTheWaitingBoxLeavesTheTownBlockedWhileAWindowIsOpen)
{
    registerProbe(kScreenFriends);
    ext->openFeature(kScreenFriends);
    ext->showWaiting();
    ASSERT_NE(ext->getWaitingBox(), nullptr);
    ext->hideWaiting();
    EXPECT_EQ(ext->getWaitingBox(), nullptr);
    // Closing the box may not simply unblock the town: the friends window under it is still open
    // and still counts.
    EXPECT_TRUE(ext->isBusy());
    // Tapping the Rocket shows the block at work, since its feature would otherwise leave a scene
    // switch pending.
    tapAt(centreOf(town()->getBuilding(kScreenStageChoice)));
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());

    // The same for the message box shown over the window.
    ext->showMessage("over the window");
    ext->closeMessageDialog();
    HeadlessDirector::step(11);
    EXPECT_EQ(ext->getMessageBox(), nullptr);
    EXPECT_TRUE(ext->isBusy());
}

TEST_F(TownOverlayTest, TheSignInWindowLeavesTheTownPressable)
{
    registerProbe(kScreenDailySignIn);
    ext->openFeature(kScreenDailySignIn);
    EXPECT_NE(ext->getFeatureWindow(kScreenDailySignIn), nullptr);
    EXPECT_FALSE(ext->isBusy());
    // The end of a wait must not start counting the open sign-in window as a block, which is what
    // the friends window does in the test before.
    ext->showWaiting();
    ext->hideWaiting();
    EXPECT_FALSE(ext->isBusy());
}

TEST_F(TownOverlayTest, AFeatureAboveThePlayersLevelShowsOnlyItsLevelSign)
{
    // Columns count from 0, so csvRow puts 12 into the level column of the stage choice's row. At
    // level 5 the gate then refuses it.
    writeWritableCsv("build.csv", "id,name,level,value\n" + csvRow(kScreenStageChoice, {{2, "12"}}));
    ASSERT_EQ(tables().LoadBuildDataInfoTables(), 0);
    playerInfo.values[_PlayerInfo::kValueLevel] = 5;
    guideStepId = 1; // a step of a window's own control
    guideNextStepId = 2;
    guideStepArmed = 1;
    audio->clear();
    ext->openFeature(kScreenStageChoice);
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending());
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(clicks(), 1);
    // The step moves on from 1 to 2 although the feature itself is refused.
    EXPECT_EQ(guideStepId, 2) << "the click may complete the guide's step first";
    NumberSprite* number = sign();
    ASSERT_TRUE(number);
    EXPECT_EQ(number->getLocalZOrder(), MainMenuExtLayer::kLevelSignZ);
    EXPECT_FLOAT_EQ(number->getScale(), uiScale * 0.5f);
    const float startY = number->getPositionY();
    // After 20 frames, a third of a second, the sign is still rising. The next 15 make 35, past
    // the 30 frames of its half second, so it must be gone.
    HeadlessDirector::step(20);
    EXPECT_GT(number->getPositionY(), startY);
    HeadlessDirector::step(15);
    EXPECT_EQ(sign(), nullptr) << "gone after half a second";

    // Level 12 against a required 12 is let through: the gate refuses only a lower level.
    playerInfo.values[_PlayerInfo::kValueLevel] = 12;
    ext->openFeature(kScreenStageChoice);
    EXPECT_TRUE(TransitionLoadingLayer::isSwitchPending()) << "at the level asked for";
}

TEST_F(TownOverlayTest, TheGemRewardFloatsAboveTheWindows)
{
    ext->showGemReward(25);
    // sign() finds the level sign and the gem sign alike, as both are NumberSprites; the z order
    // below tells which one this is.
    NumberSprite* number = sign();
    ASSERT_TRUE(number);
    EXPECT_EQ(number->getLocalZOrder(), MainMenuExtLayer::kGemSignZ);
    EXPECT_EQ(number->getChildrenCount() >= 4, true) << "two digits, the gem and the word";
}

TEST_F(TownOverlayTest, TheMessageBoxIsModalWithoutADimmerAndOutlivesCloseAll)
{
    ext->showMessage("hello");
    MessageDialogLayer* box = ext->getMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getTag(), kTagMessageBox);
    EXPECT_EQ(box->getLocalZOrder(), MainMenuExtLayer::kMessageBoxZ);
    EXPECT_FALSE(dimmed());
    EXPECT_TRUE(ext->isBusy());
    // A text sent while a box is up waits its turn. The open box keeps its own text, and the
    // waiting one appears once that box has closed.
    ext->showMessage("later");
    ext->closeAllPopups();
    HeadlessDirector::step(20);
    EXPECT_EQ(ext->getMessageBox(), box);
    tapAt(centreOf(box->getCloseButton()));
    HeadlessDirector::step(11);
    // The first box has closed by now, so the second text is read through a new lookup and not
    // through box.
    ASSERT_TRUE(ext->getMessageBox());
    EXPECT_EQ(ext->getMessageBox()->getMessage(), "later");
}

TEST_F(TownOverlayTest, AWaitForAChallengedPlayerEndsWithATextWhenNobodyAnswers)
{
    waitingSeconds = 1;
    ext->showChallengeWaiting(MainMenuExtLayer::kChallengeWaitingKind);
    // This second wait must not replace the first. The text expected below belongs to the
    // challenge kind, so it would not appear if the plain wait had taken over.
    ext->showWaiting(); // one box at a time
    // One second is 60 frames; two more let the timeout and the box that follows it happen.
    HeadlessDirector::step(62);
    EXPECT_EQ(ext->getWaitingBox(), nullptr);
    ASSERT_TRUE(ext->getMessageBox());
    EXPECT_EQ(ext->getMessageBox()->getMessage(), "对方没有回应");

    ext->closeMessageDialog();
    // The first message box has to be gone before the plain wait starts, or the last check would
    // find it and take it for a new one.
    HeadlessDirector::step(11);
    ext->showWaiting();
    HeadlessDirector::step(62);
    EXPECT_EQ(ext->getWaitingBox(), nullptr);
    EXPECT_EQ(ext->getMessageBox(), nullptr) << "a plain wait ends silently";
}

TEST_F(TownOverlayTest, ThePanelShowsThePlayerFromTheRecord)
{
    EXPECT_EQ(ext->getNameLabel()->getString(), "Sandy");
    EXPECT_EQ(ext->getLevelLabel()->getString(), "30");
    EXPECT_EQ(ext->getValueLabel5()->getString(), "1500");
    EXPECT_EQ(ext->getValueLabel38()->getString(), "38");
    EXPECT_EQ(ext->getValueLabel37()->getString(), "37");
    ASSERT_TRUE(ext->getVipBadge());
    EXPECT_NE(ext->getVipBadge()->getTexture()->getPath().find("sandbox_hero_vip2"), std::string::npos);
    ASSERT_TRUE(ext->getHeroPortrait());
    EXPECT_NE(ext->getHeroPortrait()->getTexture()->getPath().find("portrait_lumo"), std::string::npos);

    // The record is changed under an open town, and refreshPlayerPanel has to carry the new values
    // over to the labels and the badge.
    playerInfo.values[5] = 7;
    playerInfo.values[_PlayerInfo::kValueLevel] = 31;
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 4;
    ext->refreshPlayerPanel();
    EXPECT_EQ(ext->getValueLabel5()->getString(), "7");
    EXPECT_EQ(ext->getLevelLabel()->getString(), "30") << "the level stays as the town opened";
    EXPECT_NE(ext->getVipBadge()->getTexture()->getPath().find("sandbox_hero_vip4"), std::string::npos);
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 7;
    ext->refreshPlayerPanel();
    EXPECT_NE(ext->getVipBadge()->getTexture()->getPath().find("sandbox_hero_vip4"), std::string::npos)
        << "an unknown VIP level keeps the badge";

    // The portrait is renewed through its own call, which looks up the picture for the new hero.
    playerInfo.heroId = 2;
    ext->refreshHeroPortrait();
    EXPECT_NE(ext->getHeroPortrait()->getTexture()->getPath().find("portrait_kesi"), std::string::npos);

    // A hero without a row, and a VIP level outside 1 to 6: neither picture.
    playerInfo.heroId = 99;
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 0;
    // A refresh keeps the badge it finds, so only a newly opened town, which has none to keep, can
    // show what a level out of range gives.
    openTown();
    EXPECT_EQ(overlay()->getHeroPortrait(), nullptr);
    EXPECT_EQ(overlay()->getVipBadge(), nullptr);
}

TEST_F(TownOverlayTest, SideButtonsAndBarCellsFollowTheSwitches)
{
    struct SwitchCase {
        int help, share, service;
        // The tags expected in the second bar, from the bottom cell up.
        std::vector<int> bar2Cells;
    };
    // Cell 8 is there in every case; share adds 10 and service adds 11. Help adds no cell but a
    // fifth side button.
    const SwitchCase kSwitches[] = {
        {1, 1, 1, {8, 10, 11}},
        {0, 0, 1, {8, 11}},
        {0, 1, 0, {8, 10}},
    };
    for (const SwitchCase& c : kSwitches) {
        helpEnabled = c.help;
        shareEnabled = c.share;
        clientServiceEnabled = c.service;
        // The switches take effect as the town is built, so each case opens a new one.
        openTown();
        MainMenuExtLayer* o = overlay();
        EXPECT_EQ(o->getButton(MainMenuExtLayer::kActionHelp) != nullptr, c.help == 1);
        EXPECT_EQ(o->getButtons().size(), c.help ? 5u : 4u);
        MenuButtonLayer* bar = o->getMenuBar2();
        // The count is asserted because the loop below indexes the bar's cells by the expected
        // list.
        ASSERT_EQ(bar->getCellCount(), c.bar2Cells.size());
        for (size_t i = 0; i < c.bar2Cells.size(); ++i) {
            EXPECT_EQ(bar->getCellNode(i)->getTag(), c.bar2Cells[i]);
            // Cells close up when one is left out: tag 11 stands at 350 with all three shown, but
            // at 250 when share is off and 10 is missing.
            EXPECT_FLOAT_EQ(bar->getCellNode(i)->getPositionY(), 150 + 100 * static_cast<float>(i)) << "from the bottom";
        }
    }
    // The last case, with help and service off, is still in force here, and the first bar keeps
    // its three cells. They run from right to left, 100 units apart.
    MenuButtonLayer* bar1 = overlay()->getMenuBar1();
    ASSERT_EQ(bar1->getCellCount(), 3u);
    const float xs[] = {738, 638, 538};
    const int ids[] = {1, 5, 6};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(bar1->getCellNode(i)->getPositionX(), xs[i]);
        EXPECT_EQ(bar1->getCellNode(i)->getTag(), ids[i]);
    }
}

TEST_F(TownOverlayTest, SideButtonsOpenTheirFeatures)
{
    struct SideCase {
        int action, feature;
    };
    const SideCase kSides[] = {{MainMenuExtLayer::kActionSignIn, kScreenDailySignIn},
                               {MainMenuExtLayer::kActionWeeklyGift, kScreenDailyGift},
                               {MainMenuExtLayer::kActionSpecialOffers, kScreenDailyPrivilege},
                               {MainMenuExtLayer::kActionOnlineGift, kScreenOnlineGift},
                               {MainMenuExtLayer::kActionHelp, kScreenHelper}};
    for (const SideCase& c : kSides) {
        // A new town for each case, so that a window opened by the case before cannot cover the
        // next button.
        openTown();
        ext = overlay();
        tapAt(centreOf(ext->getButton(c.action)));
        const bool opened = ext->getFeatureWindow(c.feature) != nullptr;
        // Either result proves that the button reached its feature: a window where one is
        // registered, or else the log line naming the feature's number.
        EXPECT_TRUE(opened || log.contains("feature " + std::to_string(c.feature) + " has no window yet")) << c.feature;
    }
    // Help comes last in the table, so ext is still the overlay on which it was tapped.
    EXPECT_NE(ext->getFeatureWindow(kScreenHelper), nullptr) << "the help window is built";
}

TEST_F(TownOverlayTest, TheBarToggleSlidesBothBarsAndIgnoresAPressWhileItRuns)
{
    ButtonSprite* toggle = ext->getBarToggleButton();
    ASSERT_TRUE(toggle);
    guideStepId = 51;
    guideNextStepId = 52;
    guideStepArmed = 1;
    // Gives step 51 a row with 52 as its next step, so that its shown mark can be read back below.
    writeWritableCsv("bootstrap.csv", "id,text,next,text3,screen,x,y,anchor,kind\n51,,52,,5,0,0,0,0\n");
    ASSERT_EQ(tables().LoadGuideDataDataTables(), 0);
    // The guide's layer lets only its marked target through and would keep the taps from the
    // toggle.
    runningScene()->removeChildByTag(kTagGuideLayer);

    tapAt(centreOf(toggle));
    // State 1 stands for bars shown, 0 for bars hidden.
    EXPECT_EQ(toggle->getState(), 1);
    EXPECT_EQ(guideStepId, 52) << "showing the bars completes step 51";
    EXPECT_EQ(tables().GetGuideInfo(51)->shown, 1);
    tapAt(centreOf(toggle));
    EXPECT_EQ(toggle->getState(), 1) << "within half a second the press is ignored";
    HeadlessDirector::step(25);
    EXPECT_EQ(ext->getMenuBar1()->getPosition(), ext->getMenuBar1ShownPos());
    EXPECT_EQ(ext->getMenuBar2()->getPosition(), ext->getMenuBar2ShownPos());
    // With the 25 frames above this makes 35, past the half second in which a press is ignored, so
    // the next tap counts.
    HeadlessDirector::step(10);
    tapAt(centreOf(toggle));
    EXPECT_EQ(toggle->getState(), 0);
    HeadlessDirector::step(25);
    // A hidden bar is not removed: it rests 2048 units to the right of its shown place.
    EXPECT_EQ(ext->getMenuBar1()->getPosition(), ext->getMenuBar1ShownPos() + Vec2(2048, 0));
}

TEST_F(TownOverlayTest, MenuBarCellsActForTheOverlay)
{
    // The bars start out of view, so they are slid in and given 30 frames before a cell can be
    // tapped at its centre.
    tapAt(centreOf(ext->getBarToggleButton()));
    HeadlessDirector::step(30);
    MenuButtonLayer* bar1 = ext->getMenuBar1();
    tapAt(centreOf(bar1->getCellNode(1)));
    EXPECT_TRUE(log.contains("feature 46 has no window yet")) << "the leaderboard";
    // Cell 0 carries tag 1, the quick battle. It sets the game type and the map before it asks for
    // the battle scene.
    tapAt(centreOf(bar1->getCellNode(0)));
    EXPECT_EQ(GameType, kGameTypeTraining);
    EXPECT_EQ(battleMapId, MainMenuExtLayer::kQuickBattleMapId);
    EXPECT_EQ(pendingSwitch(), kScreenBattle) << "a quick battle needs no server";

    // A scene switch is pending now, so the delegate check starts from a new town.
    openTown();
    ext = overlay();
    ext->getMenuBar1()->setDelegate(nullptr);
    tapAt(centreOf(ext->getBarToggleButton()));
    HeadlessDirector::step(30);
    log.clear();
    tapAt(centreOf(ext->getMenuBar1()->getCellNode(0)));
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending()) << "a bar without a delegate reports nothing";

    // No cell checked in these tests carries the number 9, so the handler is called directly.
    ext->onMenuBarButton(9);
    ASSERT_TRUE(ext->getServicePanel());
    ext->onMenuBarButton(9);
    DialogLayer* panel = ext->getServicePanel();
    // The close call goes by the sender's tag: an untagged node leaves the panel open, the right
    // tag removes it at once. The node is autoreleased and has no parent, so no frame may be
    // stepped while it is still needed.
    Node* wrongSender = Node::create();
    ext->onServicePanelClose(wrongSender);
    EXPECT_EQ(ext->getServicePanel(), panel);
    wrongSender->setTag(MainMenuExtLayer::kServicePanelCloseTag);
    ext->onServicePanelClose(wrongSender);
    EXPECT_EQ(ext->getServicePanel(), nullptr);
}

TEST_F(TownOverlayTest, TheSettingsCellOpensTheSettingsWindowAndItsCloseGivesTheTownBack)
{
    // GameSettingLayer comes with the login code, so that code's registration has to run before
    // the cell is tapped.
    registerLoginScenes();
    tapAt(centreOf(ext->getBarToggleButton()));
    HeadlessDirector::step(30);
    tapAt(centreOf(ext->getMenuBar2()->getCellNode(0)));
    auto* settings = ext->getPopupAs<GameSettingLayer>(kScreenGameSetting);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(ext->isBusy());
    // Lets the pop-in finish, so that the close button's centre is taken at its final place.
    HeadlessDirector::step(20);
    tapAt(centreOf(settings->getButton(GameSettingLayer::kActionClose)));
    HeadlessDirector::step(15);
    EXPECT_EQ(ext->getFeatureWindow(kScreenGameSetting), nullptr);
    EXPECT_FALSE(ext->isBusy());
}

TEST_F(TownOverlayTest, TheNoticeLineNeedsMoreThanFiveBytes)
{
    struct NoticeCase {
        const char* text;
        bool shown;
    };
    // Five bytes are too few and six are enough. All cases run on one overlay, so the empty text
    // at the end also checks that the label of the text before it is taken away.
    const NoticeCase kNotices[] = {{"12345", false}, {"123456", true}, {"changed text", true}, {"", false}};
    for (const NoticeCase& c : kNotices) {
        systemNotice = c.text;
        ext->showNotice();
        EXPECT_EQ(ext->getNoticeLabel() != nullptr, c.shown) << c.text;
        if (c.shown) { EXPECT_EQ(ext->getNoticeLabel()->getString(), c.text); }
    }
}
