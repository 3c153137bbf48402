// The hero house: heroes locked by level or VIP level, the hidden rows, the recruited mark, the
// stats of a touched hero, the recruit request and its reply, the town's badge, the snapshot;
// and the customer-service page.
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "HouseTestKit.h"
#include "ProtocolMessageId.h"
#include "house/ClientServiceLayer.h"
#include "house/WinHouseLayer.h"
#include "result/BattleResultGlobals.h"
#include "shell/CellListCtronller.h"
#include "tables/TablesManager.h"
#include "ui/WebView.h"

// Drives the hero house and the customer-service page through taps, delivered replies and direct
// calls, then reads the result from cells, labels, sent frames and the global player record. The
// house tests set the player's level, VIP level and owned heroes before filling the grid, because
// the cells with their locks and marks are built from that record. The service page takes its
// address from the define table, so that table is written and loaded before the page opens. Its
// fixture replaces the URL opener of WebView with a recorder, which turns an opened address into
// an entry of a vector.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;
using cocos2d::experimental::ui::WebView;

namespace {
class HeroHouseTest : public HouseTest {
protected:
    // Null when the overlay has no such window or the cast fails, so the callers assert the result
    // before using it.
    WinHouseLayer* openHouse() { return openOverTown<WinHouseLayer>(kScreenHeroHouse); }
    // The cell of the hero, or null when the grid does not list it unlocked.
    static Node* cellOf(WinHouseLayer* house, int heroId)
    {
        // The loop ends at the null item past the last row. An unlocked cell carries its hero id
        // as the node's tag; the test against 0 keeps a lookup of hero 0 from matching a cell
        // whose tag was left at 0.
        for (size_t i = 0; _CellInfo* item = house->getList()->getItem(i); ++i)
            if (item->node->getTag() == heroId && heroId != 0) return item->node;
        return nullptr;
    }
    static int lockedCells(WinHouseLayer* house)
    {
        // Counts the cells that have a lock child; the comparison adds 1 for each such cell and 0
        // for the others.
        int n = 0;
        for (size_t i = 0; _CellInfo* item = house->getList()->getItem(i); ++i)
            n += item->node->getChildByTag(WinHouseLayer::kLockTag) != nullptr;
        return n;
    }
};
} // namespace

TEST(HeroHouseLocks, AHeroOpensOnceEitherTheLevelOrTheVipLevelIsReached)
{
    // The first two numbers are the hero's thresholds, the last two the player's own level and VIP
    // level.
    struct LockCase {
        int heroLevel, heroVip, level, vip;
        bool locked;
    };
    const LockCase kCases[] = {
        {10, 3, 9, 2, true},   // neither reached
        {10, 3, 10, 0, false}, // the level reached
        {10, 3, 1, 3, false},  // the VIP level reached, the level far below
        {10, 0, 1, 0, false},  // a VIP level of 0 is always reached
        {0, 0, 0, 0, false},
    };
    for (const LockCase& c : kCases) {
        _heroInfo hero;
        // The level threshold goes into unlockValue1 and the VIP threshold into unlockValue2.
        // Exchanging them would open the first case, since level 9 passes a threshold of 3.
        hero.unlockValue1 = c.heroLevel;
        hero.unlockValue2 = c.heroVip;
        EXPECT_EQ(WinHouseLayer::isLocked(hero, c.level, c.vip), c.locked)
            << c.heroLevel << "/" << c.heroVip << " at " << c.level << "/" << c.vip;
    }
}

TEST_F(HeroHouseTest, TheGridListsTheShownHeroesLockedOrOpenAndMarksTheOwnedOnes)
{
    WinHouseLayer* house = openHouse();
    ASSERT_TRUE(house);
    playerInfo.values[_PlayerInfo::kValueLevel] = 1;
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 0;
    playerInfo.heroData[0] = 100001;
    // The record is complete before this call, which builds the cells from it: level 1 and VIP 0
    // decide the locks, the hero in heroData the mark.
    house->fillHeroList(WinHouseLayer::kTabHeroes);
    // The sample heroes: 1, 2, 3 and the three role heroes are shown; monsters and bosses never.
    EXPECT_EQ(house->getList()->getItemCount(), 6u);
    EXPECT_EQ(lockedCells(house), 1) << "hero 3 wants level 10 or VIP 3";
    // A locked cell counts among the six items yet cannot be found by its hero id, so hero 3 gives
    // null just as the hidden hero 101 does. The count of locks above tells the two apart.
    EXPECT_EQ(cellOf(house, 3), nullptr);
    EXPECT_EQ(cellOf(house, 101), nullptr) << "a hidden row";
    ASSERT_TRUE(cellOf(house, 100001));
    EXPECT_TRUE(cellOf(house, 100001)->getChildByTag(WinHouseLayer::kOwnedMarkTag));
    ASSERT_TRUE(cellOf(house, 2));
    // Hero 2 is open but has no mark, so the mark depends on the hero record and not on the cell
    // being unlocked.
    EXPECT_FALSE(cellOf(house, 2)->getChildByTag(WinHouseLayer::kOwnedMarkTag));
    // Filling the grid for a tab also leaves that tab's button in state 1.
    EXPECT_EQ(house->getButton(WinHouseLayer::kTabHeroes)->getState(), 1);

    // VIP 3 opens hero 3 although the level stays 1.
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 3;
    // The grid has to be filled again to take in the new VIP level. The threshold of 3 is met
    // exactly, so the only lock goes and the hero can be found by id.
    house->fillHeroList(WinHouseLayer::kTabHeroes);
    EXPECT_EQ(lockedCells(house), 0);
    EXPECT_TRUE(cellOf(house, 3));
}

