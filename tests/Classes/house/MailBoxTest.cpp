// The mail box: the mail kinds and states as the box lists, describes and receives them, the gift
// icons, the receive and delete requests by the mail's own number, the replies (3102 read as its
// own class), the town's mail badge going only with the last mail, and the snapshot of an open mail.
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "HouseTestKit.h"
#include "ProtocolMessageId.h"
#include "house/MailContent.h"
#include "house/MailLayer.h"
#include "shell/CellListCtronller.h"
#include "tables/TablesManager.h"

// Checks the mail rules as plain functions of a mail record, then drives the mail window by taps,
// replies and slot syncs. The fixture stores three mails before any window opens, in slots 0, 3
// and 7 with the numbers 900, 903 and 907, so a mix-up of slot and number shows at once. The list
// and the detail view work with slots, while requests and replies name the mail's number. The slot
// sync changes the shared player record, from which both the list and the town's mail badge
// follow.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
// The last three values depend on the kind. For a friend's gift (1) they are the gift's table, its
// row and the count; for a system gift (2) giftId names the reward row and amount the gems. State
// 0 is an empty slot, 1 a mail that waits, 2 one already received.
_PlayerMailInfo mailOf(int id, int kind, int state, int giftKind = 0, int giftId = 0, int amount = 0)
{
    _PlayerMailInfo m;
    m.mailId = id;
    m.mailKind = kind;
    m.state = state;
    m.giftKind = giftKind;
    m.giftId = giftId;
    m.amount = amount;
    return m;
}

class MailBoxTest : public HouseTest {
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        // Gaps between the used slots make a list position differ from a slot: the mail in slot 3
        // is the second in the list.
        playerInfo.storeMail(0, mailOf(900, MailContent::kSystemGift, 1, 0, 1, 50));
        _PlayerMailInfo gift = mailOf(903, MailContent::kFriendGift, 1, 3, 101, 4);
        gift.setSender("Bo");
        playerInfo.storeMail(3, gift);
        // State 2 marks this message as received, so a test can touch a mail that may be deleted
        // but not received.
        _PlayerMailInfo note = mailOf(907, MailContent::kSystemMessage, 2);
        note.setBody("hello there");
        playerInfo.storeMail(7, note);
    }
    MailLayer* openMail() { return openOverTown<MailLayer>(kScreenMail); }
    static Node* cellOf(MailLayer* mail, int slot)
    {
        // The tag of a cell is its slot. Slot 0 is a real slot, so no tag is excluded; the loop
        // ends at the null item past the last row.
        for (size_t i = 0; _CellInfo* item = mail->getList()->getItem(i); ++i)
            if (item->node->getTag() == slot) return item->node;
        return nullptr;
    }
    // The request's mail number, or -1 when nothing or something else went out.
    template <class Request>
    int sentMailId(int msgId)
    {
        // takeSent empties the queue, so each call judges only the frames since the previous one.
        // Demanding exactly one makes a button that sends twice fail as well.
        const std::vector<SentFrame> sent = takeSent();
        if (sent.size() != 1 || sent[0].msgId != msgId) return -1;
        Request request;
        return ProtocolCodec::Parse(sent[0].body, &request) ? request.field1() : -1;
    }
    static bool mailBadge() { return town()->getPlate(kScreenMail)->getChildByTag(MainMenuLayer::kBadgeTag) != nullptr; }
    // Every mail slot emptied by the server's sync.
    static void emptyAllSlots()
    {
        game::ProtocolPlayerMailDataSyncPacket_1044 sync;
        sync.set_field1(0);
        // Field 2 holds the slot mask in 32-bit words. -1 sets all 32 bits for slots 0 to 31, and
        // (1 << 18) - 1 sets 18 bits for slots 32 to 49, together 50 slots.
        sync.add_field2(-1);
        sync.add_field2((1 << 18) - 1);
        // One entry for each set bit of the mask, so the count must stay at 50; an entry with
        // field 1 at 0 empties its slot.
        for (int i = 0; i < 50; ++i) sync.add_field3()->set_field1(0);
        deliver(ID_ProtocolPlayerMailDataSyncPacket_1044, sync);
    }
};
} // namespace

