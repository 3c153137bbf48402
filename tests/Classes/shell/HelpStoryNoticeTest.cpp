// The help, story and notice windows: shown as the town shows them (a popup under the town
// overlay) or as scenes of their own, touched where a player touches them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTest.h"
#include "common/ScreenId.h"
#include "net/PlayerInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/HelperLayer.h"
#include "shell/NoticeLayer.h"
#include "shell/SceneRegistry.h"
#include "shell/ShellScenes.h"
#include "shell/StoryLayer.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/TablesManager.h"
#include "ui/CocosGUI.h"

USING_NS_CC;
using cocos2d::experimental::ui::WebView;

namespace {

// The town overlay as the popups see it: it counts the requests to close every popup.
class TownOverlay : public BaseLayer {
public:
    // The macro's create() hands back an autoreleased object, so the overlay must be added to a
    // scene at once to stay alive.
    CREATE_FUNC(TownOverlay);
    // Only counts and removes nothing: the window stays on screen after a close request, so a test
    // can touch it again and see whether the number moves.
    void closeAllPopups() override { ++closes; }
    int closes = 0;
};

// Owns neither the overlay nor the windows. The running scene holds them, so the pointers are good
// only until another scene is run.
class WindowTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Page clicks end up in this vector instead of a browser. The lambda captures the fixture,
        // which is why TearDown has to take it out again.
        WebView::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The opener is static state that would outlive this fixture. Left in place, a click in a
        // later test would write into a destroyed object.
        WebView::setUrlOpener(nullptr);
        ScreenTest::TearDown();
    }

    // The window as a popup of the town overlay (or alone in a scene without one).
    template <class W>
    W* showPopup(W* window, bool overTown = true)
    {
        Scene* scene = Scene::create();
        // A new overlay per call means its counter starts at 0, so loops over cases need no reset.
        overlay = TownOverlay::create();
        // With overTown false the same overlay is still the parent, but under a tag that no lookup
        // of the town overlay matches. The counter therefore stays readable and can prove that
        // nothing was asked to close.
        scene->addChild(overlay, 3, overTown ? int(kTagTownOverlay) : 77);
        overlay->addChild(window, 10);
        HeadlessDirector::runScene(scene);
        return window;
    }

    std::string addressShown(WebView* web) const
    {
        // A missing label answers "?" and not an empty string, so it can't pass for a refused
        // address, where the label exists and is empty.
        auto* label = dynamic_cast<Label*>(web->getChildByName(WebView::ADDRESS_LABEL_NAME));
        return label ? label->getString() : "?";
    }

    // The story layer of the running scene, once a page turn has ended.
    static StoryLayer* shownStory()
    {
        // Looks at direct children only. While a page turn runs, the running scene is the
        // transition itself, so the answer is null until enough steps have passed.
        for (Node* child : runningScene()->getChildren())
            if (auto* story = dynamic_cast<StoryLayer*>(child)) return story;
        return nullptr;
    }

    // Replaced by each showPopup call; the earlier overlay belongs to the earlier scene.
    TownOverlay* overlay = nullptr;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(WindowTest, HelpListsTopicsInIdOrderAndShowsTheChosenText)
{
    // File order is 9, 2, 5 and title order would be 2, 9, 5, so the expected 2, 5, 9 can only
    // come from ordering by id.
    writeWritableCsv("help.csv", "id,title,text\n9,Last,Ninth text,\n2,First,Second text,\n5,Middle,Fifth text,\n");
    // Loaded before the window is created, so that its list is built from these three rows.
    tables().LoadHelperDataTables();
    HelperLayer* help = showPopup(HelperLayer::create());
    CellListCtronller* topics = help->getTopicList();
    ASSERT_EQ(topics->getItemCount(), 3u);
    std::vector<int> ids;
    for (size_t i = 0; i < 3; ++i) ids.push_back(topics->getItem(i)->itemId);
    EXPECT_EQ(ids, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(help->getTextLabel()->getString(), "");

    // Index 1 is the position after ordering, which is the row with id 5 and not the second row of
    // the file.
    Node* middle = topics->getItem(1)->node;
    tapAt(centreOf(middle));
    // The eight leading spaces are not in the table; the window puts them in front of the text as
    // an indent.
    EXPECT_EQ(help->getTextLabel()->getString(), "        Fifth text");
    // Reads the selection button inside a topic's node: 0 for a topic not chosen, 1 for the chosen
    // one. The cast is unchecked, so the item must carry a child with that tag.
    auto state = [&](size_t i) {
        return static_cast<ButtonSprite*>(topics->getItem(i)->node->getChildByTag(CellListCtronller::kSelectionButtonTag))
            ->getState();
    };
    EXPECT_EQ(state(0), 0);
    EXPECT_EQ(state(1), 1);
    tapAt(centreOf(topics->getItem(2)->node));
    EXPECT_EQ(help->getTextLabel()->getString(), "        Ninth text");
    // Choosing topic 2 has to release topic 1 as well, or two topics would look chosen at once.
    EXPECT_EQ(state(1), 0);
    EXPECT_EQ(state(2), 1);
    // A tag without a help row leaves the text.
    help->onListCellTouched(4);
    // Id 4 falls between the loaded 2 and 5, so a lookup that settled for a neighbouring row would
    // show up here as a changed text.
    EXPECT_EQ(help->getTextLabel()->getString(), "        Ninth text");
}

TEST_F(WindowTest, EmptyHelpTableGivesAnEmptyWindow)
{
    writeWritableCsv("help.csv", "id,title,text\n");
    tables().LoadHelperDataTables();
    HelperLayer* help = showPopup(HelperLayer::create());
    EXPECT_EQ(help->getTopicList()->getItemCount(), 0u);
    EXPECT_EQ(help->getTextLabel()->getString(), "");
}

// Scaling the window must also reach the table view inside the list, which keeps a hit area scale
// of its own for judging touches.
TEST_F(WindowTest, HelpTopicsTakeTouchesAtThePopupScale)
{
    HelperLayer* help = showPopup(HelperLayer::create());
    help->setPopupScale(1.1f);
    EXPECT_FLOAT_EQ(help->getTopicList()->getTableView()->getHitAreaScale(), 1.1f);
}

// Runs both windows with and without a town overlay to find. In the second case the close button
// has nobody to tell and the count must stay 0.
TEST_F(WindowTest, CloseButtonClosesEveryTownPopupOnce)
{
    struct Case {
        const char* window;
        bool overTown;
    };
    for (const Case c : {Case{"help", true}, Case{"notice", true}, Case{"help", false}, Case{"notice", false}}) {
        BaseLayer* window = nullptr;
        ButtonSprite* close = nullptr;
        if (std::string(c.window) == "help") {
            auto* help = showPopup(HelperLayer::create(), c.overTown);
            window = help;
            close = help->getCloseButton();
        } else {
            auto* notice = showPopup(NoticeLayer::create(), c.overTown);
            window = notice;
            close = notice->getCloseButton();
        }
        ASSERT_NE(close, nullptr) << c.window;
        // Press and release are sent apart so the pressed look can be checked between them: ten
        // steps let the button grow to 1.1, and the close request is counted after the release.
        touchBeganAt(centreOf(close));
        HeadlessDirector::step(10);
        EXPECT_FLOAT_EQ(close->getScale(), 1.1f) << c.window;
        touchEndedAt(centreOf(close));
        EXPECT_EQ(overlay->closes, c.overTown ? 1 : 0) << c.window << " " << c.overTown;
        // A touch elsewhere on the window is taken and closes nothing.
        tapAt(Vec2(300, 300));
        // The stub overlay left the window open, so this second touch really lands on it; a count
        // of 2 would mean the window closes from anywhere.
        EXPECT_EQ(overlay->closes, c.overTown ? 1 : 0) << c.window;
        (void)window;
    }
}

TEST_F(WindowTest, NoticeCloseAdvancesAControlStepOnly)
{
    // Sample guide rows: step 1 targets a control, step 3 a list cell.
    struct Case {
        int step;
        bool advances;
    };
    for (const Case c : {Case{1, true}, Case{3, false}}) {
        // Guide state is global. Without the reset, the previous step recorded by the first case
        // would still be there when the second expects 0.
        resetGuideState();
        guideStepId = c.step;
        // 50 is no neighbour of 1 or 3, so a step that moves to the stored next id can be told
        // from one that merely adds one.
        guideNextStepId = 50;
        guideStepArmed = 1;
        NoticeLayer* notice = showPopup(NoticeLayer::create());
        tapAt(centreOf(notice->getCloseButton()));
        EXPECT_EQ(overlay->closes, 1) << c.step;
        // Step 1 ends as current 50 with previous 1. Step 3 stays current with previous 0,
        // although the window asked to close in both cases.
        EXPECT_EQ(guideStepId, c.advances ? 50 : c.step) << c.step;
        EXPECT_EQ(guidePrevStepId, c.advances ? c.step : 0) << c.step;
    }
}

TEST_F(WindowTest, NoticeOpensOnlyWebAddresses)
{
    struct Case {
        const char* address;
        bool shown;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/notice.html", true},
        {"https://example.org/board", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The address is the value of the "notice" key, and the table is written and loaded again
        // for each case before the window is created.
        writeWritableCsv("define.csv", std::string("id,key,value\n1,notice,") + c.address + ",\n");
        tables().LoadGameKeyValueTables();
        // Cleared so that a refusal found below belongs to this address and not to the one before.
        log.clear();
        NoticeLayer* notice = showPopup(NoticeLayer::create());
        HeadlessDirector::step(2);
        WebView* web = notice->getWebView();
        ASSERT_NE(web, nullptr);
        // A refused address must leave the label present but empty.
        EXPECT_EQ(addressShown(web), c.shown ? c.address : "") << c.address;
        // The empty address counts as refused too and is logged like the file and script ones.
        EXPECT_EQ(log.contains("NoticeLayer: refused"), !c.shown) << c.address;
        EXPECT_EQ(web->getContentSize(), Size(586, 394));
        EXPECT_EQ(web->getPosition(), Vec2(568, 300));
        // A click on the page hands a web address to the browser, and nothing else.
        opened.clear();
        tapAt(centreOf(web));
        EXPECT_EQ(opened.size(), c.shown ? 1u : 0u) << c.address;
    }
}

TEST_F(WindowTest, StoryTurnsPagesForwardWithASoundAndBackWithout)
{
    HeadlessDirector::runScene(StoryLayer::createScene(1));
    StoryLayer* story = shownStory();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->getPrevButton(), nullptr); // page 1 has no way back
    ASSERT_NE(story->getNextButton(), nullptr);

    for (int page = 1; page <= 4; ++page) {
        audio->clear();
        // Each page is a scene of its own, so the layer is fetched anew every round; the pointer
        // taken before the loop is not used after the first turn.
        tapAt(centreOf(shownStory()->getNextButton()));
        // A replaced scene takes over on the next frame, so one step is needed before the
        // transition is the running scene.
        HeadlessDirector::step(1);
        auto* turn = dynamic_cast<TransitionPageTurn*>(runningScene());
        ASSERT_NE(turn, nullptr) << page;
        EXPECT_FALSE(turn->isBackwards());
        EXPECT_FLOAT_EQ(turn->getDuration(), 0.5f);
        ASSERT_EQ(audio->effectsPlayed().size(), 1u) << page;
        EXPECT_EQ(audio->effectsPlayed()[0].path, "data/res/sounds/sfx_page.wav");
        // Forty more steps outlast the 0.5 second turn, after which shownStory() finds a layer
        // again.
        HeadlessDirector::step(40);
        ASSERT_NE(shownStory(), nullptr) << page;
        EXPECT_EQ(shownStory()->getPage(), page + 1);
    }

    audio->clear();
    tapAt(centreOf(shownStory()->getPrevButton()));
    HeadlessDirector::step(1);
    auto* back = dynamic_cast<TransitionPageTurn*>(runningScene());
    ASSERT_NE(back, nullptr);
    // Going back is the same kind of transition with its direction reversed, and it is silent.
    EXPECT_TRUE(back->isBackwards());
    EXPECT_TRUE(audio->effectsPlayed().empty());
    HeadlessDirector::step(40);
    EXPECT_EQ(shownStory()->getPage(), 4);
}

// Page 5 is the last one: its next button starts neither a page turn nor the page sound, but a
// loading screen that carries the role creation id as its target.
TEST_F(WindowTest, NextOnTheLastPageGoesToRoleCreationThroughTheLoadingScreen)
{
    HeadlessDirector::runScene(StoryLayer::createScene(5));
    audio->clear();
    tapAt(centreOf(shownStory()->getNextButton()));
    HeadlessDirector::step(1);
    EXPECT_EQ(dynamic_cast<TransitionPageTurn*>(runningScene()), nullptr);
    TransitionLoadingLayer* loading = nullptr;
    // A failed cast sets the pointer back to null, so after the loop it is non-null only if the
    // break was reached.
    for (Node* child : runningScene()->getChildren())
        if ((loading = dynamic_cast<TransitionLoadingLayer*>(child))) break;
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getTarget(), kScreenRoleCreation);
    EXPECT_TRUE(audio->effectsPlayed().empty());
}