TEST_F(HeroHouseTest, ATouchedHeroShowsItsStatsAndOnlyAChosenHeroIsRecruited)
{
    WinHouseLayer* house = openHouse();
    ASSERT_TRUE(house);
    playerInfo.values[_PlayerInfo::kValueLevel] = 1;
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 0;
    house->fillHeroList(WinHouseLayer::kTabHeroes);
    // Drops whatever was sent while the window opened, so the next check sees only what the tap on
    // the recruit button caused.
    takeSent();
    tapAt(centreOf(house->getButton(WinHouseLayer::kActionRecruit)));
    EXPECT_TRUE(takeSent().empty()) << "no hero chosen";

    // The locked cell selects nothing.
    Node* locked = nullptr;
    // The locked cell is searched by its lock child because cellOf cannot find it. With level 1
    // and VIP 0 there is just one, so keeping the last match is enough.
    for (size_t i = 0; _CellInfo* item = house->getList()->getItem(i); ++i)
        if (item->node->getChildByTag(WinHouseLayer::kLockTag)) locked = item->node;
    ASSERT_TRUE(locked);
    tapAt(centreOf(locked));
    // -1 stands for no chosen hero, the state in which the recruit button sends nothing.
    EXPECT_EQ(house->getChosenHero(), -1);
    EXPECT_EQ(house->getNameLabel()->getString(), "");

    // The name and stats are compared with the table row itself, so they follow edits of the
    // sample data; the price is a fixed text and must be changed along with the row.
    const _heroInfo* row = tables().GetHeroInfo(2);
    ASSERT_TRUE(row);
    tapAt(centreOf(cellOf(house, 2)));
    EXPECT_EQ(house->getChosenHero(), 2);
    EXPECT_EQ(house->getNameLabel()->getString(), row->name);
    EXPECT_EQ(house->getPriceLabel()->getString(), "30");
    // Speed is shown inverted, as 100 minus the stored value: a row with speed 30 reads 70. Each
    // stat starts on its own line after a carriage return and line feed, which the comparison
    // needs exactly.
    EXPECT_EQ(house->getTextLabel()->getString(), row->description + "\r\n生命:" + std::to_string(row->life) +
                                                      "\r\n速度:" + std::to_string(100 - row->speed) +
                                                      "\r\n攻击:" + std::to_string(row->attack));
    tapAt(centreOf(house->getButton(WinHouseLayer::kActionRecruit)));
    const SentFrame sent = takeOnlyFrame();
    EXPECT_EQ(sent.msgId, ID_ProtocolHeroRecruit_2004);
    game::ProtocolHeroRecruit_2004 request;
    ASSERT_TRUE(ProtocolCodec::Parse(sent.body, &request));
    // Field 1 of the request is the id of the chosen hero, not its position in the grid.
    EXPECT_EQ(request.field1(), 2);
    EXPECT_TRUE(overlay()->getWaitingBox()) << "the overlay waits for the answer";
}

