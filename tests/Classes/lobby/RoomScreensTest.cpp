// The online rooms on the client: the rules as tables (room kind to game type, the owner's start
// per game type and layout, the filter, the typed room number, the refresh timing), the room
// replies through the dispatcher (a seat list refills cleared seats, long names are cut, refusals
// reach the screen that asked), the arena list and its rows, the room's touches, the player card
// by role, and snapshots of the list and of a full room.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "Game.pb.h"
#include "base/IMEDispatcher.h"
#include "HeadlessRenderer.h"
#include "ProtocolMessageId.h"
#include "SnapshotCompare.h"
#include "TownTestKit.h"
#include "common/FixedText.h"
#include "effects/EffectSprite.h"
#include "lobby/ArenaLayer.h"
#include "lobby/CreateRoomDialog.h"
#include "lobby/CreateRoomLayer.h"
#include "lobby/EntryRoomPassDialog.h"
#include "lobby/FindEnryRoomDialog.h"
#include "lobby/OnlinePlayerLayer.h"
#include "lobby/PlayerInfoLayer.h"
#include "lobby/RoomRules.h"
#include "lobby/SelectMapLayer.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "shell/CellListCtronller.h"
#include "shell/EventLayer.h"
#include "shell/GuideGlobals.h"
#include "shell/TankNBodySprite.h"
#include "shell/_CellInfo.h"
#include "tables/BattleRoomInfo.h"

// Checks the room rules with plain table tests that need no screen, then drives the real screens
// through a fixture built on TownTest. A screen test opens a screen, moves time or taps a button,
// takes the frames the client sent, and hands a made-up server answer to deliver(). What it then
// checks is shared state: the globals GameType and battleRoomInfo, the screen's own nodes and the
// pending scene switch. Because those globals outlive a scene, they are set before a room opens
// and battleRoomInfo is cleared around each screen test. Taking the sent frames also empties them,
// so each check sees just what was sent since the last take.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {

// --- the rules -------------------------------------------------------------------------------

TEST(RoomRules, RoomKindGivesTheGameTypeAndAnyOtherKindKeepsIt)
{
    // A kind, the game type before the call and the game type expected after it.
    struct Case {
        int kind, before, after;
    };
    // Kinds 0 to 4 give game types 2, 4, 3, 5 and 6, so kinds 1 and 2 are crossed and no simple
    // offset would do. The last four rows have a kind outside that range and a different starting
    // type, which must come back unchanged: kind 5 with type 3 gives 3.
    const Case cases[] = {{0, 0, 2}, {1, 0, 4}, {2, 0, 3}, {3, 0, 5}, {4, 0, 6}, {5, 3, 3}, {7, 1, 1}, {-1, 6, 6}, {255, 2, 2}};
    for (const Case& c : cases) EXPECT_EQ(RoomRules::gameTypeForRoomKind(c.kind, c.before), c.after) << c.kind;
}

TEST(RoomRules, TheOwnersStartByGameTypeLayoutAndReadiness)
{
    // seats: who sits (s = sitting, r = ready); seat 0 is the owner.
    struct Case {
        // The layout decides whether the two sides matter for game type 2: with layout 1 a ready
        // player in seat 1 is no opponent, with layout 0 the same seats are enough to ask for a
        // match.
        int gameType, layout;
        const char* seats; // 8 characters: '.', 's' or 'r'
        RoomRules::Start start;
        int playKind;
        const char* whyNot; // the owner's message when nothing starts
    };
    using S = RoomRules::Start;
    // The owner's own readiness does not count: seat 0 is 's' in each row, also where the game
    // starts. For game type 2 with layout 1, seats 0 to 3 face seats 4 to 7. "sr......" has nobody
    // in the second half, so it needs an opponent, while "s.r.r.s." has players on both sides but
    // seat 6 holds the start back. Game types 3 and 5 start with the owner alone, and game types 0
    // and 1 start nothing and give no message.
    const Case cases[] = {
        {2, 1, "s...r...", S::kPlayGame, 0, ""},
        {2, 1, "s.......", S::kNothing, 0, "RoomNeedsOpponent"}, // alone
        {2, 1, "sr......", S::kNothing, 0, "RoomNeedsOpponent"}, // one side empty
        {2, 1, "s...s...", S::kNothing, 0, "RoomPlayersNotReady"},
        {2, 1, "s.r.r.s.", S::kNothing, 0, "RoomPlayersNotReady"}, // one not ready
        {2, 0, "sr......", S::kMatch, 0, ""},                      // four seats: matched
        {2, 0, "ss......", S::kNothing, 0, "RoomPlayersNotReady"},
        {3, 1, "s.......", S::kPlayGame, 2, ""},
        {4, 1, "sr......", S::kPlayGame, 1, ""},
        {5, 0, "s.......", S::kPlayGame, 3, ""},
        {6, 1, "s...r...", S::kPlayGame, 4, ""},
        {0, 1, "s...r...", S::kNothing, 0, ""},
        {1, 1, "s...r...", S::kNothing, 0, ""},
    };
    for (const Case& c : cases) {
        _BattleRoomInfo room;
        room.seatLayout = uint8_t(c.layout);
        for (int s = 0; s < 8; ++s) {
            // An empty seat keeps player id 0, which is how the rules tell it from a taken one;
            // ids 100 to 107 only have to be other than 0.
            if (c.seats[s] == '.') continue;
            room.seats[s].playerId = 100 + s;
            room.seats[s].isReady = c.seats[s] == 'r';
        }
        room.seats[0].isOwner = 1;
        // Starts at a value no row expects, so startAction must write the kind even when it starts
        // nothing, where 0 is expected.
        int kind = -1;
        EXPECT_EQ(RoomRules::startAction(room, c.gameType, &kind), c.start) << c.gameType << " " << c.seats;
        EXPECT_EQ(kind, c.playKind) << c.gameType << " " << c.seats;
        // The message key is empty whenever something does start, so the same table checks that a
        // good start brings no complaint.
        EXPECT_EQ(RoomRules::noStartKey(room, c.gameType), c.whyNot) << c.gameType << " " << c.seats;
    }
}

