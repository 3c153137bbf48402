// The reward windows over the town overlay: what each shows from the player values and the
// tables, what its buttons send, and what the replies through the game's dispatch table do to
// it (marks, rows rebuilt, texts, gem signs, the boards, the notice line); the sign-in calendar
// and the leaderboard as pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "HeadlessRenderer.h"
#include "LogCapture.h"
#include "ProtocolMessageId.h"
#include "SenderTestKit.h"
#include "SnapshotCompare.h"
#include "TownTestKit.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "rewards/BoardText.h"
#include "rewards/CastleLayer.h"
#include "rewards/DailyGiftLayer.h"
#include "rewards/DailyPrivilegeLayer.h"
#include "rewards/DailySignInLayer.h"
#include "rewards/GameShareLayer.h"
#include "rewards/HeroLeaderLayer.h"
#include "rewards/OnlineGiftLayer.h"
#include "rewards/RewardRowList.h"
#include "rewards/RewardScenes.h"
#include "rewards/TaskLayer.h"
#include "shell/CellListCtronller.h"
#include "shell/LocalizedText.h"
#include "shell/MessageDialogLayer.h"
#include "shell/NumberSprite.h"
#include "shell/_CellInfo.h"
#include "tables/TablesManager.h"

// Runs the windows on a headless town, from the player values to the wire and back. A test sets
// playerInfo or the board globals, opens a feature through the overlay, taps a button or calls its
// handler, reads the captured frame, then delivers a hand-built reply and looks at the nodes. The
// windows read shared globals, so these have to be set before the window opens or the reply
// arrives. Sent frames pile up until they are taken, so a test drains them before the action it
// measures. Popups and dialogs move with the stepped frames, which is why opening and closing are
// followed by steps.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
// The LL suffix keeps the product in 64 bits; 1.7e15 does not fit into a 32-bit int.
constexpr int64_t kNowMicros = 1700000000LL * 1000000; // day 19675 at UTC

// Pins the clock and the time zone for its tests and adds lookups that find rows, buttons and
// marks by walking the node tree.
class RewardWindowsTest : public TownTest {
protected:
    void SetUp() override
    {
        TownTest::SetUp();
        registerRewardScenes();
        // A fixed clock and an offset of 0 make the local day 19675 on whatever machine runs the
        // tests. The leaderboard's once-a-day rule depends on that day.
        MessageCommand::getInstance()->setClock(Clock([] { return kNowMicros; }));
        hoursWestOfUtc = 0;
    }
    void TearDown() override
    {
        // MessageCommand is a singleton and outlives the test, so the fixed clock is replaced by a
        // default one before the base class cleans up.
        MessageCommand::getInstance()->setClock(Clock());
        TownTest::TearDown();
    }
    // The town, then the feature's window over it, popped in.
    template <class T>
    T* openWindow(int feature)
    {
        // The town is opened anew on each call, so a frame size or a player value set before the
        // call takes effect in both the town and the window.
        openTown();
        overlay()->openFeature(feature);
        HeadlessDirector::step(30);
        // Gives null when no window of type T is open, so callers assert the result before using
        // it.
        return WindowLayer::findOpenWindow<T>();
    }
    // The message ids of the frames sent since the last call.
    std::vector<int> sentIds()
    {
        std::vector<int> ids;
        // takeSent also empties the record. Tests call it bare to throw away the traffic of
        // opening a window, so that the next call here reports just what the tap sent.
        for (const SentFrame& f : takeSent()) ids.push_back(f.msgId);
        return ids;
    }
    // Sprites of the window drawing the picture, in child order.
    static std::vector<Sprite*> spritesOf(Node* parent, const std::string& picture)
    {
        std::vector<Sprite*> found;
        for (Node* child : parent->getChildren())
            if (auto* s = dynamic_cast<Sprite*>(child))
                if (s->getTexture() && s->getTexture()->getPath().find(picture) != std::string::npos)
                    found.push_back(s);
        return found;
    }
    // The claim button of a row, or null.
    static MenuItem* claimButton(Node* row)
    {
        // Looks two levels down, row to Menu to MenuItem, and returns the first item found. Rows
        // that can't be claimed have no such item, so null is an expected answer and tests use it
        // as "no button".
        for (Node* child : row->getChildren())
            if (auto* menu = dynamic_cast<Menu*>(child))
                for (Node* item : menu->getChildren())
                    if (auto* m = dynamic_cast<MenuItem*>(item)) return m;
        return nullptr;
    }
    static NumberSprite* gemSign()
    {
        // The gem sign hangs directly on the overlay and not on the reward window, so it can
        // appear while no window is open.
        for (Node* child : overlay()->getChildren())
            if (auto* n = dynamic_cast<NumberSprite*>(child)) return n;
        return nullptr;
    }
    // Empty when no message is shown, which the silent result codes rely on.
    static std::string shownText() { return overlay()->getMessageText(); }
};

