/*
 * Checks the record a player's union is kept in: slot tables filled from presence bits, and plain
 * lists of requests and wars. A fill pairs the set bits, lowest first, with the values in order,
 * and marks only slots that exist and got a value. The other tests cover removing requests,
 * dropping old wars, clearing the record and cutting long names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/CUnionData.h"

TEST(CUnionData, PresenceWordsPlaceValuesInTheSlotsTheirBitsName)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> words;
        std::vector<int32_t> values;
        std::vector<int32_t> slots; // the six slots afterwards
        uint32_t presence;
    };
    // 0x5 has bits 0 and 2, so 10 goes to slot 0 and 20 to slot 2. 0xE0 has bits 5, 6 and 7, of
    // which only slot 5 exists, so 10 lands there and the presence reads back as 0x20. Bit 0 of a
    // second word means slot 32, which this table lacks.
    const Case cases[] = {
        {"bits 0 and 2", {0x5}, {10, 20}, {10, 0, 20, 0, 0, 0}, 0x5},
        {"extra values ignored", {0x1}, {10, 20, 30}, {10, 0, 0, 0, 0, 0}, 0x1},
        {"bits beyond six slots ignored", {0xE0}, {10, 20, 30}, {0, 0, 0, 0, 0, 10}, 0x20},
        {"bit without a value marks nothing", {0x7}, {10}, {10, 0, 0, 0, 0, 0}, 0x1},
        {"a second word covers slots 32 and up", {0x0, 0x1}, {10}, {0, 0, 0, 0, 0, 0}, 0x0},
        {"no words", {}, {10}, {0, 0, 0, 0, 0, 0}, 0x0},
    };
    for (const auto& c : cases) {
        CUnionData data;
        data.valueSlots.fill(c.words, c.values);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(data.valueSlots.at(i), c.slots[i]) << c.what << ", slot " << i;
        EXPECT_EQ(data.valueSlots.presence(), c.presence) << c.what;
    }
}

TEST(CUnionData, AFillKeepsSlotsItsBitsDoNotNameAndReachesTheThirtiethMember)
{
    CUnionData data;
    // 1 shifted by 40 does not fit 32 bits, so an id narrowed on the way would be noticed.
    data.idSlots.fill(std::vector<uint32_t>{0x1}, std::vector<int64_t>{1LL << 40});
    // This fill names only slot 2, so slot 0 must keep both its value and its bit.
    data.idSlots.fill(std::vector<uint32_t>{0x4}, std::vector<int64_t>{-7});
    EXPECT_EQ(data.idSlots.at(0), 1LL << 40);
    EXPECT_EQ(data.idSlots.at(2), -7);
    EXPECT_TRUE(data.idSlots.has(0));
    EXPECT_FALSE(data.idSlots.has(1));
    EXPECT_TRUE(data.idSlots.has(2));

    _union_member_info first, last;
    first.playerId = 11;
    first.name = "first";
    last.playerId = 99;
    last.name = "last";
    // Bits 0, 29 and 30 are set: the first two members go to slots 0 and 29, and the third is
    // dropped because slot 30 does not exist.
    data.memberSlots.fill(std::vector<uint32_t>{0x20000001u | 0x40000000u}, std::vector<_union_member_info>{first, last, first});
    EXPECT_EQ(data.memberSlots.at(0).name, "first");
    EXPECT_EQ(data.memberSlots.at(29).playerId, 99) << "slot 29 is the last of thirty";
    EXPECT_FALSE(data.memberSlots.has(30));
    EXPECT_EQ(data.memberSlots.presence(), 0x20000001u);
}

TEST(CUnionData, RemovingARequestTakesOnlyTheFirstWithThatId)
{
    CUnionData data;
    for (int id : {5, 7, 5, 9}) {
        _union_request r;
        r.requestId = id;
        // The text numbers the requests r0 to r3 in order of arrival, which tells the two with id
        // 5 apart.
        r.text = "r" + std::to_string(data.requests.size());
        data.AddUnionRequest(r);
    }
    _union_war_info war;
    war.warId = 3;
    data.AddUnionWarData(war);

    data.RemoveUnionRequestByID(5);
    ASSERT_EQ(data.requests.size(), 3u);
    EXPECT_EQ(data.requests[0].text, "r1");
    EXPECT_EQ(data.requests[1].text, "r2") << "the later request with the same id stays";
    EXPECT_EQ(data.requests[2].text, "r3");

    // An unknown id removes nothing, and the war list is not touched by either removal.
    data.RemoveUnionRequestByID(42);
    EXPECT_EQ(data.requests.size(), 3u);
    EXPECT_EQ(data.wars.size(), 1u);
}

TEST(CUnionData, WarsStartedSixHundredSecondsAgoOrEarlierAreDropped)
{
    const int64_t now = 1700000000;
    struct Case { int64_t age; bool kept; };
    // The limit itself is already too old: 599 seconds is kept, 600 is not. A start 30 seconds
    // ahead of the clock counts as current.
    const Case cases[] = {{0, true}, {599, true}, {600, false}, {601, false}, {-30, true}};
    for (const auto& c : cases)
        EXPECT_EQ(CUnionData::IsWarCurrent(static_cast<int32_t>(now - c.age), now), c.kept) << c.age;

    CUnionData data;
    _union_war_info stale;
    stale.warId = 1;
    // Already in the list before the reply, this war must go, because the reply replaces the list
    // and does not add to it.
    data.AddUnionWarData(stale);
    std::vector<_union_war_info> reply(3);
    reply[0].warId = 10;
    reply[0].startTime = static_cast<int32_t>(now - 599);
    reply[1].warId = 11;
    reply[1].startTime = static_cast<int32_t>(now - 600);
    reply[2].warId = 12;
    reply[2].startTime = static_cast<int32_t>(now - 5);
    data.ReplaceUnionWars(reply, now);
    // Wars 10 and 12, aged 599 and 5 seconds, stay in the reply's order.
    ASSERT_EQ(data.wars.size(), 2u);
    EXPECT_EQ(data.wars[0].warId, 10);
    EXPECT_EQ(data.wars[1].warId, 12);
}

TEST(CUnionData, ClearEmptiesTablesAndListsButKeepsIdAndName)
{
    CUnionData data;
    data.unionId = 77;
    data.SetUnionName("Lions");
    // The three masks have 6, 3 and 30 bits set, so every slot of each table is in use before the
    // clear.
    data.valueSlots.fill(std::vector<uint32_t>{0x3F}, std::vector<int32_t>{1, 2, 3, 4, 5, 6});
    data.idSlots.fill(std::vector<uint32_t>{0x7}, std::vector<int64_t>{1, 2, 3});
    data.memberSlots.fill(std::vector<uint32_t>{0x3FFFFFFF}, std::vector<_union_member_info>(30));
    data.AddUnionRequest(_union_request());
    data.AddUnionWarData(_union_war_info());

    data.Clear();

    EXPECT_EQ(data.unionId, 77);
    EXPECT_STREQ(data.unionName, "Lions");
    // Joined with OR, a single bit left in any of the three tables makes the result non-zero.
    EXPECT_EQ(data.valueSlots.presence() | data.idSlots.presence() | data.memberSlots.presence(), 0u)
        << "every presence bit, not only the first eight";
    for (int i = 0; i < 6; ++i) EXPECT_EQ(data.valueSlots.at(i), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(data.idSlots.at(i), 0);
    EXPECT_TRUE(data.requests.empty());
    EXPECT_TRUE(data.wars.empty());
}

TEST(CUnionData, LongNamesAreCutToSixtyThreeBytesWithoutSplittingACharacter)
{
    struct Case { std::string name; std::string stored; };
    const std::string han = "\xe7\x8b\xae"; // one three-byte character
    // 62 letters and a three-byte character make 65 bytes; a cut at 63 would leave one byte of the
    // character, so it is dropped whole. With 60 letters it ends exactly at 63 and stays, and only
    // the "b" is lost.
    const Case cases[] = {
        {"short", "short"},
        {std::string(70, 'a'), std::string(63, 'a')},
        {std::string(62, 'a') + han, std::string(62, 'a')},
        {std::string(60, 'a') + han + "b", std::string(60, 'a') + han},
    };
    CUnionData data;
    for (const auto& c : cases) {
        data.SetUnionName(c.name);
        EXPECT_EQ(std::string(data.unionName), c.stored) << c.name.size() << " bytes";
        // The byte after the longest possible name must stay zero, or reading the name would run
        // past it.
        EXPECT_EQ(data.unionName[63], '\0');
    }
}