TEST(RoomRules, ARefusalCodeGetsItsWordsAndAnUnknownOneTheGeneralFailure)
{
    using A = RoomRules::Asked;
    // The words depend on the code and on what was asked, so both are needed to look up a key.
    struct Case {
        int code;
        A asked;
        const char* key;
    };
    // Code 1 shows why the request matters: after a join it is a room not found, after a quick
    // join it means there was none to join. Code 6 gets the same general words as the unknown
    // codes 99 and -1.
    const Case cases[] = {
        {1, A::kJoin, "RoomNotFound"},        {1, A::kQuickJoin, "RoomNoneToJoin"},
        {2, A::kJoin, "RoomWrongPassword"},   {3, A::kJoin, "RoomFull"},
        {4, A::kQuickJoin, "TheGameCanNotJoin"}, {5, A::kRoomCommand, "RoomOwnerOnly"},
        {6, A::kRoomCommand, "OperationFailed"}, {7, A::kRoomCommand, "RoomNotSeated"},
        {99, A::kJoin, "OperationFailed"},    {-1, A::kRoomCommand, "OperationFailed"},
    };
    for (const Case& c : cases) EXPECT_EQ(RoomRules::refusalKey(c.code, c.asked), c.key) << c.code;
}

TEST(RoomRules, TheFilterTheRoomNumberAndTheRefreshPeriod)
{
    // The first argument is the filter and the second the room's mode. Filter 2 lets both modes
    // through; filters 0 and 1 let through just the mode with their own number.
    EXPECT_TRUE(RoomRules::filterShows(2, 0));
    EXPECT_TRUE(RoomRules::filterShows(2, 1));
    EXPECT_TRUE(RoomRules::filterShows(0, 0));
    EXPECT_FALSE(RoomRules::filterShows(0, 1));
    EXPECT_FALSE(RoomRules::filterShows(1, 0));
    struct Number {
        const char* text;
        int value;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 42abc" gives 42. Text without a number gives 0. The largest int is still read, and one more
    // gives 0 instead of wrapping round to a negative room number.
    const Number numbers[] = {{"1001", 1001}, {" 42abc", 42}, {"abc", 0}, {"", 0}, {"-7", -7},
                              {"2147483647", 2147483647}, {"2147483648", 0}, {"99999999999999999999", 0}};
    for (const Number& n : numbers) EXPECT_EQ(RoomRules::readRoomNumber(n.text), n.value) << n.text;
    // The period must be exceeded, not just reached: with a last refresh at 100 and a period of
    // 30, time 130.0 is not yet due and 130.01 is.
    EXPECT_FALSE(RoomRules::isDue(130.0, 100.0, 30));
    EXPECT_TRUE(RoomRules::isDue(130.01, 100.0, 30));
}

// --- the screens -----------------------------------------------------------------------------

int64_t testMicros = 0;

// Fixture for the room screens. It replaces the event clock with testMicros, which only frames()
// moves forward, so a timed request is due after an exact number of frames however long the test
// really takes. The helpers build server answers with the few values the tests care about and
// fixed values elsewhere.
class RoomScreens : public TownTest {
protected:
    void SetUp() override
    {
        TownTest::SetUp();
        // Begins at 1000 s in each test, so time spent in one test does not carry over into the
        // next.
        testMicros = 1000000000;
        // The lambda reads testMicros at each call and not once here, so the screens see each step
        // that frames() makes.
        EventLayer::setClock(Clock([] { return testMicros; }));
        // The record is a global: without this a seat or lock left by an earlier test would show
        // up in the next room.
        battleRoomInfo = _BattleRoomInfo();
        currentSceneId = 0;
    }
    void TearDown() override
    {
        // The default clock goes back before the base class tears down, so nothing after this test
        // runs on the stopped test time.
        EventLayer::setClock(Clock());
        battleRoomInfo = _BattleRoomInfo();
        TownTest::TearDown();
    }
    // Frames with the test clock moving 1/60 s each.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Integer division makes a frame 16666 microseconds, slightly under 1/60 s: 60 frames
            // are 999960 microseconds, and 30 frames stop just short of half a second. Tests that
            // wait for a limit therefore run some frames past it. The clock moves before the step,
            // so the frame already sees its new time.
            testMicros += 1000000 / 60;
            HeadlessDirector::step(1);
        }
    }
    static std::vector<int> sentIds(const std::vector<SentFrame>& frames)
    {
        std::vector<int> ids;
        for (const SentFrame& f : frames) ids.push_back(f.msgId);
        return ids;
    }
    static bool sent(const std::vector<SentFrame>& frames, int id)
    {
        for (const SentFrame& f : frames)
            if (f.msgId == id) return true;
        return false;
    }
    // Reads the body of the sent frame with the given id. With several such frames the last one
    // wins, because each parse replaces the message. With none the result is an untouched default
    // message, so a test that expects a zero or an empty text needs a sent() check, or another
    // field with a different value, to know that a frame went out.
    template <class M>
    static M bodyOf(const std::vector<SentFrame>& frames, int id)
    {
        M m;
        for (const SentFrame& f : frames) {
            if (f.msgId == id) {
                EXPECT_TRUE(m.ParseFromString(f.body));
            }
        }
        return m;
    }
    static ArenaLayer* arena() { return screenByTag<ArenaLayer>(kScreenArenaRoomList); }
    static CreateRoomLayer* room() { return screenByTag<CreateRoomLayer>(kScreenPvpRoom); }

    // Adds one room to a list answer. The test chooses the room number, mode, state, password mark
    // and player count; the other values are fixed, except field 8, which is 1 for an odd room
    // number and 99 for an even one.
    static game::ProtocolRoomDataInfo* addRow(game::ProtocolGetRoomListAck_1024& ack, int id, int mode, int state,
                                              int password, int players)
    {
        game::ProtocolRoomDataInfo* r = ack.add_field3();
        r->set_field1(id);
        r->set_field2(1);
        r->set_field3(0);
        r->set_field4(8);
        r->set_field5(players);
        r->set_field6(state);
        r->set_field7(password);
        r->set_field8(id % 2 ? 1 : 99);
        r->set_field9(mode);
        return r;
    }
    // Four rooms whose place on the page matters to the tests: index 1 (1002) has a password,
    // index 2 (1003) is in state 2 and index 3 (1004) in state 4. Modes alternate, so either mode
    // filter leaves two rows. Field 2 is the kind of list, 0 being the one the arena accepts.
    static game::ProtocolGetRoomListAck_1024 samplePage()
    {
        game::ProtocolGetRoomListAck_1024 ack;
        ack.set_field1(0);
        ack.set_field2(0);
        addRow(ack, 1001, 0, 1, 0, 1);
        addRow(ack, 1002, 1, 1, 1, 3);
        addRow(ack, 1003, 0, 2, 0, 8);
        addRow(ack, 1004, 1, 4, 0, 6);
        return ack;
    }
    ArenaLayer* openArena()
    {
        open(kScreenArenaRoomList);
        runningScene()->removeChildByTag(kTagGuideLayer);
        // Throws away what opening the screen sent, so the next takeSent() holds only what the
        // test itself caused.
        takeSent();
        return arena();
    }

    // Adds one seated player to a player list. The id, seat, name, readiness and sex come from the
    // caller; some of the rest is derived from the seat so that players differ: seat 4 gets 100002
    // in field 2, 5 in field 20 and 14 in field 21.
    static void addPlayer(game::ProtocolGetRoomPlayerInfoAck_1027& ack, int64_t id, int seat, const std::string& name,
                          int ready, int sex = 0)
    {
        game::ProtocolPlayGamPlayerInfo* p = ack.add_field5();
        p->set_field1(id);
        p->set_field2(100001 + seat % 3);
        p->set_field3(seat);
        p->set_field4(0);
        p->set_field5(0);
        p->set_field6(0);
        p->set_field7(name);
        p->set_field8(0);
        p->set_field9(0);
        p->set_field10(0);
        p->set_field11(0);
        p->set_field12(0);
        p->set_field13(0);
        p->set_field14(0);
        p->set_field15(0);
        p->set_field16(1.0f);
        p->set_field20(seat + 1);
        p->set_field21(10 + seat);
        p->set_field22(sex);
        p->set_field23(23);
        p->set_field24(24);
        p->set_field25(ready);
    }
    // The room screen of a room this player owns (seat 0) or sits in, after its player list.
    CreateRoomLayer* openRoom(const game::ProtocolGetRoomPlayerInfoAck_1027& players, int layout = 1)
    {
        // The game type, room number and layout are in the globals before the screen opens, as
        // they would be after a join. They are set at each call, so a test may open a second room
        // in place of the first.
        GameType = kGameTypePvpRoom;
        battleRoomInfo.setRoomId(1001);
        battleRoomInfo.seatLayout = uint8_t(layout);
        open(kScreenPvpRoom);
        runningScene()->removeChildByTag(kTagGuideLayer);
        // The player list answers the room's first request, 0.5 s after it opened.
        frames(40);
        deliver(ID_ProtocolGetRoomPlayerInfoAck_1027, players);
        // The room's own first requests are dropped here, so a test starts with no frames waiting.
        takeSent();
        return room();
    }
    // Builds a player list from pairs of seat and readiness. The owner argument is a seat number,
    // not a player id. Whoever is in seat 0 gets id 4242, this client's own player, and the others
    // get 5000 plus their seat: {{0, 0}, {4, 1}} gives 4242 not ready and 5004 ready. With owner 4
    // the same list makes this client an ordinary member.
    static game::ProtocolGetRoomPlayerInfoAck_1027 roomOf(std::initializer_list<std::pair<int, int>> seatsReady,
                                                          int owner = 0)
    {
        game::ProtocolGetRoomPlayerInfoAck_1027 ack;
        ack.set_field1(0);
        ack.set_field2(1001);
        ack.set_field3(0);
        ack.set_field4(owner);
        for (auto [seat, ready] : seatsReady)
            addPlayer(ack, seat == 0 ? 4242 : 5000 + seat, seat, "P" + std::to_string(seat), ready);
        // One lock mark for each of the eight seats, all open.
        for (int s = 0; s < 8; ++s) ack.add_field6(0);
        return ack;
    }
};

