// The friend window over the town: the friend slots through the masked sync, the backpack grid
// by tab, and what delete, give and challenge send for the friend and item shown picked.
#include <gtest/gtest.h>

#include "SocialTestKit.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/ScreenFanOut.h"
#include "social/AddNewFriendLayer.h"
#include "tables/GameSwitches.h"

namespace game = com::Qandorix::protocol::game;

namespace {

// The tests put friends and products into the shared playerInfo, by sync packets or directly, then
// open the friend window, pick rows, press buttons and read back the requests sent. Rows in both
// lists carry a slot number as their item id, while the requests about friends carry the player id
// found in that slot. The server's answers are delivered by hand, so a waiting box stays until a
// test answers or hides it. Each test also runs with the challenge switch on, unless it turns it
// off before opening the window.
class FriendWindowTest : public SocialTest {
protected:
    void SetUp() override
    {
        SocialTest::SetUp();
        // The switch is a global that outlives the test, so its value is kept here and put back in
        // TearDown, before the base class takes down the rest.
        keptChallenge = challengeEnabled;
        challengeEnabled = 1;
    }
    void TearDown() override
    {
        challengeEnabled = keptChallenge;
        SocialTest::TearDown();
    }
    FriendLayer* openFriends() { return openWindow<FriendLayer>(kScreenFriends); }
    // Writes straight into the player's pack with no packet involved. The tests call it before
    // they open the window, so the grid is built with the products already there.
    static void putProduct(int slot, int id, int kind, int count, int equipped = 0)
    {
        _PlayerProductInfo p;
        p.productId = id;
        p.kind = kind;
        p.count = count;
        p.equipped = equipped;
        playerInfo.storeProduct(slot, p);
    }
    // Gives the pack slots in grid order, not the product ids, so two entries of the same product
    // can still be told apart.
    static std::vector<int> gridSlots(FriendLayer* window)
    {
        std::vector<int> slots;
        for (size_t i = 0; i < window->getItemGrid()->getItemCount(); ++i)
            slots.push_back(window->getItemGrid()->getItem(i)->itemId);
        return slots;
    }
    unsigned char keptChallenge = 0;
};

TEST_F(FriendWindowTest, TheFriendSyncFillsTheSlotsItNamesAndTheListShowsTheUsedOnes)
{
    // Slots 0, 2 and 33 (the second mask word); slot 1 stays empty.
    const std::string longName = "一二三四五六七八九十"; // 30 bytes
    giveFriends({{0, 7001, "Ann", 1}, {2, 7002, longName, 0}, {33, 7033, "Zed", 1}});
    EXPECT_EQ(playerInfo.friends[0].playerId, 7001);
    EXPECT_EQ(playerInfo.friends[1].playerId, 0);
    EXPECT_EQ(playerInfo.friends[33].getName(), "Zed");
    EXPECT_TRUE(playerInfo.isFriendUsed(33));
    // Ten characters of 3 bytes are cut to 24 / 3 = 8.
    EXPECT_EQ(playerInfo.friends[2].getName(), "一二三四五六七八") << "24 bytes, whole characters";

    // A record with id 0 clears its slot (the server's delete); a refused sync changes nothing.
    giveFriends({{0, 0, "", 0}});
    EXPECT_EQ(playerInfo.friends[0].playerId, 0);
    game::ProtocolPlayerFriendDataSyncPacket_1054 refused;
    // A result other than 0 makes this sync a refused one. The mask 1 has only bit 0 set, so the
    // record below aims at slot 0, just cleared, and would show up there if it were applied.
    refused.set_field1(2);
    refused.add_field2(1);
    auto* e = refused.add_field3();
    e->set_field1(9);
    e->set_field2(0);
    e->set_field3(0);
    e->set_field4(0);
    e->set_field5(0);
    e->set_field6("X");
    deliver(ID_ProtocolPlayerFriendDataSyncPacket_1054, refused);
    EXPECT_EQ(playerInfo.friends[0].playerId, 0);

    FriendLayer* window = openFriends();
    ASSERT_NE(window, nullptr);
    // The pointer is taken once and used again after the next sync, so a rebuild has to refill
    // this list and not replace it.
    CellListCtronller* list = window->getFriendList();
    ASSERT_EQ(list->getItemCount(), 2u) << "only used slots";
    EXPECT_EQ(list->getItem(0)->itemId, 2);
    EXPECT_EQ(list->getItem(1)->itemId, 33);

    // A sync while the window is open rebuilds its list.
    giveFriends({{1, 7011, "Bea", 1}});
    // Rows keep slot order: the new friend in slot 1 goes in front of 2 and 33, and the later rows
    // move down by one. A row number is therefore good only until the next sync.
    ASSERT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(list->getItem(0)->itemId, 1);
}

TEST_F(FriendWindowTest, TheGridListsTheTabsEntriesUntilARowIsMissing)
{
    putProduct(0, 1, 1, 1);             // weapon
    putProduct(1, 2, 1, 1, /*worn*/ 1); // worn: never listed
    putProduct(2, 101, 3, 4);           // item
    putProduct(3, 400, 3, 1);           // an item row of kind 4: the dress tab's
    putProduct(4, 400, 4, 1);           // outfit
    putProduct(5, 9999, 1, 1);          // a weapon the table lacks: the listing ends
    putProduct(6, 3, 1, 1);             // not shown
    FriendLayer* window = openFriends();
    ASSERT_NE(window, nullptr);
    // Slot 3 is on no tab: its stored kind 3 keeps it off the dress tab, and its table row of kind
    // 4 keeps it off the item tab. Slot 6 is a weapon like slot 0, but the walk has ended at slot
    // 5 before reaching it. Nothing was stored for the skill tab, so it must come up empty.
    const struct {
        int tab;
        std::vector<int> slots;
    } tabs[] = {{FriendLayer::kTabWeapon, {0}},
                {FriendLayer::kTabItem, {2}},
                {FriendLayer::kTabDress, {4}},
                {FriendLayer::kTabSkill, {}}};
    for (const auto& t : tabs) {
        press(window, t.tab);
        EXPECT_EQ(window->getShownTab(), t.tab);
        EXPECT_EQ(gridSlots(window), t.slots) << "tab " << t.tab;
    }
}

TEST_F(FriendWindowTest, ButtonsActOnlyOnTheFriendAndItemShownPicked)
{
    giveFriends({{0, 7001, "Ann", 1}, {1, 7002, "Bob", 0}});
    putProduct(0, 1, 1, 1);
    putProduct(1, 3, 1, 1);
    FriendLayer* window = openFriends();
    ASSERT_NE(window, nullptr);
    takeSent();

    // Nothing picked: no request, no waiting box, and the player is told what to pick.
    struct Unpicked {
        int action;
        const char* key;
    };
    // With neither picked, give asks for the item, not the friend: the item is the first thing it
    // checks. Each box is closed before the next press, so the text read belongs to that press.
    for (const Unpicked& u : {Unpicked{FriendLayer::kActionDelete, "FriendPickFirst"},
                              Unpicked{FriendLayer::kActionGive, "FriendGiftPickItem"},
                              Unpicked{FriendLayer::kActionChallenge, "FriendPickFirst"}}) {
        press(window, u.action);
        EXPECT_EQ(overlay()->getMessageText(), getLocalizedText(u.key)) << u.action;
        overlay()->closeMessageDialog();
        HeadlessDirector::step(30);
    }
    EXPECT_TRUE(takeSent().empty());
    EXPECT_EQ(overlay()->getWaitingBox(), nullptr);

    // A friend but no item: give sends nothing and asks for the item.
    pickRow(window->getFriendList(), 1);
    press(window, FriendLayer::kActionGive);
    EXPECT_TRUE(sentWithId(ID_ProtocolPlayerFriendGiftPacket_1055).empty());
    EXPECT_EQ(overlay()->getMessageText(), getLocalizedText("FriendGiftPickItem"));
    overlay()->closeMessageDialog();
    HeadlessDirector::step(30);

    // The item picked opens its card; give sends that slot to that friend.
    pickRow(window->getItemGrid(), 1);
    // The card is looked for one frame after the pick.
    HeadlessDirector::step(1);
    EXPECT_NE(window->getItemDetail(), nullptr);
    // Closing the card must not undo the pick, since give is pressed straight after and has to
    // send slot 1.
    window->closeItemDetail();
    press(window, FriendLayer::kActionGive);
    auto gifts = sentWithId(ID_ProtocolPlayerFriendGiftPacket_1055);
    ASSERT_EQ(gifts.size(), 1u);
    game::ProtocolPlayerFriendGiftPacket_1055 gift;
    ASSERT_TRUE(ProtocolCodec::Parse(gifts[0].body, &gift));
    EXPECT_EQ(gift.field1(), 1);
    EXPECT_EQ(gift.field2(), 7002);
    // The waiting box comes up with the request and stays until the answer below is delivered.
    EXPECT_NE(overlay()->getWaitingBox(), nullptr);

    // The answer: the box goes, the grid is built again.
    game::ProtocolPlayerFriendGiftPacketAck_1056 ack;
    ack.set_field1(0);
    deliver(ID_ProtocolPlayerFriendGiftPacketAck_1056, ack);
    EXPECT_EQ(overlay()->getWaitingBox(), nullptr);
    EXPECT_EQ(overlay()->getMessageText(), getLocalizedText("SuccessfulOperation"));
    overlay()->closeMessageDialog();
    HeadlessDirector::step(30);

    // A friend sync rebuilds the list and forgets the picked row: delete acts on nobody rather
    // than on whoever now sits in that row.
    pickRow(window->getFriendList(), 0);
    giveFriends({{0, 0, "", 0}, {5, 7005, "Cy", 1}});
    takeSent();
    press(window, FriendLayer::kActionDelete);
    EXPECT_TRUE(sentWithId(ID_ProtocolDeleteFriendRequest_1118).empty());
    // The press with nobody picked put up a message; it has to go before the list is used again.
    overlay()->closeMessageDialog();
    HeadlessDirector::step(30);

    // Row 1 is now slot 5, so both the delete and the challenge below must name 7005.
    pickRow(window->getFriendList(), 1);
    press(window, FriendLayer::kActionDelete);
    auto deletes = sentWithId(ID_ProtocolDeleteFriendRequest_1118);
    ASSERT_EQ(deletes.size(), 1u);
    game::ProtocolDeleteFriendRequest_1118 del;
    ASSERT_TRUE(ProtocolCodec::Parse(deletes[0].body, &del));
    EXPECT_EQ(del.field1(), 7005);
    // No answer to the delete is delivered, so its waiting box is taken down by hand. Otherwise
    // the last check could not tell the challenge's box from this one.
    hideWaitingOnAllScreens();

    // No sync has come since the delete, so Cy is still in the list and still picked.
    press(window, FriendLayer::kActionChallenge);
    auto challenges = sentWithId(ID_ProtocolPlayerChallengePacketReq_5013);
    ASSERT_EQ(challenges.size(), 1u);
    game::ProtocolPlayerChallengePacketReq_5013 req;
    ASSERT_TRUE(ProtocolCodec::Parse(challenges[0].body, &req));
    EXPECT_EQ(req.field1(), playerInfo.playerId);
    EXPECT_EQ(req.field2(), 7005);
    EXPECT_NE(overlay()->getWaitingBox(), nullptr) << "the wait for the friend's answer";
}

TEST_F(FriendWindowTest, TheChallengeButtonNeedsTheSwitchAndTheAddDialogSendsANamedRequest)
{
    // Turned off before the window opens, because the check is that the button is missing
    // altogether, not that it refuses a press.
    challengeEnabled = 0;
    FriendLayer* window = openFriends();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getButton(FriendLayer::kActionChallenge), nullptr);