// Builds a sign-in reply: field 1 is the result code with 0 for success, field 2 the calendar day
// counted from 0, field 5 the gems won. Fields 3 and 4 stay 0.
game::ProtocolSignInAck_2101 signInAck(int result, int day, int gems)
{
    game::ProtocolSignInAck_2101 ack;
    ack.set_field1(result);
    ack.set_field2(day);
    ack.set_field3(0);
    ack.set_field4(0);
    ack.set_field5(gems);
    return ack;
}
} // namespace

TEST_F(RewardWindowsTest, TheCalendarMarksTheSignedDaysAndASuccessMarksItsDay)
{
    // Bit n is day n from 0, so this signs days 0 and 7. The calendar has six columns: 7 = 1 * 6 +
    // 1 puts day 7 into row 1, column 1, again from 0.
    playerInfo.values[_PlayerInfo::kValueSignedDays] = 1 << 0 | 1 << 7;
    auto* window = openWindow<DailySignInLayer>(kScreenDailySignIn);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getTag(), kScreenDailySignIn);
    auto checks = spritesOf(window, "daily_attendance_checked");
    ASSERT_EQ(checks.size(), 2u);
    const Vec2 c = window->getWinSize() / 2;
    EXPECT_EQ(checks[1]->getPosition(), c + Vec2(-98, 73)) << "day 7: second row, second column";
    EXPECT_EQ(checks[0]->getPosition(), c + Vec2(-164, 138));
    EXPECT_EQ(checks[1]->getLocalZOrder(), 6);
    EXPECT_FALSE(overlay()->isBusy()) << "the sign-in window leaves the town pressable";

    // Drops what opening the town and the window sent, so that the tap alone accounts for the next
    // frame.
    takeSent();
    tapAt(centreOf(window->getButton(DailySignInLayer::kActionSignIn)));
    EXPECT_EQ(sentIds(), std::vector<int>{ID_ProtocolSignIn_2100});
    EXPECT_TRUE(overlay()->getWaitingBox()) << "the overlay waits for the answer";

    // Day 12 comes from the reply. The signed-days value is left alone here, so the third mark
    // can't come from it.
    deliver(ID_ProtocolSignInAck_2101, signInAck(0, 12, 5));
    EXPECT_FALSE(overlay()->getWaitingBox());
    checks = spritesOf(window, "daily_attendance_checked");
    ASSERT_EQ(checks.size(), 3u);
    // The new mark has the same z order as the others and was added last, so it comes last in
    // child order.
    EXPECT_EQ(checks[2]->getPosition(), window->dayPlace(12));
    ASSERT_TRUE(gemSign());

    // A refused sign-in carries day 0 and shows its text. The count of three after the next reply
    // also proves that this one added no mark.
    deliver(ID_ProtocolSignInAck_2101, signInAck(2, 0, 0));
    EXPECT_EQ(shownText(), getLocalizedText("Checked"));
    // A success with a day outside the calendar must be ignored and must not place a sprite at a
    // computed position.
    deliver(ID_ProtocolSignInAck_2101, signInAck(0, 999, 0));
    EXPECT_EQ(spritesOf(window, "daily_attendance_checked").size(), 3u) << "a day off the calendar marks nothing";
}