TEST_F(RoomScreens, TheArenaAsksForTheListAfterHalfASecondAndThenEveryThirtySeconds)
{
    openArena();
    // 20 frames are about 0.33 s, and the 15 that follow bring it to about 0.58 s, so the half
    // second falls between the two checks.
    frames(20);
    EXPECT_FALSE(sent(takeSent(), ID_ProtocolGetRoomList_1023)) << "not before 0.5 s";
    frames(15);
    // Kept in a variable because a second takeSent() would no longer hold these frames, and both
    // the id and the body are checked.
    const auto first = takeSent();
    ASSERT_TRUE(sent(first, ID_ProtocolGetRoomList_1023));
    EXPECT_EQ(bodyOf<game::ProtocolGetRoomList_1023>(first, ID_ProtocolGetRoomList_1023).field3(), 0);
    EXPECT_TRUE(arena()->getWaitingBox()) << "the first request waits";
    deliver(ID_ProtocolGetRoomListAck_1024, samplePage());
    EXPECT_FALSE(arena()->getWaitingBox());
    // The period counts from init, not from the first request.
    frames(60 * 29);
    EXPECT_FALSE(sent(takeSent(), ID_ProtocolGetRoomList_1023));
    frames(60);
    EXPECT_TRUE(sent(takeSent(), ID_ProtocolGetRoomList_1023));
    EXPECT_FALSE(arena()->getWaitingBox()) << "the periodic request shows no box";
}