    press(window, FriendLayer::kActionAddFriend);
    AddNewFriendLayer* dialog = window->getAddFriendDialog();
    ASSERT_NE(dialog, nullptr);
    // Clears the record first, so that the empty check after the tap speaks for the tap alone.
    takeSent();
    tapAt(centreOf(dialog->getButton(AddNewFriendLayer::kActionYes)));
    EXPECT_TRUE(takeSent().empty()) << "an empty name sends nothing";
    dialog->getNameField()->setText("Bob");
    tapAt(centreOf(dialog->getButton(AddNewFriendLayer::kActionYes)));
    auto adds = sentWithId(ID_ProtocolPlayerAddFriendByNamePacket_5012);
    ASSERT_EQ(adds.size(), 1u);
    game::ProtocolPlayerAddFriendByNamePacket_5012 add;
    ASSERT_TRUE(ProtocolCodec::Parse(adds[0].body, &add));
    EXPECT_EQ(add.field1(), "Bob");
    EXPECT_NE(window->getAddFriendDialog(), nullptr) << "the dialog stays open";
    EXPECT_STRNE(dialog->getNameField()->getPlaceHolder(), "") << "the empty field says what to type";
    // A refusal keeps the name to mend; the friend added empties the field for the next one.
    for (int result : {7, 0}) {
        game::ProtocolAddNewFriendRequestAck_1113 answer;
        answer.set_field1(result);
        deliver(ID_ProtocolAddNewFriendRequestAck_1113, answer);
        EXPECT_STREQ(dialog->getNameField()->getText(), result == 0 ? "" : "Bob") << result;
        overlay()->closeMessageDialog();
        HeadlessDirector::step(30);
    }
    EXPECT_NE(window->getAddFriendDialog(), nullptr);
    tapAt(centreOf(dialog->getButton(AddNewFriendLayer::kActionNo)));
    // The dialog is checked a frame after the tap on No.
    HeadlessDirector::step(1);
    EXPECT_EQ(window->getAddFriendDialog(), nullptr);
}