TEST_F(RewardWindowsTest, ASignInAnsweredWhileTheWindowIsClosedStillShowsTheGems)
{
    playerInfo.values[_PlayerInfo::kValueSignedDays] = 0;
    // Just the town is open, so the reply has to be handled without a DailySignInLayer to mark.
    openTown();
    deliver(ID_ProtocolSignInAck_2101, signInAck(0, 12, 7));
    EXPECT_TRUE(gemSign());
    deliver(ID_ProtocolSignInAck_2101, signInAck(9, 0, 0));
    EXPECT_EQ(shownText(), getLocalizedText("OperationFailed"));
}

TEST_F(RewardWindowsTest, LoginPrizeRowsShowTheirStatesAndTheDueDaysClaimButton)
{
    // Bits 0 to 4 are taken and the flags are clear, so day 5 is the one due, as in the row rules.
    playerInfo.values[_PlayerInfo::kValueTakenDays] = 0x1F;
    playerInfo.values[_PlayerInfo::kValueGiftFlags] = 0;
    auto* window = openWindow<DailyGiftLayer>(kScreenDailyGift);
    ASSERT_TRUE(window && window->getList());
    CellListCtronller* list = window->getList();
    ASSERT_EQ(list->getItemCount(), 30u);
    for (int d = 0; d < 30; ++d) {
        // A row shows one of three things: the taken picture before day 5, the claim button on day
        // 5, the waiting picture after it. The row's tag is its day index.
        Node* row = list->getItem(static_cast<size_t>(d))->node;
        EXPECT_EQ(row->getTag(), d);
        EXPECT_EQ(claimButton(row) != nullptr, d == 5) << "day " << d;
        EXPECT_EQ(spritesOf(row, "getGift.png").size(), d < 5 ? 1u : 0u) << "day " << d;
        EXPECT_EQ(spritesOf(row, "notGetGift").size(), d > 5 ? 1u : 0u) << "day " << d;
    }
    EXPECT_EQ(claimButton(list->getItem(5)->node)->getTag(), 5);
    EXPECT_FLOAT_EQ(list->getCellHeight(), RewardRowList::rowHeight());
    // The window has to scroll by the shared rule, fed with the due day and its real cell height.
    // Recomputing it here keeps the check valid if the row height changes.
    EXPECT_FLOAT_EQ(list->getSavedOffset().y, RewardRowList::scrollOffsetY(30, 5, list->getCellHeight()));

    takeSent();
    // The button is passed as the sender. Its tag, 5, is the day that must arrive as field 1 of
    // the request.
    window->onClaim(claimButton(list->getItem(5)->node));
    const auto sent = takeOnlyFrame();
    EXPECT_EQ(sent.msgId, ID_ProtocolGetWeekGift_2102);
    EXPECT_EQ(dumpWireFields(sent.body), "1:5");

    // The success rebuilds the rows from the values the server synced meanwhile.
    playerInfo.values[_PlayerInfo::kValueTakenDays] = 0x3F;
    // Bit 5 is now taken, which makes day 6 the next one due. Flag 2 says today's prize is gone,
    // and without it row 6 would get a button and the loop below would fail.
    playerInfo.values[_PlayerInfo::kValueGiftFlags] = 2;
    game::ProtocolGetWeekGiftAck_2103 ack;
    ack.set_field1(0);
    ack.set_field2(5);
    deliver(ID_ProtocolGetWeekGiftAck_2103, ack);
    EXPECT_EQ(shownText(), getLocalizedText("ReceiveSuccess"));
    // The list object survives the rebuild but its rows don't have to, so the nodes are fetched
    // from the list again instead of being kept from before.
    for (size_t d = 0; d < 30; ++d) EXPECT_FALSE(claimButton(list->getItem(d)->node)) << "taken today: no button";
    EXPECT_EQ(spritesOf(list->getItem(5)->node, "getGift.png").size(), 1u);
}