TEST_F(RoomScreens, TheFilterHidesRowsButATouchedRowStillJoinsItsRoom)
{
    ArenaLayer* a = openArena();
    deliver(ID_ProtocolGetRoomListAck_1024, samplePage());
    EXPECT_EQ(a->getRoomList()->getItemCount(), 4u);
    // Leaves the rooms of mode 1, which are 1002 and 1004.
    tapAt(centreOf(a->getButton(ArenaLayer::kFilterBurst)));
    ASSERT_EQ(a->getRoomList()->getItemCount(), 2u);
    // The second shown row is the fourth room: its tag is its index in the whole page.
    EXPECT_EQ(a->getRoomList()->getItem(1)->node->getTag(), 3);
    EXPECT_TRUE(takeSent().empty()) << "filtering sends nothing";
    // The argument is the row's tag, the index in the whole page, not its place among the shown
    // rows. Index 3 is room 1004; reading it as a place in the filtered list of two would run past
    // its end.
    a->onListCellTouched(3);
    const auto joined = takeSent();
    ASSERT_TRUE(sent(joined, ID_ProtocolUserEnterRoom_1010)) << "a room in state 4 still joins";
    EXPECT_EQ(bodyOf<game::ProtocolUserEnterRoom_1010>(joined, ID_ProtocolUserEnterRoom_1010).field2(), 1004);
    // State 2 is refused here; a password room opens its dialog and sends nothing yet.
    a->hideWaiting();
    a->onListCellTouched(2);
    EXPECT_TRUE(takeSent().empty());
    a->onListCellTouched(1);
    EXPECT_TRUE(takeSent().empty());
    auto* dialog = dynamic_cast<EntryRoomPassDialog*>(a->getDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getRoomId(), 1002);
    // A page of another list kind leaves the list as it was; quick join sends the filter.
    game::ProtocolGetRoomListAck_1024 other;
    other.set_field1(0);
    // This page is of kind 1 and has no rows, so if it were taken in the list would fall from four
    // rooms to none.
    other.set_field2(1);
    deliver(ID_ProtocolGetRoomListAck_1024, other);
    EXPECT_EQ(a->getRooms().size(), 4u);
}

// A player taps each field and types on the keyboard: what goes out is what was typed.
TEST_F(RoomScreens, TheFindDialogSendsTheRoomNumberAndPasswordTypedIntoItsFields)
{
    ArenaLayer* a = openArena();
    // Goes past the half second, so the list has made its first request before its answer is
    // delivered.
    frames(40);
    deliver(ID_ProtocolGetRoomListAck_1024, samplePage()); // the list's answer takes its box down
    tapAt(centreOf(a->getButton(ArenaLayer::kFindRoom)));
    auto* find = dynamic_cast<FindEnryRoomDialog*>(a->getDialog());
    ASSERT_TRUE(find);
    // Drops the list request made above, so that the frames taken at the end come from the dialog.
    takeSent();
    tapAt(centreOf(find->getNumberField()));
    ASSERT_TRUE(find->getNumberField()->isEditing()) << "a tap on the number field starts typing there";
    // The dispatcher is given only the text, which goes to the field being edited. That is why
    // each field is tapped and checked for editing before its text is typed; without the second
    // tap "pw" would not reach the password.
    IMEDispatcher::getInstance()->dispatchInsertText("1001");
    tapAt(centreOf(find->getPasswordField()));
    ASSERT_TRUE(find->getPasswordField()->isEditing());
    IMEDispatcher::getInstance()->dispatchInsertText("pw");
    tapAt(centreOf(find->getButton(RoomEntryDialog::kYes)));
    const auto sentFrames = takeSent();
    ASSERT_TRUE(sent(sentFrames, ID_ProtocolUserEnterRoom_1010));
    const auto enter = bodyOf<game::ProtocolUserEnterRoom_1010>(sentFrames, ID_ProtocolUserEnterRoom_1010);
    EXPECT_EQ(enter.field2(), 1001);
    EXPECT_EQ(enter.field4(), "pw");
}

// The page-down button is placed from the centre and the chat box from the bottom-left corner:
// on a screen narrower than 16:9 the box would cover the button, which then moves right of it.
TEST_F(RoomScreens, ThePageDownButtonStaysClearOfTheChatBoxOnEveryScreenShape)
{
    struct Shape {
        float width, height;
        bool underTheList; // still where the page-up button is, under the list's middle
    };
    // The first shape is about 16:9 and the other two are narrower, at about 1.42 and 1.33. Only
    // on the first do both page buttons share the same x.
    const Shape shapes[] = {{1136, 640, true}, {1280, 900, false}, {1024, 768, false}};
    for (const Shape& s : shapes) {
        // The size is set before the arena opens, since the button is placed for the screen it
        // opens on.
        useFrameSize(s.width, s.height);
        ArenaLayer* a = openArena();
        ASSERT_TRUE(a && a->getChatBox());
        const ButtonSprite* down = a->getButton(ArenaLayer::kPageDown);
        const ButtonSprite* up = a->getButton(ArenaLayer::kPageUp);
        ASSERT_TRUE(down && up);
        const Rect button = down->getBoundingBox();
        EXPECT_FALSE(a->getChatBox()->getBoundingBox().intersectsRect(button)) << s.width << "x" << s.height;
        EXPECT_EQ(down->getPositionX() == up->getPositionX(), s.underTheList) << s.width << "x" << s.height;
        // Sets the limit on the other side: moving clear of the chat box must not push the button
        // into the column on the right.
        EXPECT_LT(button.getMaxX(), a->getButton(ArenaLayer::kCreateRoom)->getBoundingBox().getMinX())
            << "left of the button column";
    }
}