TEST_F(HeroHouseTest, ARecruitReplyFillsTheGridAgainAndAFullHeroListIsAFailure)
{
    WinHouseLayer* house = openHouse();
    ASSERT_TRUE(house);
    // Field 1 is the result, 0 for success, and field 2 the hero. No hero was chosen and no
    // request sent in this test, so the handler must take the hero from the reply.
    game::ProtocolHeroRecruitAck_2005 ack;
    ack.set_field1(0);
    ack.set_field2(2);
    deliver(ID_ProtocolHeroRecruitAck_2005, ack);
    EXPECT_EQ(shownText(), "招募成功");
    // The handler stores the hero in the first entry of the record; the mark on the cell below
    // depends on that entry.
    EXPECT_EQ(playerInfo.heroData[0], 2);
    ASSERT_TRUE(cellOf(house, 2));
    EXPECT_TRUE(cellOf(house, 2)->getChildByTag(WinHouseLayer::kOwnedMarkTag)) << "the grid was filled again";

    // The first box must be gone before the next reply, or the old success text could be read as
    // the new one. Sixty steps let it close, and the assertion proves it.
    overlay()->closeMessageDialog();
    HeadlessDirector::step(60);
    ASSERT_FALSE(overlay()->getMessageBox());
    // A non-zero id in every entry leaves no room for another hero.
    for (int32_t& entry : playerInfo.heroData) entry = 100002;
    // The result field is still 0, so the failure shown next comes from the full record on the
    // client and not from a refusal by the server.
    ack.set_field2(1);
    deliver(ID_ProtocolHeroRecruitAck_2005, ack);
    EXPECT_EQ(shownText(), "操作失败") << "the record cannot keep a twenty-first hero";
    ASSERT_TRUE(cellOf(house, 1));
    EXPECT_FALSE(cellOf(house, 1)->getChildByTag(WinHouseLayer::kOwnedMarkTag));
    EXPECT_EQ(house->getList()->getItemCount(), 6u);
}

TEST_F(HeroHouseTest, OpeningTheHouseTakesTheTownsHeroBadgeAndCloseClosesIt)
{
    newContentFlags |= 1u << kNewContentHeroHouse;
    openTown();
    // The badge is drawn from newContentFlags, so the flag is set first and the badges are
    // refreshed before the plate is examined.
    town()->refreshBuildingBadges();
    ASSERT_TRUE(town()->getPlate(kScreenHeroHouse)->getChildByTag(MainMenuLayer::kBadgeTag));
    // Called directly, since openOverTown would open the town a second time after its badge was
    // checked.
    overlay()->openFeature(kScreenHeroHouse);
    HeadlessDirector::step(30);
    auto* house = dynamic_cast<WinHouseLayer*>(overlay()->getFeatureWindow(kScreenHeroHouse));
    ASSERT_TRUE(house);
    EXPECT_FALSE(town()->getPlate(kScreenHeroHouse)->getChildByTag(MainMenuLayer::kBadgeTag));
    // The shift binds tighter than the mask, so this reads the single bit of the hero house.
    // Opening the window must clear the stored flag as well as the drawn badge.
    EXPECT_EQ(newContentFlags >> kNewContentHeroHouse & 1u, 0u);
    tapAt(centreOf(house->getButton(WinHouseLayer::kActionClose)));
    HeadlessDirector::step(30);
    EXPECT_EQ(overlay()->getFeatureWindow(kScreenHeroHouse), nullptr);
}

TEST_F(HeroHouseTest, TheHeroHouseAsAScreenOfItsOwn)
{
    // Here the house is a running screen and not an overlay window, so it is looked up by its
    // screen tag.
    open(kScreenHeroHouse);
    EXPECT_TRUE(screenByTag<WinHouseLayer>(kScreenHeroHouse));
}

TEST_F(HeroHouseTest, Snapshot)
{
    // The frame size is set before the renderer and the scene are made, so both are laid out for
    // the same 568 by 320 pixels.
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    renderer.show(SceneRegistry::getInstance().createScene(kScreenTown));
    overlay()->openFeature(kScreenHeroHouse);
    auto* house = dynamic_cast<WinHouseLayer*>(overlay()->getFeatureWindow(kScreenHeroHouse));
    ASSERT_TRUE(house);
    playerInfo.values[_PlayerInfo::kValueLevel] = 1;
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 0;
    playerInfo.heroData[0] = 100001;
    // Opening the window came before the player's values were set, so the grid is filled again to
    // show the lock and the owned mark in the picture.
    house->fillHeroList(WinHouseLayer::kTabHeroes);
    house->showHeroStats(2);
    // Enough steps for the window's pop-in to end; a frame taken during it would differ from the
    // reference.
    renderer.step(40);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/hero_house.png"), 8, 80);
    // The surface belongs to the test. The comparison has already put its outcome into r, so the
    // pixels can go before the check.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}

// --- the customer-service page ---------------------------------------------------------------

namespace {
class ServicePageTest : public HouseTest {
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        // The opener holds a pointer to this fixture, so it may not outlive it.
        WebView::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // Removed before the fixture is destroyed; a later call would otherwise write into a
        // vector that no longer exists.
        WebView::setUrlOpener(nullptr);
        HouseTest::TearDown();
    }
    // The addresses handed to the opener, in the order of the calls.
    std::vector<std::string> opened;
};
} // namespace