TEST_F(RewardWindowsTest, OnlineTiersReachedAndNotTakenEachHaveAClaimButtonWithTheirRowId)
{
    // The reached bits start at 4, so 0x30 reaches tiers 0 and 1 and leaves the other four without
    // a button.
    playerInfo.values[_PlayerInfo::kValueNewsBits] = 0x30;
    auto* window = openWindow<OnlineGiftLayer>(kScreenOnlineGift);
    ASSERT_TRUE(window && window->getList());
    CellListCtronller* list = window->getList();
    ASSERT_EQ(list->getItemCount(), 6u);
    // Here the tag is the id of the table row, unlike the login prizes, whose tag is the position
    // in the list.
    EXPECT_EQ(claimButton(list->getItem(0)->node)->getTag(), TablesManager::getInstance()->GetOnlineAwardInfoByIndex(0)->id);
    EXPECT_EQ(claimButton(list->getItem(1)->node)->getTag(), TablesManager::getInstance()->GetOnlineAwardInfoByIndex(1)->id);
    for (size_t t = 2; t < 6; ++t) EXPECT_FALSE(claimButton(list->getItem(t)->node));

    game::ProtocolGetActiveGiftAck_2105 ack;
    // Result 7 and then the silent result 1 are delivered before the success, so the rebuild is
    // checked after two replies that granted nothing.
    ack.set_field1(7);
    deliver(ID_ProtocolGetActiveGiftAck_2105, ack);
    ack.set_field1(1);
    deliver(ID_ProtocolGetActiveGiftAck_2105, ack);
    // This value also counts from bit 4, so 0x10 takes tier 0. It must be set before the reply,
    // because the rows are rebuilt from the player values and not from the message.
    playerInfo.values[_PlayerInfo::kValueQuietBadgeBits] = 0x10;
    ack.set_field1(0);
    deliver(ID_ProtocolGetActiveGiftAck_2105, ack);
    EXPECT_FALSE(claimButton(list->getItem(0)->node)) << "rebuilt: tier 0 taken";
    EXPECT_TRUE(claimButton(list->getItem(1)->node));
}