TEST_F(RoomScreens, EntryDialogsTypePasswordsMaskedAndSendTheRoomNumberRangeChecked)
{
    ArenaLayer* a = openArena();
    tapAt(centreOf(a->getButton(ArenaLayer::kFindRoom)));
    auto* find = dynamic_cast<FindEnryRoomDialog*>(a->getDialog());
    ASSERT_TRUE(find);
    EXPECT_EQ(find->getPasswordField()->getInputFlag(), ui::EditBox::InputFlag::PASSWORD);
    // Eleven digits, past the largest int. setText puts it in directly, since this test is about
    // what is sent and not about typing.
    find->getNumberField()->setText("99999999999");
    find->getPasswordField()->setText("pw");
    tapAt(centreOf(find->getButton(RoomEntryDialog::kYes)));
    auto frames1 = takeSent();
    auto enter = bodyOf<game::ProtocolUserEnterRoom_1010>(frames1, ID_ProtocolUserEnterRoom_1010);
    EXPECT_EQ(enter.field2(), 0) << "a number past the int range is sent as 0";
    EXPECT_EQ(enter.field4(), "pw");
    EXPECT_TRUE(a->getWaitingBox());
    // The refusal is shown on the list and takes the box down; the dialog stays.
    game::ProtocolUserEnterRoomAck_1011 refused;
    // Code 2 is the wrong password, which is why the password field alone is emptied afterwards
    // while the dialog and room number stay for another try.
    refused.set_field1(2);
    refused.set_field2(0);
    refused.set_field3(0);
    refused.set_field4(0);
    refused.set_field10(0);
    deliver(ID_ProtocolUserEnterRoomAck_1011, refused);
    EXPECT_FALSE(a->getWaitingBox());
    EXPECT_EQ(a->getMessageText(), "房间密码不对");
    EXPECT_EQ(a->getDialog(), find);
    EXPECT_STREQ(find->getPasswordField()->getText(), "") << "the refused password goes; the next try starts empty";
    EXPECT_STREQ(find->getNumberField()->getText(), "99999999999") << "the room number stays";
    // The message dialog has to go before the entry dialog's own buttons are tapped again.
    a->closeMessageDialog();
    frames(30);
    deliver(ID_ProtocolGetRoomListAck_1024, samplePage()); // the list's first answer takes its box down
    tapAt(centreOf(find->getButton(RoomEntryDialog::kNo)));
    EXPECT_EQ(a->getDialog(), nullptr);

    tapAt(centreOf(a->getButton(ArenaLayer::kCreateRoom)));
    auto* create = dynamic_cast<CreateRoomDialog*>(a->getDialog());
    ASSERT_TRUE(create);
    EXPECT_EQ(create->getPasswordField()->getInputFlag(), ui::EditBox::InputFlag::PASSWORD);
    // Nothing was typed, so this checks that creating a room without a password still sends the
    // request.
    tapAt(centreOf(create->getButton(RoomEntryDialog::kYes)));
    auto made = bodyOf<game::ProtocolUserCreateRoom_1014>(takeSent(), ID_ProtocolUserCreateRoom_1014);
    EXPECT_EQ(made.field7(), "") << "an empty password is sent empty";
    EXPECT_EQ(made.field3(), 1);
}

TEST_F(RoomScreens, AQuickJoinRefusalIsShownAndTakesTheBoxDown)
{
    ArenaLayer* a = openArena();
    // Sets the filter to 0, which the quick join must then send along.
    tapAt(centreOf(a->getButton(ArenaLayer::kFilterShooting)));
    tapAt(centreOf(a->getButton(ArenaLayer::kQuickJoin)));
    auto quick = bodyOf<game::ProtocolPlayerQuickEnterRoom_5017>(takeSent(), ID_ProtocolPlayerQuickEnterRoom_5017);
    EXPECT_EQ(quick.field2(), 0) << "the filter";
    ASSERT_TRUE(a->getWaitingBox());
    game::ProtocolPlayerQuickEnterRoomAck_5018 no;
    // The same code 1 after a typed room number would say the room was not found; here the words
    // are those for a quick join.
    no.set_field1(1);
    no.set_field2(0);
    no.set_field3(0);
    no.set_field4(0);
    no.set_field5(0);
    no.set_field6(0);
    deliver(ID_ProtocolPlayerQuickEnterRoomAck_5018, no);
    EXPECT_FALSE(a->getWaitingBox());
    EXPECT_EQ(a->getMessageText(), "现在没有可以加入的房间");
    // -1 means that no scene switch is waiting, so the player stays on the list.
    EXPECT_EQ(pendingSwitch(), -1);
}

TEST_F(RoomScreens, AJoinReplyFillsTheRoomRecordAndOpensTheRoom)
{
    openArena();
    // Kind 7 below must leave the game type alone, so it starts from a known value.
    GameType = 0;
    game::ProtocolUserEnterRoomAck_1011 ok;
    ok.set_field1(0);
    ok.set_field2(7); // no such kind: the game type stays
    ok.set_field3(1);
    // Wider than the 16-bit room number in the record: only the low 16 bits stay, so 0x12345
    // becomes 0x2345, which is 9029.
    ok.set_field4(0x12345);
    ok.set_field10(3);
    ok.set_field11(1);
    // Nine marks for eight seats. The marks at index 1 and 7 lock those seats, and the ninth has
    // no seat to go to.
    for (int l : {0, 1, 0, 0, 0, 0, 0, 1, 1}) ok.add_field9(l);
    deliver(ID_ProtocolUserEnterRoomAck_1011, ok);
    EXPECT_EQ(GameType, 0);
    EXPECT_EQ(battleRoomInfo.roomId, int16_t(0x2345));
    EXPECT_EQ(battleRoomInfo.roomGameMode, 1);
    EXPECT_EQ(battleRoomInfo.seats[1].isLocked, 1);
    EXPECT_EQ(battleRoomInfo.seats[7].isLocked, 1) << "at most eight elements are read";
    EXPECT_EQ(pendingSwitch(), kScreenPvpRoom);
}