TEST(MailKinds, EachKindIsListedDescribedAndReceivedByItsState)
{
    // The expected outcome of four functions for one mail; shown and receivable are separate
    // because a received mail stays in the list.
    struct MailCase {
        _PlayerMailInfo mail;
        const char* label;
        const char* detail;
        bool shown, receivable;
    };
    // The amount is left at 0, yet the expected text says one weapon: the text for weapons has a
    // fixed count, while that for items uses the amount.
    _PlayerMailInfo weapon = mailOf(1, 1, 1, 1, 1);
    weapon.setSender("Kai");
    _PlayerMailInfo items = mailOf(2, 1, 2, 3, 101, 4);
    items.setSender("Bo");
    _PlayerMailInfo outfit = mailOf(3, 1, 1, 4, 101);
    outfit.setSender("Ana");
    // Gift kind 9 has no wording of its own, so the text ends after the words that all friend
    // gifts share.
    _PlayerMailInfo odd = mailOf(4, 1, 1, 9, 101);
    odd.setSender("Ed");
    _PlayerMailInfo note = mailOf(5, 3, 1);
    note.setBody("see you");
    // Label and text depend on the kind and gift fields, not on the state, so even the empty slot
    // in the last row gives them. Only the two state checks refuse it.
    const MailCase kCases[] = {
        {weapon, "好友赠送", "Kai赠送你游戏武器1个", true, true},
        {items, "好友赠送", "Bo赠送你游戏道具4个", true, false},  // state 2: received, kept
        {outfit, "好友赠送", "Ana赠送你游戏服饰1套", true, true},
        {odd, "好友赠送", "Ed赠送你游戏", true, true},
        {mailOf(6, 1, 1, 2, 3001), "好友赠送", "赠送你游戏技能1种", true, true},
        {mailOf(7, 2, 1, 0, 1, 50), "系统赠送", "系统赠送你50个宝石", true, true},
        {note, "系统消息", "see you", true, true},
        {mailOf(8, 5, 1), "", "", true, false},  // an unknown kind is listed but not received
        {mailOf(9, 2, 0), "系统赠送", "系统赠送你0个宝石", false, false}, // an empty slot
    };
    for (const MailCase& c : kCases) {
        EXPECT_EQ(MailContent::kindLabel(c.mail.mailKind), c.label) << c.mail.mailId;
        EXPECT_EQ(MailContent::detailText(c.mail), c.detail) << c.mail.mailId;
        EXPECT_EQ(MailContent::isShown(c.mail), c.shown) << c.mail.mailId;
        EXPECT_EQ(MailContent::canReceive(c.mail), c.receivable) << c.mail.mailId;
    }
}

TEST_F(MailBoxTest, AFullSystemGiftShowsEightIconsInTheirOrderAndMissingRowsShowNone)
{
    // A pointer to the loaded row, changed in place, so the direct call and the mail window below
    // both see the full reward.
    _award_data_info* award = tables().GetAwardDataInfo(1);
    ASSERT_TRUE(award);
    const int items[] = {101, 102, 103, 104, 105};
    // The counts run from 11 to 15 and differ from each other, so an icon in the wrong place also
    // shows a wrong count.
    for (int p = 0; p < 5; ++p) award->pairs[p] = {items[p], 11 + p};
    award->itemId = 301;
    award->weaponId = 1;
    award->skillId = 3001;
    // The order is the five item pairs, then the row's own item, the weapon and the skill, which
    // makes eight. The mail's giftId of 1 selects the row filled above.
    const std::vector<MailContent::Icon> icons = MailContent::giftIcons(mailOf(1, 2, 1, 0, 1, 50));
    ASSERT_EQ(icons.size(), 8u);
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(icons[p].image, tables().GetItemDataInfo(items[p])->iconImage);
        EXPECT_EQ(icons[p].count, 11 + p);
    }
    EXPECT_EQ(icons[5].image, tables().GetItemDataInfo(301)->iconImage);
    EXPECT_EQ(icons[6].image, tables().GetWeaponDataInfo(1)->iconImage);
    EXPECT_EQ(icons[7].image, tables().GetSkillDataInfo(3001)->iconImage);
    // The skill has no count in the row and is shown as one.
    EXPECT_EQ(icons[7].count, 1);

    MailLayer* mail = openMail();
    ASSERT_TRUE(mail);
    // Slot 0 holds a system gift with reward row 1, so the window has to draw the same eight
    // icons.
    mail->showMailDetail(0);
    ASSERT_EQ(mail->getIcons().size(), 8u);
    // Neighbouring icons stand 75 apart, which puts the eighth 525 to the right of the first.
    for (size_t i = 1; i < 8; ++i)
        EXPECT_FLOAT_EQ(mail->getIcons()[i]->getPositionX() - mail->getIcons()[i - 1]->getPositionX(), 75) << i;

    // A missing reward row, a missing item and a friend's item gift of no items: no icon.
    EXPECT_TRUE(MailContent::giftIcons(mailOf(1, 2, 1, 0, 777, 50)).empty());
    EXPECT_TRUE(MailContent::giftIcons(mailOf(1, 1, 1, 3, 99999, 2)).empty());
    EXPECT_TRUE(MailContent::giftIcons(mailOf(1, 1, 1, 3, 101, 0)).empty());
    EXPECT_TRUE(MailContent::giftIcons(mailOf(1, 3, 1, 3, 101, 2)).empty()) << "a message carries no gift";
}

