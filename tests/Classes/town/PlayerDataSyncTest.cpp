// The player record's syncs and the item and hero replies through the game's dispatch table:
// masks and values into the record's slots within its bounds, fixed-width copies, and what the
// town shows afterwards.
#include <gtest/gtest.h>

#include <cstring>

#include "Game.pb.h"
#include "ProtocolMessageId.h"
#include "TownTestKit.h"
#include "shell/MessageDialogLayer.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
// Builds sync packets and hands them to deliver. In the syncs with masks, field2 holds 32-bit
// words in which bit b of word w stands for slot w * 32 + b, and field3 holds the data for the set
// bits in ascending order. The n-th entry therefore belongs to the n-th set bit, not to slot n.
class PlayerDataSyncTest : public TownTest {
protected:
    // Masks and values are passed separately so that a test can send fewer values than set bits,
    // or bits beyond the record.
    static game::ProtocolPlayerBaseAttrSyncPacket_1043 values(std::vector<int32_t> masks, std::vector<int32_t> v)
    {
        game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
        sync.set_field1(0);
        for (int32_t m : masks) sync.add_field2(m);
        for (int32_t x : v) sync.add_field3(x);
        return sync;
    }
    // The ids run from 500 upwards, one per entry, so a test can tell which entry landed in a
    // slot. The count need not match the number of set bits.
    static game::ProtocolPlayerProductDataSyncPacket_1045 goods(int result, std::vector<int32_t> masks, int count)
    {
        game::ProtocolPlayerProductDataSyncPacket_1045 sync;
        sync.set_field1(result);
        for (int32_t m : masks) sync.add_field2(m);
        for (int i = 0; i < count; ++i) {
            game::ProtocolPlayerProductDataInfo* e = sync.add_field3();
            e->set_field1(500 + i);
            e->set_field2(3);
            e->set_field3(i + 1);
            e->set_field4(0);
            e->set_field5(0);
            e->set_field6(0);
            e->set_field7(7);
        }
        return sync;
    }
    // Gives an empty string both without a town overlay and without an open box, so a comparison
    // with an expected text fails in either case and nothing null is followed.
    static std::string shownText()
    {
        MessageDialogLayer* box = overlay() ? overlay()->getMessageBox() : nullptr;
        return box ? box->getMessage() : std::string();
    }
};
} // namespace

TEST_F(PlayerDataSyncTest, ValueSyncFillsOnlyTheRecordsFiftyOneValues)
{
    struct ValueCase {
        const char* what;
        std::vector<int32_t> masks, values;
        std::vector<std::pair<int, int32_t>> expected; // value index, value; every other stays -1
    };
    // A mask of -1 sets all 32 bits of word 1, which stand for values 32 to 63, but the record
    // ends at 50. Only the first 19 of the 32 numbers sent may land, the last being 1018 in value
    // 50.
    std::vector<std::pair<int, int32_t>> word1;
    for (int i = 32; i <= 50; ++i) word1.emplace_back(i, 1000 + i - 32);
    std::vector<int32_t> many;
    for (int i = 0; i < 32; ++i) many.push_back(1000 + i);
    // In the third case bits 0, 2 and 4 are set but only two values come: 5 goes to value 0, 6 to
    // value 2, and value 4 is left alone. In the last case bit 0 of word 2 would be value 64.
    const ValueCase kCases[] = {
        {"bit 0 of word 1 is value 32", {0, 0x1}, {7}, {{32, 7}}},
        {"a full word 1 stops at value 50", {0, -1}, many, word1},
        {"three bits, two values", {0x1 | 0x4 | 0x10}, {5, 6}, {{0, 5}, {2, 6}}},
        {"a word past the record", {0, 0, 0x1}, {9}, {}},
    };
    for (const ValueCase& c : kCases) {
        // Filled with -1, which no case sends as a value, so a write to a wrong place shows up; a
        // stray 0 would not stand out in a zeroed record.
        std::fill(std::begin(playerInfo.values), std::end(playerInfo.values), -1);
        deliver(ID_ProtocolPlayerBaseAttrSyncPacket_1043, values(c.masks, c.values));
        for (int i = 0; i < _PlayerInfo::kValueCount; ++i) {
            int32_t want = -1;
            for (const auto& e : c.expected)
                if (e.first == i) want = e.second;
            EXPECT_EQ(playerInfo.values[i], want) << c.what << ", value " << i;
        }
    }
}

TEST_F(PlayerDataSyncTest, ValueSyncRefreshesThePanelInTheTown)
{
    openTown();
    // The order in which the bits are written here does not matter. Bit 1 is the lower one and
    // takes the 2 for the badge, bit 5 takes the 99 for the label.
    deliver(ID_ProtocolPlayerBaseAttrSyncPacket_1043, values({1 << 5 | 1 << 1}, {2, 99}));
    EXPECT_EQ(overlay()->getValueLabel5()->getString(), "99");
    EXPECT_NE(overlay()->getVipBadge()->getTexture()->getPath().find("vip2"), std::string::npos);
}