TEST_F(WindowTest, StoryPageWithoutItsPictureStillTurns)
{
    HeadlessDirector::runScene(StoryLayer::createScene(7)); // there is no seventh picture
    StoryLayer* story = shownStory();
    ASSERT_NE(story, nullptr);
    ASSERT_NE(story->getPrevButton(), nullptr);
    tapAt(centreOf(story->getPrevButton()));
    HeadlessDirector::step(40);
    EXPECT_EQ(shownStory()->getPage(), 6);
    // A touch beside the buttons is taken by the page and does nothing.
    tapAt(Vec2(568, 320));
    // One step would be enough for a wrongly started turn to become the running scene.
    HeadlessDirector::step(1);
    EXPECT_EQ(shownStory()->getPage(), 6);
}

TEST_F(WindowTest, StoryAndNoticeOpenAsScenesOfTheirOwn)
{
    registerShellScenes();
    Scene* story = SceneRegistry::getInstance().createScene(kScreenStory);
    ASSERT_NE(story, nullptr);
    HeadlessDirector::runScene(story);
    ASSERT_NE(shownStory(), nullptr);
    EXPECT_EQ(shownStory()->getPage(), 1);
    EXPECT_EQ(shownStory()->getLocalZOrder(), 45);

    Scene* notice = SceneRegistry::getInstance().createScene(kScreenNotice);
    ASSERT_NE(notice, nullptr);
    // This scene is never run, so the board is looked up in the scene itself and not through the
    // running one.
    auto* board = dynamic_cast<NoticeLayer*>(notice->getChildByTag(kScreenNotice));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getLocalZOrder(), 2);
}