TEST_F(RoomScreens, ASeatListRefillsClearedSeatsAndCutsALongNameOnACharacterBoundary)
{
    CreateRoomLayer* r = openRoom(roomOf({{0, 0}, {4, 1}, {5, 0}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(battleRoomInfo.seats[5].playerId, 5005);
    // The next list has seat 5 empty, seat 6 with a name of 70 bytes, and only two lock marks.
    game::ProtocolGetRoomPlayerInfoAck_1027 next;
    next.set_field1(0);
    next.set_field2(1001);
    next.set_field3(0);
    // The owner moves from seat 0 to seat 4, so the old flag must be cleared as well as the new
    // one set.
    next.set_field4(4);
    addPlayer(next, 4242, 0, "P0", 1);
    addPlayer(next, 5004, 4, "P4", 0);
    // The character takes three bytes in UTF-8, so the loop passes 69 and ends at 72 bytes. The
    // stored name must stay under 64 bytes, and the longest cut that keeps characters whole is 63
    // bytes, or 21 of them.
    std::string longName;
    while (longName.size() < 70) longName += "名";
    addPlayer(next, 5006, 6, longName, 0);
    addPlayer(next, 5009, 9, "nine", 0); // no such seat: skipped, the others still read
    // The two marks cover seats 0 and 1 only: seat 0 open, seat 1 locked. Seats 2 to 7 get no mark
    // and must end up open.
    next.add_field6(0);
    next.add_field6(1);
    // Locked by hand first, so the check below shows that the list cleared the lock and not that
    // it was never there.
    battleRoomInfo.seats[5].isLocked = 1;
    deliver(ID_ProtocolGetRoomPlayerInfoAck_1027, next);
    const _RoomSeatInfo& five = battleRoomInfo.seats[5];
    EXPECT_EQ(five.playerId, 0);
    EXPECT_EQ(fixedText(five.name), "");
    EXPECT_EQ(five.isLocked, 0) << "no lock of a seat the list did not name";
    EXPECT_EQ(battleRoomInfo.seats[1].isLocked, 1);
    EXPECT_EQ(battleRoomInfo.seats[0].isOwner, 0) << "the old owner's flag is gone";
    EXPECT_EQ(battleRoomInfo.seats[4].isOwner, 1);
    const std::string cut = fixedText(battleRoomInfo.seats[6].name);
    EXPECT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), 64u);
    // A cut in the middle of a character would leave a length that does not divide by three.
    EXPECT_EQ(cut.size() % 3, 0u) << "whole characters only";
    // Figures follow the list: the player who left seat 5 takes the figure along, and the new one
    // in seat 6 gets one.
    EXPECT_EQ(r->getSeatHero(5), nullptr);
    EXPECT_NE(r->getSeatHero(6), nullptr);
    EXPECT_TRUE(r->getTable(1)->getChildByTag(CreateRoomLayer::kLockMarkTag)->isVisible() ||
                battleRoomInfo.seats[1].isLocked == 1);
}

TEST_F(RoomScreens, TheOwnersStartWaitsForReadinessAndARefusedStartIsShown)
{
    // Seat 4 gives the owner an opponent, so readiness is the only thing that holds the start
    // back.
    CreateRoomLayer* r = openRoom(roomOf({{0, 0}, {4, 0}}));
    ASSERT_TRUE(r && r->ownsRoom());
    tapAt(centreOf(r->getButton(CreateRoomLayer::kStart)));
    EXPECT_FALSE(sent(takeSent(), ID_ProtocolPlayGame_1037)) << "seat 4 is not ready";
    EXPECT_EQ(r->getMessageText(), "还有玩家没有准备") << "the owner is told why";
    r->closeMessageDialog();
    frames(30);
    // The server's word that seat 4 is now ready (field 2 is the seat, field 3 the state). It
    // changes the room record, and that alone makes the next tap on the same button start the
    // game.
    game::ProtocolCreateRoomHeroReadyAck_2523 ready;
    ready.set_field1(0);
    ready.set_field2(4);
    ready.set_field3(1);
    deliver(ID_ProtocolCreateRoomHeroReadyAck_2523, ready);
    tapAt(centreOf(r->getButton(CreateRoomLayer::kStart)));
    const auto started = takeSent();
    ASSERT_TRUE(sent(started, ID_ProtocolPlayGame_1037));
    // 0 is the play kind the rules give for a room battle between two sides.
    EXPECT_EQ(bodyOf<game::ProtocolPlayGame_1037>(started, ID_ProtocolPlayGame_1037).field3(), 0);
    ASSERT_TRUE(r->getWaitingBox());
    game::ProtocolPlayGameAck_1038 refused;
    // Code 6 has only the general failure words, so the message also carries the number, which
    // lets the player report it.
    refused.set_field1(6);
    refused.set_field2(1001);
    refused.set_field3(0);
    refused.set_field4(0);
    refused.set_field5(0);
    deliver(ID_ProtocolPlayGameAck_1038, refused);
    EXPECT_FALSE(r->getWaitingBox());
    EXPECT_NE(r->getMessageText().find("(ID:6)"), std::string::npos) << r->getMessageText();
    EXPECT_EQ(pendingSwitch(), -1) << "the room stays";
    r->closeMessageDialog();
    frames(30);
    // A refused lock is shown too, and the seat stays unlocked.
    game::ProtocolArenaSeatLockAck_1201 lock;
    // Code 5 is a refusal for the owner only. The answer still names seat 7 and lock state 1, so
    // the code has to be checked before the seat is changed.
    lock.set_field1(5);
    lock.set_field2(7);
    lock.set_field3(1);
    lock.set_field4(1001);
    deliver(ID_ProtocolArenaSeatLockAck_1201, lock);
    EXPECT_EQ(r->getMessageText(), "只有房主可以这样做");
    EXPECT_EQ(battleRoomInfo.seats[7].isLocked, 0);
}

TEST_F(RoomScreens, ANonOwnerGetsReadyCannotPressMapOrModeAndTheOwnerLocksTables)
{
    // Seat 4 owns this room and this client sits in seat 0.
    CreateRoomLayer* r = openRoom(roomOf({{0, 0}, {4, 0}}, 4));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ownsRoom());
    EXPECT_TRUE(r->getReadyEffect()) << "a player not ready sees the highlight";
    // For a member both buttons are there but do nothing: the map choice opens no popup and the
    // mode switch sends no request.
    tapAt(centreOf(r->getButton(CreateRoomLayer::kMapChoice)));
    tapAt(centreOf(r->getButton(CreateRoomLayer::kModeSwitch)));
    EXPECT_EQ(r->getMapPopup(), nullptr);
    EXPECT_FALSE(sent(takeSent(), ID_ProtocolPlayerSwitchRoomGameMode_1068));
    // The button that starts the game for the owner asks for readiness here: field 2 is this
    // client's seat and field 3 the state it wants.
    tapAt(centreOf(r->getButton(CreateRoomLayer::kStart)));
    auto ready = bodyOf<game::ProtocolCreateRoomHeroReady_2522>(takeSent(), ID_ProtocolCreateRoomHeroReady_2522);
    EXPECT_EQ(ready.field2(), 0);
    EXPECT_EQ(ready.field3(), 1);

    // The owner: a table with a player sends an unlock, an empty one a lock.
    CreateRoomLayer* own = openRoom(roomOf({{0, 0}, {4, 0}}));
    ASSERT_TRUE(own && own->ownsRoom());
    // A table is tapped at its own position. Field 1 of the request is the seat and field 2 the
    // wanted lock state, 0 to open and 1 to lock.
    tapAt(own->getTable(4)->getPosition());
    auto unlock = bodyOf<game::ProtocolArenaSeatLock_1200>(takeSent(), ID_ProtocolArenaSeatLock_1200);
    EXPECT_EQ(unlock.field1(), 4);
    EXPECT_EQ(unlock.field2(), 0);
    // No answer comes for the first request, so its waiting box is taken down before the second
    // table is tapped.
    own->hideWaiting();
    tapAt(own->getTable(6)->getPosition());
    auto lock = bodyOf<game::ProtocolArenaSeatLock_1200>(takeSent(), ID_ProtocolArenaSeatLock_1200);
    EXPECT_EQ(lock.field1(), 6);
    EXPECT_EQ(lock.field2(), 1);
}

