/*
 * Checks the fixed-size player record: its texts, hero ids and the slot tables for products, mails
 * and friends, along with the recent chat list. Setters cut input that is too long, and the store
 * calls refuse slots out of range and set a used bit for those they accept, which the isUsed calls
 * read back. Fixture tests each get a new record, while the chat test works on a global list and
 * clears it before and after.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/MessageInfo.h"
#include "net/PlayerInfo.h"

namespace {
// The text repeats the alphabet from its start, so a text cut to n bytes must equal pattern(n).
std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

std::string littleEndianIds(const std::vector<int32_t>& ids)
{
    std::string bytes;
    for (int32_t id : ids) {
        // Made unsigned before the shifts, so negative ids have plain byte values: -2 gives fe ff
        // ff ff.
        uint32_t u = static_cast<uint32_t>(id);
        for (int b = 0; b < 4; ++b) bytes += static_cast<char>(u >> (8 * b) & 0xFF);
    }
    return bytes;
}

class PlayerInfoTest : public ::testing::Test {
protected:
    _PlayerInfo info; // a fresh record, as at program start
};
} // namespace

TEST_F(PlayerInfoTest, ResetEmptiesEverySlotAndRestoresTheCapacity)
{
    info.playerId = 42;
    info.setName("someone");
    info.heroId = 7;
    for (int& v : info.values) v = -1;
    info.setHeroData(littleEndianIds({1, 2, 3}));
    // Set before the store below: with a capacity of 30, slot 29 is the last one accepted.
    info.productCapacity = 30;
    _PlayerProductInfo product;
    product.productId = 501;
    ASSERT_TRUE(info.storeProduct(29, product));
    _PlayerMailInfo mail;
    mail.mailId = 9;
    ASSERT_TRUE(info.storeMail(49, mail));
    _PlayerFriendInfo friendInfo;
    friendInfo.playerId = 77;
    ASSERT_TRUE(info.storeFriend(33, friendInfo));
    info.unionData.SetUnionName("Blue");
    info.unionData.valueSlots.fill(std::vector<int32_t>{1}, std::vector<int32_t>{5});
    info.unionData.AddUnionRequest(_union_request());

    info.reset();

    const _PlayerInfo fresh;
    EXPECT_EQ(info.playerId, 0);
    EXPECT_EQ(info.getName(), "");
    EXPECT_EQ(info.heroId, 0);
    // Compared with a new record as raw bytes, so an entry that the reset skipped would still show
    // its -1.
    EXPECT_EQ(std::memcmp(info.values, fresh.values, sizeof info.values), 0);
    EXPECT_EQ(std::memcmp(info.heroData, fresh.heroData, sizeof info.heroData), 0);
    EXPECT_EQ(info.productCapacity, 100);
    EXPECT_EQ(info.products[29].productId, 0);
    EXPECT_EQ(info.mails[49].mailId, 0);
    EXPECT_EQ(info.friends[33].playerId, 0);
    // The indexes run past the slots that can be stored (100 products, 50 mails, 50 friends), so
    // stray used bits behind them would be found too.
    for (int s = 0; s < 128; ++s) EXPECT_FALSE(info.isProductUsed(s)) << s;
    for (int s = 0; s < 64; ++s) EXPECT_FALSE(info.isMailUsed(s) || info.isFriendUsed(s)) << s;
    // The union data is reset in part: value slots and requests go, the name stays.
    EXPECT_EQ(info.unionData.valueSlots.presence(), 0u);
    EXPECT_TRUE(info.unionData.requests.empty());
    EXPECT_STREQ(info.unionData.unionName, "Blue"); // emptied with the union data's own Clear
}

TEST_F(PlayerInfoTest, TheNameKeepsItsTerminator)
{
    struct Case {
        size_t length, kept;
    };
    // One byte is held back for the terminator, so 511 bytes fit whole and 512 lose their last
    // one.
    const Case cases[] = {{0, 0}, {5, 5}, {511, 511}, {512, 511}, {2000, 511}};
    for (const auto& c : cases) {
        info.setName(pattern(c.length));
        EXPECT_EQ(info.getName(), pattern(c.kept)) << c.length;
        EXPECT_EQ(info.name[_PlayerInfo::kNameSize - 1], '\0') << c.length;
    }
}

TEST_F(PlayerInfoTest, HeroDataIsFilledFromTheStartAndCutAtTwentyEntries)
{
    std::vector<int32_t> twenty;
    for (int i = 1; i <= 20; ++i) twenty.push_back(1000 + i);

    info.setHeroData(littleEndianIds(twenty));
    EXPECT_EQ(info.heroData[0], 1001);
    EXPECT_EQ(info.heroData[19], 1020);
    EXPECT_FALSE(info.addHero(5)) << "twenty ids leave no free entry";

    std::vector<int32_t> more = twenty;
    more.push_back(9999);
    // 21 ids and two stray bytes make 86 bytes; the first 80 fill the twenty entries and the rest
    // is dropped.
    info.setHeroData(littleEndianIds(more) + "xy");
    EXPECT_EQ(info.heroData[19], 1020);

    // Entry 3 held 1004 from the longer list and has to become 0. The 0 in the middle counts as a
    // free entry, while -2 counts as taken, so addHero picks entry 1.
    info.setHeroData(littleEndianIds({-2, 0, 3}));
    EXPECT_EQ(info.heroData[0], -2);
    EXPECT_EQ(info.heroData[2], 3);
    EXPECT_EQ(info.heroData[3], 0) << "zero-filled before the copy";
    EXPECT_TRUE(info.addHero(44));
    EXPECT_EQ(info.heroData[1], 44) << "the first free entry";
}

TEST_F(PlayerInfoTest, ProductStoresStayInsideTheSlotsWhateverTheCapacity)
{
    struct Case {
        int capacity, slot;
        bool stored;
    };
    // The lower of the capacity and 100 is the limit: capacity 150 still refuses slot 120, and
    // capacity 10 refuses slot 10.
    const Case cases[] = {
        {100, 0, true},   {100, 99, true},  {100, 100, false}, {100, -1, false},
        {10, 9, true},    {10, 10, false},  {150, 120, false}, {150, 127, false},
        {1000, 99, true}, {0, 0, false},
    };
    for (const auto& c : cases) {
        // A new record for each row, so a used bit from an earlier row cannot make a refused store
        // look accepted.
        _PlayerInfo record;
        record.productCapacity = c.capacity;
        _PlayerProductInfo product;
        product.productId = 501;
        product.count = 3;
        EXPECT_EQ(record.storeProduct(c.slot, product), c.stored) << c.capacity << "/" << c.slot;
        // Asked for refused slots as well, so -1 and 127 must read as unused.
        EXPECT_EQ(record.isProductUsed(c.slot), c.stored) << c.capacity << "/" << c.slot;
        // A refused slot may lie outside the array, so it must not be indexed.
        if (c.stored) {
            EXPECT_EQ(record.products[c.slot].count, 3);
        }
    }
}

TEST_F(PlayerInfoTest, MailTextsAreCutToTheirWidthsAndReadBackBounded)
{
    struct Case {
        size_t length, titleKept, bodyKept;
    };
    // Titles and senders hold 16 bytes, bodies 64, with no byte kept for a terminator: 17 bytes
    // leave 16 in the title and all 17 in the body.
    const Case cases[] = {{0, 0, 0}, {15, 15, 15}, {16, 16, 16}, {17, 16, 17}, {64, 16, 64}, {300, 16, 64}};
    for (const auto& c : cases) {
        _PlayerMailInfo mail;
        mail.setTitle(pattern(c.length));
        mail.setBody(pattern(c.length));
        mail.setSender(pattern(c.length));
        EXPECT_EQ(mail.getTitle(), pattern(c.titleKept)) << c.length;
        EXPECT_EQ(mail.getBody(), pattern(c.bodyKept)) << c.length;
        EXPECT_EQ(mail.getSender(), pattern(c.titleKept)) << c.length;
    }

    // A full-width title runs straight into the next member: it reads back as its 16 bytes.
    _PlayerMailInfo mail;
    mail.setTitle(pattern(16));
    // Four nonzero bytes, so a read that looked for a terminator alone would run on past the
    // title.
    mail.giftKind = 0x41414141;
    EXPECT_EQ(mail.getTitle().size(), 16u);
    // A shorter text leaves no trace of a longer one before it.
    mail.setTitle(pattern(16));
    mail.setTitle("ab");
    EXPECT_EQ(mail.getTitle(), "ab");
}

TEST_F(PlayerInfoTest, MailAndFriendSlotsAreStoredWithTheirUsedBits)
{
    _PlayerMailInfo mail;
    mail.mailId = 3;
    mail.setSender("Ann");
    EXPECT_TRUE(info.storeMail(33, mail));
    EXPECT_TRUE(info.isMailUsed(33));
    // Used bits lie in 32-bit words: slot 33 is bit 1 of word 1.
    EXPECT_EQ(info.mailUsed[1], 1u << 1);
    EXPECT_EQ(info.mails[33].getSender(), "Ann");
    EXPECT_FALSE(info.storeMail(50, mail));
    EXPECT_FALSE(info.storeMail(-1, mail));

    _PlayerFriendInfo friendInfo;
    friendInfo.playerId = 77;
    EXPECT_TRUE(info.storeFriend(49, friendInfo));
    // Slot 49 is bit 49 - 32 = 17 of word 1.
    EXPECT_EQ(info.friendUsed[1], 1u << 17);
    EXPECT_FALSE(info.storeFriend(50, friendInfo));
    EXPECT_FALSE(info.isFriendUsed(50));
}

TEST_F(PlayerInfoTest, FriendNamesKeepTheirFirstTwentyFourBytes)
{
    _PlayerFriendInfo friendInfo;
    friendInfo.setName(pattern(30));
    EXPECT_EQ(friendInfo.getName(), pattern(24));
    friendInfo.setName("Bobby");
    EXPECT_EQ(friendInfo.getName(), "Bobby");
    // The rest of the field is zeroed, not just ended by one terminator, so no bytes of the longer
    // name remain.
    for (size_t i = 5; i < _PlayerFriendInfo::kNameSize; ++i) EXPECT_EQ(friendInfo.name[i], '\0') << i;
}

TEST(RecentChatList, TheSixteenthLinePushesOutTheOldest)
{
    recentChatList.clear();
    // New lines go to the front: after 16 adds the list runs from "16" down to "2", and "1" has
    // dropped off the back.
    for (int i = 1; i <= 16; ++i) addRecentChatMessage(_MessageInfo{1, "n", std::to_string(i)});
    ASSERT_EQ(recentChatList.size(), kRecentChatLimit);
    EXPECT_EQ(recentChatList.front().text, "16");
    EXPECT_EQ(recentChatList.back().text, "2");
    recentChatList.clear();
}