TEST_F(RewardWindowsTest, TheBoardsShowTheServersTextsRankedAndColouredAndAreFetchedOnceADay)
{
    // With neither board text held, opening the window has to ask the server. Texts left in these
    // globals could make the request disappear.
    billboardFirstText.clear();
    billboardSecondText.clear();
    auto* window = openWindow<HeroLeaderLayer>(kScreenHeroLeader);
    ASSERT_TRUE(window);
    EXPECT_EQ(sentIds(), std::vector<int>{ID_ProtocolGetGameBillBoardPacket_5004});
    EXPECT_EQ(window->getList()->getItemCount(), 0u);

    game::ProtocolGetGameBillBoardPacketAck_5005 boards;
    boards.set_field1(0);
    // Field 2 is the experience board and field 3 the warrior board. The window opens on the
    // warrior board, so the rows checked first come from field 3.
    boards.set_field2("x,5,900,4\n");
    boards.set_field3("a,1,10,20\nb,2,9,19\n\nc,3,8,18\n");
    deliver(ID_ProtocolGetGameBillBoardPacketAck_5005, boards);
    CellListCtronller* list = window->getList();
    ASSERT_EQ(list->getItemCount(), 2u) << "the empty line ends the board";
    struct Expect {
        const char* rank;
        const char* name;
        const char* first;
        const char* second;
        Color3B colour;
    };
    const Expect rows[] = {{"1", "a", "10", "20", {252, 27, 33}}, {"2", "b", "9", "19", {15, 204, 245}}};
    for (size_t i = 0; i < 2; ++i) {
        Node* cell = list->getItem(i)->node;
        // Reads a cell's label by its tag, so the check doesn't depend on the order in which the
        // cell adds its children.
        auto text = [&](int tag) { return dynamic_cast<Label*>(cell->getChildByTag(tag))->getString(); };
        EXPECT_EQ(text(HeroLeaderLayer::kRankLabelTag), rows[i].rank);
        EXPECT_EQ(text(HeroLeaderLayer::kNameLabelTag), rows[i].name);
        EXPECT_EQ(text(HeroLeaderLayer::kFirstValueTag), rows[i].first);
        EXPECT_EQ(text(HeroLeaderLayer::kSecondValueTag), rows[i].second);
        EXPECT_EQ(cell->getChildByTag(HeroLeaderLayer::kNameLabelTag)->getColor(), rows[i].colour);
    }

    tapAt(centreOf(window->getButton(HeroLeaderLayer::kTabExperience)));
    EXPECT_EQ(window->getShownTab(), HeroLeaderLayer::kTabExperience);
    // The tab refills the same list object, which is why the pointer taken before the switch can
    // still be used.
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(dynamic_cast<Label*>(list->getItem(0)->node->getChildByTag(HeroLeaderLayer::kNameLabelTag))->getString(),
              "x");

    // The experience board's gift known taken: refused here, no request.
    playerInfo.values[_PlayerInfo::kValueBillboardGiftBits] = 1;
    takeSent();
    tapAt(centreOf(window->getButton(HeroLeaderLayer::kActionReceive)));
    EXPECT_TRUE(sentIds().empty());
    EXPECT_EQ(shownText(), getLocalizedText("HasAlreadyReceived"));
    overlay()->closeMessageDialog();
    // The dialog needs some frames to go away. The next tap has to land on the tab, not on a
    // dialog still lying over it.
    HeadlessDirector::step(20);
    // The streamed text is evaluated just when the assertion fails, so the message box is not
    // dereferenced while it is null.
    ASSERT_FALSE(overlay()->getMessageBox()) << overlay()->getMessageBox()->getMessage() << " queued "
                                             << overlay()->getQueuedMessageCount();
    tapAt(centreOf(window->getButton(HeroLeaderLayer::kTabWarrior)));
    ASSERT_EQ(window->getChosenTab(), HeroLeaderLayer::kTabWarrior);
    tapAt(centreOf(window->getButton(HeroLeaderLayer::kActionReceive)));
    // The gift bits are 1, which marks the experience board, board 0, and leaves the warrior board
    // free. The request therefore goes out, with board number 1 in field 1.
    const SentFrame gift = takeOnlyFrame();
    EXPECT_EQ(gift.msgId, ID_ProtocolGetBillBoardGiftPacket_5006);
    EXPECT_EQ(dumpWireFields(gift.body), "1:1");
    game::ProtocolGetBillBoardGiftPacketAck_5007 ack;
    ack.set_field1(3);
    ack.set_field2(0);
    deliver(ID_ProtocolGetBillBoardGiftPacketAck_5007, ack);
    EXPECT_EQ(shownText(), getLocalizedText("Absent"));

    // Reopened the same local day with both boards held: no request, the boards at once.
    billboardDay = static_cast<int>(kNowMicros / 1000000 / 86400);
    overlay()->closeMessageDialog();
    overlay()->closeAllPopups();
    // Lets the old window finish closing, so that findOpenWindow below can't return it in place of
    // the new one.
    HeadlessDirector::step(30);
    overlay()->openFeature(kScreenHeroLeader);
    HeadlessDirector::step(30);
    auto* again = WindowLayer::findOpenWindow<HeroLeaderLayer>();
    ASSERT_TRUE(again);
    // The frames before this point were drained by takeOnlyFrame, so an empty list means the
    // reopening itself sent nothing.
    EXPECT_TRUE(sentIds().empty());
    EXPECT_EQ(again->getList()->getItemCount(), 2u);
}