TEST_F(FriendWindowTest, TheAnswersShowTheirTexts)
{
    // Only the town is open, not the friend window, so the answers have to find their way to the
    // overlay's message box without it.
    openTown();
    struct Answer {
        int id;
        int result;
        std::string text;
    };
    // An add answered with 7 has a text of its own, while a delete answered with 7 gets the
    // general text with the number appended, "(ID:7)".
    const Answer answers[] = {
        {ID_ProtocolAddNewFriendRequestAck_1113, 0, getLocalizedText("SuccessfulOperation")},
        {ID_ProtocolAddNewFriendRequestAck_1113, 7, getLocalizedText("HasBeenAdded")},
        {ID_ProtocolDeleteFriendRequestAck_1119, 0, getLocalizedText("DeleteSuccessfully")},
        {ID_ProtocolDeleteFriendRequestAck_1119, 7, getLocalizedText("Wrong") + "(ID:7)"},
        {ID_ProtocolPlayerFriendGiftPacketAck_1056, 3, getLocalizedText("OperationFailed")},
    };
    // Each id needs its own message type to be packed. The last branch takes every id not named
    // above it, so a new kind of answer in the table needs a branch too.
    for (const Answer& a : answers) {
        if (a.id == ID_ProtocolAddNewFriendRequestAck_1113) {
            game::ProtocolAddNewFriendRequestAck_1113 m;
            m.set_field1(a.result);
            deliver(a.id, m);
        } else if (a.id == ID_ProtocolDeleteFriendRequestAck_1119) {
            game::ProtocolDeleteFriendRequestAck_1119 m;
            m.set_field1(a.result);
            deliver(a.id, m);
        } else {
            game::ProtocolPlayerFriendGiftPacketAck_1056 m;
            m.set_field1(a.result);
            deliver(a.id, m);
        }
        EXPECT_EQ(overlay()->getMessageText(), a.text) << a.id << " " << a.result;
        overlay()->closeMessageDialog();
        HeadlessDirector::step(30);
    }
}
} // namespace