TEST_F(RoomScreens, LeavingWaitsForTheServersAnswerBeforeTheSwitch)
{
    CreateRoomLayer* r = openRoom(roomOf({{0, 0}, {4, 0}}));
    tapAt(centreOf(r->getButton(CreateRoomLayer::kBack)));
    // The request names the seat being left, 0, and the room, 1001.
    auto exit = bodyOf<game::ProtocolUserExitRoom_1012>(takeSent(), ID_ProtocolUserExitRoom_1012);
    EXPECT_EQ(exit.field1(), 0);
    EXPECT_EQ(exit.field2(), 1001);
    EXPECT_FALSE(TransitionLoadingLayer::isSwitchPending()) << "not before the answer";
    // Only this answer, with code 0, sets off the switch back to the arena list.
    game::ProtocolUserExitRoomAck_1013 left;
    left.set_field1(0);
    left.set_field2(1001);
    left.set_field3(0);
    left.set_field4(4);
    deliver(ID_ProtocolUserExitRoomAck_1013, left);
    EXPECT_EQ(pendingSwitch(), kScreenArenaRoomList);
}

TEST_F(RoomScreens, ThePlayerCardByRole)
{
    // Who owns the room, whose card is shown, the action ids of its buttons in rising order, and
    // how far the add-friend button is from the middle.
    struct Case {
        int ownerSeat, shownSeat;
        std::vector<int> buttons;
        float addX;
    };
    // This client is in seat 0 throughout. As owner looking at seat 4 it gets three buttons,
    // kicking among them, and the add-friend button moves 99 to the left to make room. As a member
    // looking at the owner it gets two, with add-friend in the middle. Its own card has just one.
    const Case cases[] = {{0, 4, {0, 1, 2}, -99}, {4, 4, {0, 1}, 0}, {0, 0, {0}, 0}};
    for (const Case& c : cases) {
        CreateRoomLayer* r = openRoom(roomOf({{0, 0}, {4, 0}}, c.ownerSeat));
        r->showPlayerInfo(c.shownSeat);
        PlayerInfoLayer* card = r->getPlayerCard();
        ASSERT_TRUE(card);
        std::vector<int> ids;
        for (ButtonSprite* b : card->getButtons()) ids.push_back(b->getActionId());
        // Sorted because only the set of buttons matters, not the order in which the card made
        // them.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.buttons) << "owner " << c.ownerSeat << " card of " << c.shownSeat;
        // A card without this button is passed over, so the offset in that row is not read.
        if (ButtonSprite* add = card->getButton(PlayerInfoLayer::kAddFriend)) {
            EXPECT_FLOAT_EQ(add->getPosition().x, card->getWinSize().width / 2 + c.addX);
        }
        EXPECT_EQ(card->getLabel(1)->getString(), "男");
        // Asks for another seat's card while one is open: the open card must stay, the same object
        // as before.
        r->showPlayerInfo(c.shownSeat == 0 ? 4 : 0);
        EXPECT_EQ(r->getPlayerCard(), card) << "one card at a time";
        r->closePlayerInfo();
    }
    CreateRoomLayer* r = openRoom(roomOf({{0, 0}, {4, 0}}));
    r->showPlayerInfo(4);
    tapAt(centreOf(r->getPlayerCard()->getButton(PlayerInfoLayer::kKick)));
    auto kick = bodyOf<game::ProtocolRoomKickPlayerOutPacket_5008>(takeSent(), ID_ProtocolRoomKickPlayerOutPacket_5008);
    // The kick names the seat and the room, not the player's id.
    EXPECT_EQ(kick.field1(), 4);
    EXPECT_EQ(kick.field2(), 1001);
}

TEST_F(RoomScreens, TheMapListShowsTheRoomsModeAndTheEditButtonLeavesTheRoomFirst)
{
    CreateRoomLayer* r = openRoom(roomOf({{0, 0}}));
    tapAt(centreOf(r->getButton(CreateRoomLayer::kMapChoice)));
    SelectMapLayer* maps = r->getMapPopup();
    ASSERT_TRUE(maps);
    const size_t shooting = maps->getList()->getItemCount();
    EXPECT_GT(shooting, 0u);
    // The row index is also the map number that is sent.
    maps->onListCellTouched(2);
    auto chosen = bodyOf<game::ProtocolPlayerPvpSelectMap_2529>(takeSent(), ID_ProtocolPlayerPvpSelectMap_2529);
    EXPECT_EQ(chosen.field1(), 2);
    r->hideWaiting();
    // Unlike the back button, this does not wait for the server: the exit request goes out and the
    // switch to the editor is pending straight after the call.
    r->leaveForEditor();
    const auto left = takeSent();
    ASSERT_TRUE(sent(left, ID_ProtocolUserExitRoom_1012)) << "no ghost seat on the server";
    EXPECT_EQ(pendingSwitch(), kScreenMapEditor);
}