TEST_F(RewardWindowsTest, TheCastleListsEachCurrencysGoodsAndShowsTheChosenPrice)
{
    // The two balances differ on purpose: 350 belongs to the left label and 600 to the right, so
    // swapped labels would show.
    playerInfo.values[_PlayerInfo::kValuePointsB] = 350;
    playerInfo.values[_PlayerInfo::kValuePointsA] = 600;
    auto* castle = openWindow<CastleLayer>(kScreenCastle);
    ASSERT_TRUE(castle);
    EXPECT_EQ(castle->getCurrentTab(), CastleLayer::kTabJustice);
    ASSERT_EQ(castle->getList()->getItemCount(), 2u) << "exchange.csv rows 1 and 2";
    EXPECT_EQ(castle->getLeftPointsLabel()->getString(), "350");
    EXPECT_EQ(castle->getRightPointsLabel()->getString(), "600");
    // The argument is the id of a row in the exchange table, not its position in the list. The
    // same id is later sent as field 1 of the exchange request.
    castle->onListCellTouched(2);
    EXPECT_EQ(castle->getChosenRowId(), 2);
    EXPECT_EQ(castle->getPriceLabel()->getString(), "300") << "a justice row's price is column 5";
    tapAt(centreOf(castle->getButton(CastleLayer::kTabHonor)));
    EXPECT_EQ(castle->getCurrentTab(), CastleLayer::kTabHonor);
    EXPECT_EQ(castle->getList()->getItemCount(), 2u);
    EXPECT_EQ(castle->getPriceLabel()->getString(), "300") << "a tab switch keeps the last choice";
    castle->onListCellTouched(3);
    EXPECT_EQ(castle->getPriceLabel()->getString(), "900") << "an honor row's price is column 6";

    takeSent();
    tapAt(centreOf(castle->getButton(CastleLayer::kActionExchange)));
    const SentFrame sent = takeOnlyFrame();
    EXPECT_EQ(sent.msgId, ID_ProtocolExchangeProduct_2106);
    EXPECT_EQ(dumpWireFields(sent.body), "1:3");
    game::ProtocolExchangeProductAck_2107 ack;
    ack.set_field1(4);
    ack.set_field2(0);
    deliver(ID_ProtocolExchangeProductAck_2107, ack);
    EXPECT_EQ(shownText(), getLocalizedText("LackOfHonor"));
    // The balance changes before the success arrives, because the window refreshes its label from
    // the player values. The refusal above leads to a text, the success to new points and a
    // picture.
    playerInfo.values[_PlayerInfo::kValuePointsA] = 100;
    ack.set_field1(0);
    deliver(ID_ProtocolExchangeProductAck_2107, ack);
    EXPECT_EQ(castle->getRightPointsLabel()->getString(), "100");
    EXPECT_EQ(spritesOf(castle, "exchange_sucess").size(), 1u);
}

TEST_F(RewardWindowsTest, OffersAreCardsOfTheTableAndASuccessShowsItsPicture)
{
    auto* offers = openWindow<DailyPrivilegeLayer>(kScreenDailyPrivilege);
    ASSERT_TRUE(offers);
    // Counts the table by asking for indexes until one gives null, so the test follows the data
    // file instead of a fixed number of offers.
    int rows = 0;
    while (TablesManager::getInstance()->GetTejiaProductInfoByIndex(rows)) ++rows;
    ASSERT_EQ(offers->getList()->getItemCount(), static_cast<size_t>(rows));
    game::ProtocolBuyEveryDaySpacilProductAck_2111 ack;
    ack.set_field1(6);
    ack.set_field2(0);
    deliver(ID_ProtocolBuyEveryDaySpacilProductAck_2111, ack);
    EXPECT_EQ(shownText(), "") << "result 6 shows nothing";
    ack.set_field1(0);
    deliver(ID_ProtocolBuyEveryDaySpacilProductAck_2111, ack);
    EXPECT_EQ(spritesOf(offers, "buy_sucess").size(), 1u);
    // Forty frames outlast the rise of the picture, which removes itself at its end. The check
    // before the steps proves that it was there.
    HeadlessDirector::step(40);
    EXPECT_EQ(spritesOf(offers, "buy_sucess").size(), 0u) << "gone after its rise";
}