TEST_F(MailBoxTest, TheListShowsTheUsedSlotsAndATouchedMailItsTextAndGift)
{
    MailLayer* mail = openMail();
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->getList()->getItemCount(), 3u);
    ASSERT_TRUE(cellOf(mail, 3));
    EXPECT_TRUE(cellOf(mail, 0) && cellOf(mail, 7));
    tapAt(centreOf(cellOf(mail, 3)));
    EXPECT_EQ(mail->getChosenSlot(), 3);
    EXPECT_EQ(mail->getDetailLabel()->getString(), "Bo赠送你游戏道具4个");
    ASSERT_EQ(mail->getIcons().size(), 1u);
    // The count label must stay the first child of the icon, since it is fetched by position and
    // then cast.
    auto* count = dynamic_cast<Label*>(mail->getIcons()[0]->getChildren().at(0));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->getString(), "X4");
    // Valid slots run from 0 to 49, so 50 is the first number past the end.
    mail->showMailDetail(50);
    EXPECT_EQ(mail->getChosenSlot(), 3) << "a slot past the record does nothing";
}

TEST_F(MailBoxTest, ReceiveAndDeleteNameTheMailByItsNumberAndOnlyWhatTheStateAllows)
{
    MailLayer* mail = openMail();
    ASSERT_TRUE(mail);
    ButtonSprite* receive = mail->getButton(MailLayer::kActionReceive);
    ButtonSprite* remove = mail->getButton(MailLayer::kActionDelete);
    // Clears the frames sent during opening; otherwise they would count against the two taps.
    takeSent();
    tapAt(centreOf(receive));
    tapAt(centreOf(remove));
    EXPECT_TRUE(takeSent().empty()) << "no mail chosen";

    tapAt(centreOf(cellOf(mail, 3)));
    // Slot 3 was touched, but the request must carry 903, the number of the mail in that slot.
    tapAt(centreOf(receive));
    EXPECT_EQ(sentMailId<game::ProtocolOpenMailPacket_3100>(ID_ProtocolOpenMailPacket_3100), 903);
    EXPECT_TRUE(overlay()->getWaitingBox());
    // No reply is delivered in this test, so the wait is ended by hand before the next taps.
    overlay()->hideWaiting();

    // A received mail (state 2) can be deleted but not received again.
    tapAt(centreOf(cellOf(mail, 7)));
    tapAt(centreOf(receive));
    EXPECT_TRUE(takeSent().empty());
    tapAt(centreOf(remove));
    EXPECT_EQ(sentMailId<game::ProtocolDeleteMailPacket_3102>(ID_ProtocolDeleteMailPacket_3102), 907);
}