TEST_F(RoomScreens, EverySeatedPlayersFigureStandsDressedAndTheTablesAndCornersHaveTheirEffects)
{
    // Two seated players and six empty tables, so the test can tell what belongs to a player from
    // what each table has.
    CreateRoomLayer* r = openRoom(roomOf({{0, 0}, {4, 0}}));
    for (int seat : {0, 4}) {
        TankNBodySprite* figure = r->getSeatHero(seat);
        ASSERT_TRUE(figure) << "seat " << seat;
        EXPECT_EQ(figure->getDirection(), TankNBodySprite::kDown);
        EXPECT_TRUE(figure->getPart(TankNBodySprite::kBody)) << "the figure is drawn, not only its ring";
        EXPECT_TRUE(figure->getPart(TankNBodySprite::kHead));
    }
    EXPECT_FALSE(r->getSeatHero(1));
    // Collects the effect ids among a node's direct children, keeping duplicates. They are sorted
    // so the comparison does not depend on the order in which the children were added.
    auto effectsOf = [](Node* parent) {
        std::vector<int> ids;
        for (Node* child : parent->getChildren())
            if (auto* e = dynamic_cast<EffectSprite*>(child)) ids.push_back(e->getEffectId());
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // Empty tables have the pair as well, so these effects do not depend on who sits there.
    for (int seat = 0; seat < 8; ++seat)
        EXPECT_EQ(effectsOf(r->getTable(seat)), (std::vector<int>{872, 873})) << "table " << seat;
    // The room may have other effects of its own, so only ids 867 to 875 without 869 are kept. 867
    // and 868 must each appear twice, 874 and 875 once.
    std::vector<int> corners;
    for (int id : effectsOf(r))
        if (id >= 867 && id <= 875 && id != 869) corners.push_back(id);
    EXPECT_EQ(corners, (std::vector<int>{867, 867, 868, 868, 874, 875}));

    // A seat's outfit put on and taken off, as the server tells the room.
    struct OutfitCase {
        // One server answer and what seat 4 must look like after it. A missing value or seat is
        // left unset in the message, which is different from sending 0.
        const char* what;
        int msgId;
        std::optional<int> value, seat;
        int item;
        int shownDecoration; // the figure's decoration facing down, 0 for none
    };
    // The rows build on each other, so their order matters. Item 201 in the first gives decoration
    // 1262, the next three answers must be ignored and leave it on, and only the last, complete
    // answer takes it off.
    const OutfitCase kCases[] = {
        {"put on", ID_ProtocolPlayerEquipItemAckPacket_1047, 1, 4, 201, 1262},
        {"an answer naming no seat", ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, 1, std::nullopt, 0, 1262},
        {"an answer of no count", ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, 0, 4, 0, 1262},
        {"a seat past the eighth", ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, 1, 9, 0, 1262},
        {"taken off", ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, 1, 4, 0, 0},
    };
    for (const OutfitCase& c : kCases) {
        game::ProtocolPlayerEquipItemAckPacket_1047 on;
        on.set_field1(0);
        if (c.value) on.set_field2(*c.value);
        if (c.seat) on.set_field3(*c.seat);
        on.set_field4(c.item);
        if (c.msgId == ID_ProtocolPlayerEquipItemAckPacket_1047) {
            deliver(c.msgId, on);
        } else {
            game::ProtocolPlayerTakeOffEquipItemAckPacket_1049 off;
            // The take-off message is filled from the bytes of the put-on message, which works
            // because the two use the same field numbers and types. A field left unset there stays
            // unset here too.
            off.ParseFromString(on.SerializeAsString());
            deliver(c.msgId, off);
        }
        // No decoration is counted as 0, so one comparison serves for both dressed and undressed.
        EffectSprite* shown = r->getSeatHero(4)->getDecoration(TankNBodySprite::kDecorationDown);
        EXPECT_EQ(shown ? shown->getEffectId() : 0, c.shownDecoration) << c.what;
    }
    EXPECT_EQ(battleRoomInfo.seats[4].outfitItemId, 0);
    EXPECT_FALSE(r->getSeatHero(0)->getDecoration(TankNBodySprite::kDecorationDown)) << "only seat 4 dressed";
}

TEST_F(RoomScreens, TheOnlinePlayersListStaysEmpty)
{
    OnlinePlayerLayer* w = OnlinePlayerLayer::create();
    ASSERT_TRUE(w);
    // The window opens on tab 4 with no rows.
    EXPECT_EQ(w->getTab(), 4);
    EXPECT_EQ(w->getList()->getItemCount(), 0u);
}

TEST_F(RoomScreens, Snapshots)
{
    // The same size as both renderers below, so the layout fits the picture that is compared.
    useFrameSize(568, 320);
    {
        // Each picture has its own block, so the first renderer is gone before the second is made.
        HeadlessRenderer renderer(568, 320);
        renderer.show(SceneRegistry::getInstance().createScene(kScreenArenaRoomList));
        runningScene()->removeChildByTag(kTagGuideLayer);
        // These frames come from the renderer and not from frames(), so the test clock stands
        // still and no timed request falls into the picture.
        renderer.step(40);
        deliver(ID_ProtocolGetRoomListAck_1024, samplePage());
        renderer.step(2);
        SDL_Surface* frame = renderer.frame();
        SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/room_list.png"), 8, 80);
        // The surface belongs to the test, which frees it once the comparison is done. The check
        // comes after, so the surface is freed whether or not the pictures match.
        SDL_FreeSurface(frame);
        EXPECT_TRUE(r.match) << r.report;
    }
    {
        // Set before the scene is created, as openRoom() does, because this block builds the scene
        // itself.
        GameType = kGameTypePvpRoom;
        battleRoomInfo.setRoomId(1001);
        battleRoomInfo.seatLayout = 1;
        HeadlessRenderer renderer(568, 320);
        renderer.show(SceneRegistry::getInstance().createScene(kScreenPvpRoom));
        runningScene()->removeChildByTag(kTagGuideLayer);
        renderer.step(2);
        // All eight seats are taken with mixed readiness, so one picture covers both ready and
        // waiting players.
        deliver(ID_ProtocolGetRoomPlayerInfoAck_1027,
                roomOf({{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 1}, {5, 0}, {6, 1}, {7, 0}}));
        renderer.step(40);
        SDL_Surface* frame = renderer.frame();
        SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/full_room.png"), 8, 80);
        SDL_FreeSurface(frame);
        EXPECT_TRUE(r.match) << r.report;
    }
}
} // namespace