TEST_F(RewardWindowsTest, TheTaskWindowShowsTheMainTaskAndItsGoButtonIsGatedByTheHpTable)
{
    // 0 stands for no main task yet. Opening the window must then write the id of the first table
    // row back into the player value.
    playerInfo.values[_PlayerInfo::kValueMainTask] = 0;
    auto* task = openWindow<TaskLayer>(kScreenTask);
    ASSERT_TRUE(task);
    EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueMainTask], TablesManager::getInstance()->GetTaskDataInfoByIndex(0)->id)
        << "the first task becomes the main task";
    EXPECT_EQ(task->getChosenTaskId(), TaskLayer::kMainTask);
    EXPECT_FALSE(task->getTitleLabel()->getString().empty());
    EXPECT_FALSE(task->getRewardNodes().empty());
    ASSERT_EQ(task->getList()->getItemCount(), 2u) << "the main task and the daily header";

    // Touching the header unfolds the daily tasks below it: the list grows from 2 rows to 2 plus
    // the size of the daily table. The header is no task, so the title goes blank.
    task->onListCellTouched(TaskLayer::kDailyHeader);
    EXPECT_EQ(task->getTitleLabel()->getString(), "");
    EXPECT_FALSE(task->getRewardNodes().empty()) << "the rewards stay";
    int daily = 0;
    while (TablesManager::getInstance()->GetDayTaskDataInfoByIndex(daily)) ++daily;
    EXPECT_EQ(task->getList()->getItemCount(), static_cast<size_t>(2 + daily));

    // An hp.csv with row 1: the go button only says so.
    writeWritableCsv("hp.csv", "id,values\n1,100,5,10,300,1,\n");
    // The tables hold what was parsed earlier, so the new file has no effect until it is loaded
    // again.
    TablesManager::getInstance()->LoadHpDataInfo();
    task->onListCellTouched(1);
    tapAt(centreOf(task->getButton(TaskLayer::kActionGo)));
    EXPECT_EQ(shownText(), getLocalizedText("PhysicalEnough"));
    // -1 means that no scene switch was asked for: with the hp row present the button ends at the
    // message.
    EXPECT_EQ(pendingSwitch(), -1);
}

TEST_F(RewardWindowsTest, WithTheSampleDataTheTaskWindowsGoTakesThePlayerToTheTasksPlace)
{
    TablesManager* tables = TablesManager::getInstance();
    // States what the test depends on: with an hp row 1 the go button would stop at a message, as
    // in the test before, and the checks below would fail for the wrong reason.
    ASSERT_EQ(tables->GetHpDataInfo(1), nullptr) << "the sample hp.csv gates nothing";
    playerInfo.values[_PlayerInfo::kValueMainTask] = 2;
    // Stage and map are read from the tables, so the test checks the path from task to stage to
    // map and not particular numbers.
    const int stage = tables->GetTaskDataInfo(2)->stageId;
    auto* task = openWindow<TaskLayer>(kScreenTask);
    ASSERT_TRUE(task);
    tapAt(centreOf(task->getButton(TaskLayer::kActionGo)));
    EXPECT_EQ(pendingSwitch(), kScreenBattle) << "the main task's stage";
    // The target is handed to the battle through globals: the game type, the stage of the task and
    // the map of that stage. They have to be set along with the switch.
    EXPECT_EQ(GameType, 0);
    EXPECT_EQ(pveStageId, stage);
    EXPECT_EQ(battleMapId, tables->GetPveDataInfo(stage)->mapId);
}

TEST_F(RewardWindowsTest, TheNoticeGoesIntoTheTownsNoticeLine)
{
    // No reward window is opened: the notice is handled by the town alone. It is kept in the
    // systemNotice global and shown in the overlay's label, and both must hold the same text.
    openTown();
    game::ProtocolPlayerSystemNotice_7004 notice;
    notice.set_field1("The castle gates open at noon for every hero");
    deliver(ID_ProtocolPlayerSystemNotice_7004, notice);
    EXPECT_EQ(systemNotice, "The castle gates open at noon for every hero");
    ASSERT_TRUE(overlay()->getNoticeLabel());
    EXPECT_EQ(overlay()->getNoticeLabel()->getString(), systemNotice);
}