TEST_F(MailBoxTest, RepliesRefreshTheBoxOrShowTheFailureWithItsCode)
{
    MailLayer* mail = openMail();
    ASSERT_TRUE(mail);
    tapAt(centreOf(cellOf(mail, 3)));
    ASSERT_EQ(mail->getIcons().size(), 1u);
    overlay()->showWaiting();
    // Field 1 is the result and field 2 the number of the mail. The reply is delivered without a
    // request, so the refresh depends on the reply alone.
    game::ProtocolOpenMailPacketAck_3101 opened;
    opened.set_field1(0);
    opened.set_field2(903);
    deliver(ID_ProtocolOpenMailPacketAck_3101, opened);
    EXPECT_FALSE(overlay()->getWaitingBox());
    EXPECT_EQ(mail->getDetailLabel()->getString(), "") << "the list was built again";
    EXPECT_EQ(mail->getIcons().size(), 1u) << "the last icons stay until another mail is shown";
    // With no mail chosen, neither Receive nor Delete sends anything until a cell is touched
    // again.
    EXPECT_EQ(mail->getChosenSlot(), -1);

    // The message and the result code that must appear in its failure text.
    struct FailureCase {
        int msgId;
        int result;
    };
    for (const FailureCase& c : {FailureCase{ID_ProtocolDeleteMailPacket_3102, 7},
                                 FailureCase{ID_ProtocolDeleteMailPacketAck_3103, 7},
                                 FailureCase{ID_ProtocolOpenMailPacketAck_3101, 2}}) {
        // Opening the town again for each message keeps the text of the previous round from being
        // read as the new one.
        openTown();
        _NetPacketInfo record;
        record.msgId = c.msgId;
        // 3102 as its own class carries one field; the replies two.
        game::ProtocolDeleteMailPacketAck_3103 ack;
        ack.set_field1(c.result);
        ack.set_field2(1);
        game::ProtocolDeleteMailPacket_3102 echo;
        echo.set_field1(c.result);
        // The body has to be written with the class that the client reads for this id. Both
        // messages are filled above, and the id picks the one that is serialized.
        ASSERT_TRUE(c.msgId == ID_ProtocolDeleteMailPacket_3102 ? ProtocolCodec::Serialize(echo, &record.body)
                                                                  : ProtocolCodec::Serialize(ack, &record.body));
        gameDispatchTable().dispatch(record);
        // The code is put into the text, so result 7 reads 操作失败(ID:7).
        EXPECT_EQ(shownText(), "操作失败(ID:" + std::to_string(c.result) + ")") << c.msgId;
    }
}

TEST_F(MailBoxTest, TheTownsMailBadgeGoesOnlyWithTheLastMail)
{
    MailLayer* mail = openMail();
    ASSERT_TRUE(mail);
    ASSERT_TRUE(mailBadge());
    // One mail deleted: the sync empties its slot, the box shows two, the badge stays.
    game::ProtocolPlayerMailDataSyncPacket_1044 sync;
    sync.set_field1(0);
    // The mask is 8, bit 3 alone, so the single entry that follows belongs to slot 3.
    sync.add_field2(1 << 3);
    sync.add_field3()->set_field1(0);
    deliver(ID_ProtocolPlayerMailDataSyncPacket_1044, sync);
    EXPECT_EQ(mail->getList()->getItemCount(), 2u);
    EXPECT_TRUE(mailBadge());
    // Building the list again must not take the badge either, since slots 0 and 7 still hold mail.
    mail->refreshMailList();
    EXPECT_TRUE(mailBadge());

    emptyAllSlots();
    // The sync alone brings the list up to date; the test does not ask for a refresh here.
    EXPECT_EQ(mail->getList()->getItemCount(), 0u);
    EXPECT_FALSE(mailBadge());
}

TEST_F(MailBoxTest, TheMailBoxAsAScreenOfItsOwn)
{
    // Opened as the running screen, without the overlay, so a sync that reached only overlay
    // windows would leave the three mails listed.
    open(kScreenMail);
    MailLayer* mail = screenByTag<MailLayer>(kScreenMail);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->getList()->getItemCount(), 3u);
    emptyAllSlots();
    EXPECT_EQ(mail->getList()->getItemCount(), 0u) << "the sync reaches the box as a screen too";
}

TEST_F(MailBoxTest, Snapshot)
{
    useFrameSize(568, 320);
    HeadlessRenderer renderer(568, 320);
    renderer.show(SceneRegistry::getInstance().createScene(kScreenTown));
    overlay()->openFeature(kScreenMail);
    auto* mail = dynamic_cast<MailLayer*>(overlay()->getFeatureWindow(kScreenMail));
    ASSERT_TRUE(mail);
    // Slot 0 holds the system gift, so the picture contains the detail text and the reward icons.
    mail->showMailDetail(0);
    // The steps let the window's pop-in end before the frame is taken.
    renderer.step(40);
    SDL_Surface* frame = renderer.frame();
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/mail_open.png"), 8, 80);
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