TEST_F(PlayerDataSyncTest, GoodsSyncStaysInsideTheBackpackAndTheRecord)
{
    // Switched on before the first sync, because the last check of the test searches the log for
    // the refused result.
    log.captureDebugLines();
    struct GoodsCase {
        const char* what;
        int backpack, capacity;
        std::vector<int32_t> masks;
        int entries;
        std::vector<int> filled; // slots that hold goods afterwards
    };
    // In the third case words 3 and 4 ask for slots 96 to 159, yet only 96 to 99 exist, whatever
    // the size and capacity claim. In the fourth, slot 2 lies beyond the capacity of 2: its entry
    // is used up but not kept.
    const GoodsCase kCases[] = {
        {"slots in order", 40, 100, {0x5}, 2, {0, 2}},
        {"a slot at the backpack's size stops the word", 3, 100, {0xF}, 4, {0, 1, 2}},
        {"a hostile backpack size never passes slot 99", 1000, 500, {0, 0, 0, -1, -1}, 64, {96, 97, 98, 99}},
        {"the capacity bounds the store, the value is still taken", 40, 2, {0x7}, 3, {0, 1}},
        {"no entries", 40, 100, {0x3}, 0, {}},
    };
    for (const GoodsCase& c : kCases) {
        // The reset comes first to drop the goods of the case before; size and capacity are set
        // after it so that they hold for this delivery.
        playerInfo.reset();
        playerInfo.values[_PlayerInfo::kValueBackpackSize] = c.backpack;
        playerInfo.productCapacity = c.capacity;
        deliver(ID_ProtocolPlayerProductDataSyncPacket_1045, goods(0, c.masks, c.entries));
        std::vector<int> filled;
        for (int s = 0; s < _PlayerInfo::kProductSlots; ++s)
            if (playerInfo.isProductUsed(s)) filled.push_back(s);
        EXPECT_EQ(filled, c.filled) << c.what;
    }
    playerInfo.reset();
    playerInfo.values[_PlayerInfo::kValueBackpackSize] = 40;
    // Mask 0x2 is slot 1, so the first entry, id 500, lands there and not in slot 0.
    deliver(ID_ProtocolPlayerProductDataSyncPacket_1045, goods(0, {0x2}, 1));
    EXPECT_EQ(playerInfo.products[1].productId, 500);
    EXPECT_EQ(playerInfo.products[1].value7, 7);
    deliver(ID_ProtocolPlayerProductDataSyncPacket_1045, goods(1, {0x1}, 1));
    EXPECT_FALSE(playerInfo.isProductUsed(0)) << "a sync with a result other than 0 changes nothing";
    EXPECT_TRUE(log.contains("nIndex:1"));
}

TEST_F(PlayerDataSyncTest, MailSyncCutsTheTextsToTheirWidthsAndBadgesTheMailbox)
{
    MainMenuLayer* t = openTown();
    playerInfo.mails[3].setBody("an old body that must not survive");
    game::ProtocolPlayerMailDataSyncPacket_1044 sync;
    sync.set_field1(0);
    // Bit 3 of word 0 is mail slot 3, the one that was given an old body above.
    sync.add_field2(1 << 3);
    sync.add_field2(0); // bits without entries past the end of what came
    game::ProtocolPlayerMailDataInfo* e = sync.add_field3();
    e->set_field1(77);
    // Longer than the field: only the first 16 of the 40 letters may be kept, and likewise 16 of
    // the 100 in the sender below.
    e->set_field2(std::string(40, 'T'));
    e->set_field7(1);
    e->set_field9(std::string(100, 'S'));
    deliver(ID_ProtocolPlayerMailDataSyncPacket_1044, sync);
    const _PlayerMailInfo& mail = playerInfo.mails[3];
    EXPECT_EQ(mail.mailId, 77);
    EXPECT_EQ(mail.getTitle(), std::string(16, 'T'));
    EXPECT_EQ(mail.getSender(), std::string(16, 'S'));
    EXPECT_EQ(mail.getBody(), "") << "the slot is emptied before the copies";
    EXPECT_TRUE(playerInfo.isMailUsed(3));
    // The town was opened before the sync, so the badge must appear on the plate that is already
    // on screen.
    EXPECT_NE(t->getPlate(kScreenMail)->getChildByTag(MainMenuLayer::kBadgeTag), nullptr);

    // Only the masks are cleared. The entry in field3 remains, so there is still data that slot 62
    // could wrongly take.
    sync.clear_field2();
    sync.add_field2(0);
    sync.add_field2(1 << 30); // slot 62: past the fifty mail slots
    deliver(ID_ProtocolPlayerMailDataSyncPacket_1044, sync);
    EXPECT_FALSE(playerInfo.isMailUsed(62));
}