TEST_F(RewardWindowsTest, TheShareWindowsButtonsOnlyTakePartInTheGuide)
{
    auto* share = openWindow<GameShareLayer>(kScreenGameShare);
    ASSERT_TRUE(share);
    takeSent();
    tapAt(centreOf(share->getButton(GameShareLayer::kActionGo)));
    tapAt(centreOf(share->getButton(GameShareLayer::kActionComplete)));
    // Covers both taps together. The window must also still be open, so neither button acts as a
    // close button.
    EXPECT_TRUE(sentIds().empty());
    EXPECT_TRUE(WindowLayer::findOpenWindow<GameShareLayer>());
}

// The town shows the window scaled by uiScale like every popup: on a window taller than the
// design's 640 points its frame and buttons stay on the screen, where the task window's are.
TEST_F(RewardWindowsTest, OnAnyWindowTheShareWindowStaysOnTheScreenAndCloses)
{
    for (const Size frame : {Size(1136, 640), Size(1280, 900)}) {
        // Has to come before the window is opened, since the layout is made for the frame size of
        // that moment. The second size is taller than the design's 640 points.
        useFrameSize(frame.width, frame.height);
        auto* share = openWindow<GameShareLayer>(kScreenGameShare);
        ASSERT_TRUE(share) << frame.width;
        // Button 0 is the one that closes the window, as the tap at the end of the loop shows.
        for (int id : {0, GameShareLayer::kActionComplete, GameShareLayer::kActionGo}) {
            ButtonSprite* button = share->getButton(id);
            ASSERT_TRUE(button) << id;
            // Takes the button's own rectangle through the transforms of its parents, so the
            // window's scale and position are included before the comparison with the frame.
            const Rect r = RectApplyAffineTransform(Rect(Vec2::ZERO, button->getContentSize()),
                                                     button->getNodeToWorldTransform());
            EXPECT_TRUE(r.getMinX() >= 0 && r.getMinY() >= 0 && r.getMaxX() <= frame.width && r.getMaxY() <= frame.height)
                << frame.width << "x" << frame.height << ": button " << id << " at " << r.origin.x << "," << r.origin.y;
        }
        tapAt(centreOf(share->getButton(0)));
        // Closing takes some frames. The next size must also start without the old window, or the
        // search could find it.
        HeadlessDirector::step(30);
        EXPECT_FALSE(WindowLayer::findOpenWindow<GameShareLayer>()) << frame.width;
    }
}

TEST_F(RewardWindowsTest, SignInCalendarSnapshot)
{
    // The frame size and the renderer's size have to agree, and both must match the size of the
    // reference picture.
    useFrameSize(1136, 640);
    HeadlessRenderer renderer(1136, 640);
    // 0x8F sets bits 0 to 3 and bit 7, so the picture has four marks in the first row and one in
    // the second.
    playerInfo.values[_PlayerInfo::kValueSignedDays] = 0x8F;
    renderer.show(SceneRegistry::getInstance().createScene(kScreenTown));
    overlay()->openFeature(kScreenDailySignIn);
    // Enough frames for the pop-in to end; a picture taken earlier would catch the window while it
    // is still growing.
    renderer.step(40);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/sign_in_calendar.png"), 8, 80);
    // The caller owns the surface. It is freed before the check, which needs just the result and
    // its report.
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}

TEST_F(RewardWindowsTest, LeaderboardSnapshot)
{
    useFrameSize(1136, 640);
    HeadlessRenderer renderer(1136, 640);
    // Four rows show three of the rank colours: red for 1, blue for 2 and 3, green for 4.
    billboardSecondText = "Ann,1,9,500\nBob,2,4,900\nCy,3,1,0\nDee,4,1,0\n";
    billboardFirstText = "Bob,2,900,4\n";
    // With today's day and both texts in place the window draws the boards at once, so the picture
    // needs no reply from a server.
    billboardDay = static_cast<int>(kNowMicros / 1000000 / 86400);
    renderer.show(SceneRegistry::getInstance().createScene(kScreenTown));
    overlay()->openFeature(kScreenHeroLeader);
    renderer.step(40);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/leaderboard.png"), 8, 80);
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