TEST_F(ServicePageTest, ThePageFillsTheScreenBelowItsBandAndTheCloseButtonCloses)
{
    // An address this view cannot fetch shows itself, whatever listens on the sample's port.
    writeWritableCsv("define.csv", "id,key,value\n1,ClientSerivce,https://service.example/help,\n");
    // The new file takes effect only once loaded, and the page must find the address when it
    // opens.
    tables().LoadGameKeyValueTables();
    auto* page = openOverTown<ClientServiceLayer>(kScreenClientService);
    ASSERT_TRUE(page);
    WebView* view = page->getWebView();
    ASSERT_TRUE(view);
    const Size win = Director::getInstance()->getWinSize();
    // The band's height is in design units and is multiplied by uiScale before it is taken from
    // the window height. A band of 60 at a scale of 2 would leave the window height less 120.
    EXPECT_EQ(view->getContentSize(), Size(win.width, win.height - ClientServiceLayer::kBandHeight * uiScale));
    EXPECT_EQ(view->getAnchorPoint(), Vec2(0.5f, 0));
    HeadlessDirector::step(2);
    // One tap on the view must hand over the address exactly once.
    tapAt(centreOf(view));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], tables().GetDefineValue("ClientSerivce"));
    tapAt(centreOf(page->getButton(0)));
    HeadlessDirector::step(30);
    EXPECT_EQ(overlay()->getFeatureWindow(kScreenClientService), nullptr);
}

// The town shows the page scaled by uiScale: on a window taller than the design's 640 points
// the page still covers the screen below its band and its close button is on the screen.
TEST_F(ServicePageTest, OnAnyWindowThePageCoversTheScreenBelowItsBandAndCanBeClosed)
{
    for (const Size frame : {Size(1136, 640), Size(1280, 900)}) {
        // uiScale follows from the frame size, so the size is set before the page is opened and
        // laid out.
        useFrameSize(frame.width, frame.height);
        auto* page = openOverTown<ClientServiceLayer>(kScreenClientService);
        ASSERT_TRUE(page) << frame.width << "x" << frame.height;
        WebView* view = page->getWebView();
        // The content rectangle is carried into world space, which includes the scaling of the
        // parent nodes. A correct content size alone would not show whether the page covers the
        // screen.
        const Rect shown = RectApplyAffineTransform(Rect(Vec2::ZERO, view->getContentSize()),
                                                     view->getNodeToWorldTransform());
        // A tolerance of one point absorbs rounding in the scaled layout.
        EXPECT_NEAR(shown.getMinX(), 0, 1) << frame.width;
        EXPECT_NEAR(shown.getMaxX(), frame.width, 1) << frame.width;
        EXPECT_NEAR(shown.getMinY(), 0, 1) << frame.width;
        EXPECT_NEAR(shown.getMaxY(), frame.height - ClientServiceLayer::kBandHeight * uiScale, 1) << frame.width;
        ButtonSprite* close = page->getButton(0);
        const Rect button = RectApplyAffineTransform(Rect(Vec2::ZERO, close->getContentSize()),
                                                      close->getNodeToWorldTransform());
        // The rectangle is parallel to the axes, so its lower left and upper right corners inside
        // the frame prove that the whole button is inside.
        EXPECT_TRUE(Rect(0, 0, frame.width, frame.height).containsPoint(Vec2(button.getMinX(), button.getMinY())) &&
                    Rect(0, 0, frame.width, frame.height).containsPoint(Vec2(button.getMaxX(), button.getMaxY())))
            << frame.width << "x" << frame.height << ": the close button lies on the screen";
        // The tap proves that the button works at this size and also closes the page before the
        // next size is tried.
        tapAt(centreOf(close));
        HeadlessDirector::step(30);
        EXPECT_EQ(overlay()->getFeatureWindow(kScreenClientService), nullptr) << frame.width;
    }
}

TEST_F(ServicePageTest, OnlyWebAddressesAreOpenedAndAMissingKeyLeavesThePageEmpty)
{
    // The recorder is not emptied between rounds, so an address that got through would fail its
    // own round and the later ones too.
    for (const char* address : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/x"}) {
        writeWritableCsv("define.csv", "id,key,value\n1,ClientSerivce," + std::string(address) + ",\n");
        tables().LoadGameKeyValueTables();
        auto* page = openOverTown<ClientServiceLayer>(kScreenClientService);
        ASSERT_TRUE(page) << address;
        HeadlessDirector::step(2);
        // The same tap opens an https address in the earlier test, so an empty recorder here is
        // due to the address and not to a missed touch.
        tapAt(centreOf(page->getWebView()));
        EXPECT_TRUE(opened.empty()) << address;
        tapAt(centreOf(page->getButton(0)));
        HeadlessDirector::step(30);
        EXPECT_EQ(overlay()->getFeatureWindow(kScreenClientService), nullptr) << address;
    }
}