TEST_F(PlayerDataSyncTest, HeroDataIsBoundedAndARecruitTakesTheFirstFreeEntry)
{
    game::ProtocolPlayerHeroDataSyncPacket_1077 heroes;
    std::string bytes;
    // Heroes travel as raw bytes, four to a number with the lowest first, so 01 00 00 00 is 1. The
    // length is given because the literal contains zero bytes.
    for (int i = 0; i < 30; ++i) bytes += std::string("\x01\x00\x00\x00", 4);
    heroes.set_field1(bytes);
    deliver(ID_ProtocolPlayerHeroDataSyncPacket_1077, heroes);
    // Thirty entries are sent to fill every slot, which leaves no free one for the recruit below.
    for (int i = 0; i < _PlayerInfo::kHeroSlots; ++i) EXPECT_EQ(playerInfo.heroData[i], 1);

    openTown();
    game::ProtocolHeroRecruitAck_2005 recruit;
    // The server says yes with 0, but the client has nowhere to put hero 3 and must report a
    // failure itself.
    recruit.set_field1(0);
    recruit.set_field2(3);
    deliver(ID_ProtocolHeroRecruitAck_2005, recruit);
    EXPECT_EQ(shownText(), "操作失败") << "with every entry taken the hero cannot be kept";
    for (int i = 0; i < _PlayerInfo::kHeroSlots; ++i) EXPECT_NE(playerInfo.heroData[i], 3);

    // This list is one hero long. It must also empty the entries behind the first, or the recruit
    // delivered next could not land in entry 1.
    heroes.set_field1(std::string("\x02\x00\x00\x00", 4));
    deliver(ID_ProtocolPlayerHeroDataSyncPacket_1077, heroes);
    deliver(ID_ProtocolHeroRecruitAck_2005, recruit);
    EXPECT_EQ(playerInfo.heroData[0], 2);
    EXPECT_EQ(playerInfo.heroData[1], 3);
}

TEST_F(PlayerDataSyncTest, RefusalsBecomeTheirTextsEvenWithNoWindowOpen)
{
    struct RefusalCase {
        int msgId, result;
        const char* text;
    };
    // Known results have a text of their own for each kind of reply; result 5 has none for a hero
    // change, so it falls back to the general text with the number in it.
    const RefusalCase kCases[] = {
        {ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, 3, "背包已满"},
        {ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, 2, "物品不存在"},
        {ID_ProtocolHeroRecruitAck_2005, 2, "英雄不存在"},
        {ID_ProtocolPlayerEquipHeroPacketAck_1067, 5, "操作失败(ID:5)"},
    };
    for (const RefusalCase& c : kCases) {
        openTown();
        // Put up first so that the check for a missing box below proves that the refusal took it
        // down.
        overlay()->showWaiting();
        // Each reply is a message type of its own, so it has to be built in its own branch; the
        // two hero replies also name a hero in field2.
        if (c.msgId == ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049) {
            game::ProtocolPlayerTakeOffEquipItemAckPacket_1049 ack;
            ack.set_field1(c.result);
            deliver(c.msgId, ack);
        } else if (c.msgId == ID_ProtocolHeroRecruitAck_2005) {
            game::ProtocolHeroRecruitAck_2005 ack;
            ack.set_field1(c.result);
            ack.set_field2(1);
            deliver(c.msgId, ack);
        } else {
            game::ProtocolPlayerEquipHeroPacketAck_1067 ack;
            ack.set_field1(c.result);
            ack.set_field2(2);
            deliver(c.msgId, ack);
        }
        EXPECT_EQ(overlay()->getWaitingBox(), nullptr) << c.text;
        EXPECT_EQ(shownText(), c.text);
    }
    // The last case asked for hero 2 and was refused, so the hero from the start stays.
    EXPECT_EQ(playerInfo.heroId, 1) << "a refused hero change changes nothing";
}

TEST_F(PlayerDataSyncTest, AHeroChangeAndASaleRefreshTheTownsPanel)
{
    openTown();
    game::ProtocolPlayerEquipHeroPacketAck_1067 equip;
    equip.set_field1(0);
    equip.set_field2(2);
    deliver(ID_ProtocolPlayerEquipHeroPacketAck_1067, equip);
    EXPECT_EQ(playerInfo.heroId, 2);
    EXPECT_NE(overlay()->getHeroPortrait()->getTexture()->getPath().find("portrait_kesi"), std::string::npos);

    // Written straight into the record, without a sync, so the label goes on showing the old
    // amount until something refreshes it.
    playerInfo.values[5] = 4321;
    game::ProtocolPlayerSaleItemAckPacket_1051 sale;
    sale.set_field1(1);
    sale.set_field2(10);
    deliver(ID_ProtocolPlayerSaleItemAckPacket_1051, sale);
    EXPECT_EQ(overlay()->getValueLabel5()->getString(), "1500") << "a refused sale";
    // The same message is sent again with only the result changed, so the refresh to 4321 can come
    // from nothing but the granted sale.
    sale.set_field1(0);
    deliver(ID_ProtocolPlayerSaleItemAckPacket_1051, sale);
    EXPECT_EQ(overlay()->getValueLabel5()->getString(), "4321");
}
