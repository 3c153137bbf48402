// The union replies through the game's dispatch table: result texts, the union list's search and
// pages, join requests, the war list's 600-second age on the injected clock and time zone, the
// union header's masked slot sync, an empty 1087 and the war room; then the wars and the header
// from a scripted game server after a login, over real sockets.
#include <gtest/gtest.h>

#include "Game.pb.h"
#include "HouseTestKit.h"
#include "LoginTestKit.h"
#include "ProtocolMessageId.h"
#include "ScriptedFrameServer.h"
#include "house/UnionHandlers.h"
#include "net/GameGlobals.h"
#include "shell/EventLayer.h"
#include "tables/BattleRoomInfo.h"

// Sends union replies through the dispatch table and checks what they leave in the player's union
// data, the union list, the battle room and the overlay's message box. The first fixture opens the
// town, freezes the clock and fixes the time zone, so war ages can be tested to the second. The
// second logs in against scripted servers and receives the same messages over a connection. The
// builders give most fields different values, so an exchanged pair becomes visible. Clock, zone
// and union list are shared state, which the fixtures reset after each test that changes it.
USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
// 2023-11-14 22:13:20 UTC.
constexpr int64_t kNowSeconds = 1700000000;

// Numeric fields carry their own field number as value, except the start time in field 7 and the
// war id in field 8. A check such as value4 being 4 therefore proves which field was read.
game::ProtocolUnionWarInfo warEntry(int warId, int32_t startTime)
{
    game::ProtocolUnionWarInfo e;
    e.set_field1(1);
    e.set_field2("Red");
    e.set_field3(3);
    e.set_field4(4);
    e.set_field5("Blue");
    e.set_field6(6);
    e.set_field7(startTime);
    e.set_field8(warId);
    e.set_field9(9);
    e.set_field10(10);
    e.set_field11(11);
    e.set_field12(12);
    return e;
}

// Fields 3 to 6 hold their own numbers, which lets a test see where each of them is stored.
game::ProtocolUnionPlayerInfo member(int64_t id, const std::string& name)
{
    game::ProtocolUnionPlayerInfo e;
    e.set_field1(id);
    e.set_field2(name);
    e.set_field3(3);
    e.set_field4(4);
    e.set_field5(5);
    e.set_field6(6);
    return e;
}

// Fields 4 and 8 are slot masks, fields 5 and 9 the values for their set bits, packed in ascending
// bit order. The lists are set independently, so a test can send more or fewer values than bits.
game::ProtocolUnionPlayerInfoListAck_1105 header(std::vector<int32_t> counterMasks, std::vector<int32_t> counters,
                                                  std::vector<int32_t> memberMasks, int members)
{
    game::ProtocolUnionPlayerInfoListAck_1105 h;
    h.set_field1(0);
    h.set_field2("Dawn");
    h.set_field3(77);
    for (int32_t m : counterMasks) h.add_field4(m);
    for (int32_t v : counters) h.add_field5(v);
    for (int32_t m : memberMasks) h.add_field8(m);
    // Members get the ids 500, 501 and so on and the names m0, m1, so the stored member reveals
    // its place in the message.
    for (int i = 0; i < members; ++i) *h.add_field9() = member(500 + i, "m" + std::to_string(i));
    return h;
}

std::vector<int> warIds()
{
    std::vector<int> ids;
    // The ids keep the order in which the wars are stored, so comparisons cover the order as well.
    for (const _union_war_info& w : playerInfo.unionData.wars) ids.push_back(w.warId);
    return ids;
}

class UnionRepliesTest : public HouseTest {
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        // The clock counts in microseconds, so the seconds are multiplied by a million; the
        // product fits easily into 64 bits.
        EventLayer::setClock(Clock([] { return kNowSeconds * 1000000; }));
        // The zone is a global and is saved before it is changed, so TearDown can put it back for
        // the tests that follow.
        keptZone = hoursWestOfUtc;
        hoursWestOfUtc = -8; // eight hours east of UTC
        // The union list is global too and could still hold the entries of an earlier test.
        unionList.clear();
        openTown();
    }
    void TearDown() override
    {
        // A default clock replaces the frozen one, so later tests do not run at the fixed moment.
        EventLayer::setClock(Clock());
        hoursWestOfUtc = keptZone;
        unionList.clear();
        HouseTest::TearDown();
    }
    // The zone is counted in hours west, so minus eight hours adds 28800 seconds to UTC:
    // 1700000000 becomes 1700028800.
    static int64_t localNow() { return kNowSeconds + 8 * 3600; }
    // A fresh message box for the next text.
    void clearText()
    {
        overlay()->closeMessageDialog();
        HeadlessDirector::step(60);
    }
    int keptZone = 0;
};
} // namespace

TEST_F(UnionRepliesTest, ResultCodesBecomeTheirTexts)
{
    struct TextCase {
        int msgId, result;
        const char* text; // "" for none
    };
    // The create reply has named texts for 1 to 4 and stays silent for 0 and for the unknown 5.
    // The join and war request replies report success on 0 and otherwise print the code, including
    // a negative one.
    const TextCase kCases[] = {
        {ID_ProtocolPlayerCreateUnionAck_1081, 1, "用户信息有误"},
        {ID_ProtocolPlayerCreateUnionAck_1081, 2, "VIP等级不足"},
        {ID_ProtocolPlayerCreateUnionAck_1081, 3, "名字已被使用"},
        {ID_ProtocolPlayerCreateUnionAck_1081, 4, "操作失败"},
        {ID_ProtocolPlayerCreateUnionAck_1081, 5, ""},
        {ID_ProtocolPlayerCreateUnionAck_1081, 0, ""},
        {ID_ProtocolPlayerJoinUnionAck_1085, 0, "操作成功"},
        {ID_ProtocolPlayerJoinUnionAck_1085, 7, "出错了(ID:7)"},
        {ID_ProtocolPlayerUnionWarRequestAck_1097, 0, "操作成功"},
        {ID_ProtocolPlayerUnionWarRequestAck_1097, -2, "出错了(ID:-2)"},
        {ID_ProtocolPlayerUnionWarJoinAck_1101, 3, "出错了(ID:3)"},
        {ID_ProtocolUnionWorkInfoListAck_1109, 4, "出错了(ID:4)"},
        {ID_ProtocolUnionWarListAck_1111, 5, "出错了(ID:5)"},
    };
    for (const TextCase& c : kCases) {
        // The box of the previous case must be gone, or a case that expects no text would read the
        // old one.
        clearText();
        // The wait is raised so that the check after the dispatch means something: the reply must
        // end it even when it shows no text.
        overlay()->showWaiting();
        _NetPacketInfo record;
        record.msgId = c.msgId;
        // Every one of these replies reads field 1 as its result; the other required fields are set.
        switch (c.msgId) {
        case ID_ProtocolPlayerCreateUnionAck_1081: {
            game::ProtocolPlayerCreateUnionAck_1081 m;
            m.set_field1(c.result);
            m.set_field2("x");
            m.set_field3(0);
            m.set_field4(0);
            ProtocolCodec::Serialize(m, &record.body);
            break;
        }
        case ID_ProtocolPlayerJoinUnionAck_1085: {
            game::ProtocolPlayerJoinUnionAck_1085 m;
            m.set_field1(c.result);
            m.set_field2(0);
            ProtocolCodec::Serialize(m, &record.body);
            break;
        }
        case ID_ProtocolPlayerUnionWarRequestAck_1097: {
            game::ProtocolPlayerUnionWarRequestAck_1097 m;
            m.set_field1(c.result);
            ProtocolCodec::Serialize(m, &record.body);
            break;
        }
        case ID_ProtocolPlayerUnionWarJoinAck_1101: {
            game::ProtocolPlayerUnionWarJoinAck_1101 m;
            m.set_field1(c.result);
            m.set_field2(0);
            m.set_field3(0);
            m.set_field4(0);
            m.set_field5(0);
            ProtocolCodec::Serialize(m, &record.body);
            break;
        }
        case ID_ProtocolUnionWorkInfoListAck_1109: {
            game::ProtocolUnionWorkInfoListAck_1109 m;
            m.set_field1(c.result);
            ProtocolCodec::Serialize(m, &record.body);
            break;
        }
        // The war list is the one message of the table without a case of its own. A new message in
        // the table needs its own case here, or its record would carry the wrong body.
        default: {
            game::ProtocolUnionWarListAck_1111 m;
            m.set_field1(c.result);
            ProtocolCodec::Serialize(m, &record.body);
            break;
        }
        }
        gameDispatchTable().dispatch(record);
        EXPECT_FALSE(overlay()->getWaitingBox()) << c.msgId << " " << c.result;
        EXPECT_EQ(shownText(), c.text) << c.msgId << " " << c.result;
    }
}

TEST_F(UnionRepliesTest, ASearchReplacesTheUnionListAndPagesAppendToIt)
{
    game::ProtocolPlayerSearchUnionAck_1083 search;
    // Result 0 lets the entries replace the list; the failed search further down uses the same
    // message with result 3.
    search.set_field1(0);
    for (int i = 0; i < 2; ++i) {
        game::ProtocolPlayerUnionInfo* e = search.add_field2();
        e->set_field1(10 + i);
        e->set_field2("name" + std::to_string(i));
        e->set_field3("text");
        e->set_field4(0x1FF); // the low 8 bits
        e->set_field5(2);
        e->set_field6(3);
    }
    deliver(ID_ProtocolPlayerSearchUnionAck_1083, search);
    ASSERT_EQ(unionList.size(), 2u);
    EXPECT_EQ(unionList[1].unionId, 11);
    EXPECT_EQ(unionList[1].text1, "name1");
    EXPECT_EQ(unionList[0].valueA, 0xFF);
    // Fields 5 and 6 go to valueC and valueB, not in alphabetical order, so the test gives them
    // different numbers.
    EXPECT_EQ(unionList[0].valueC, 2);
    EXPECT_EQ(unionList[0].valueB, 3);

    game::ProtocolUnionInfoListAck_1107 page;
    page.set_field1(0);
    // Field 2 decides whether the entries are appended: 1 leaves the list alone, 0 adds them.
    page.set_field2(1);
    game::ProtocolUnionInfo* e = page.add_field3();
    e->set_field1("paged");
    e->set_field2("t");
    e->set_field3(20);
    e->set_field4(4);
    e->set_field5(5);
    e->set_field6(6);
    e->set_field7(70000);
    e->set_field8(80000);
    overlay()->showWaiting();
    deliver(ID_ProtocolUnionInfoListAck_1107, page);
    EXPECT_EQ(unionList.size(), 2u) << "list page 1 appends nothing";
    EXPECT_FALSE(overlay()->getWaitingBox()) << "but the overlay's wait ends";
    page.set_field2(0);
    deliver(ID_ProtocolUnionInfoListAck_1107, page);
    ASSERT_EQ(unionList.size(), 3u);
    EXPECT_EQ(unionList[2].text1, "paged");
    // In this message field 4 goes to valueB and field 5 to valueA, a different layout from the
    // search reply, so the two cannot share one reading routine as they stand.
    EXPECT_EQ(unionList[2].valueB, 4);
    EXPECT_EQ(unionList[2].valueA, 5);
    // 80000 does not fit into 16 bits, so the check also fails if the value is narrowed on the
    // way.
    EXPECT_EQ(unionList[2].valueE, 80000);

    // The message still carries its two entries. A handler that used them before looking at the
    // result would bring the list back to two.
    search.set_field1(3);
    deliver(ID_ProtocolPlayerSearchUnionAck_1083, search);
    EXPECT_EQ(unionList.size(), 3u) << "a failed search keeps the list";
    search.set_field1(0);
    // A successful search without hits is an answer too and leaves an empty list.
    search.clear_field2();
    deliver(ID_ProtocolPlayerSearchUnionAck_1083, search);
    EXPECT_TRUE(unionList.empty());
}

TEST_F(UnionRepliesTest, JoinRequestsAreAddedWithTheTextOfTheirKindAndRemovedWhenDealtWith)
{
    game::ProtocolUnionWorkInfoListAck_1109 work;
    work.set_field1(0);
    // The kind selects the text field: kind 0 takes field 6, kind 1 field 8, and kind 2 none. All
    // three texts are set on each request, so a wrong choice shows.
    for (int kind : {0, 1, 2}) {
        game::ProtocolUnionWorkInfo* e = work.add_field3();
        e->set_field1(100 + kind);
        e->set_field2(kind);
        // The player id is larger than 32 bits can hold (at most 4294967295), so it would arrive
        // changed if it were stored in an int.
        e->set_field3(9000000000LL + kind);
        e->set_field4(4);
        e->set_field5(5);
        e->set_field6("six");
        e->set_field7("seven");
        e->set_field8("eight");
    }
    // Sets no text fields at all. Its kind would take field 8, which must then read as empty.
    game::ProtocolUnionWorkInfo* bare = work.add_field3();
    bare->set_field1(103);
    bare->set_field2(1);
    bare->set_field3(1);
    bare->set_field4(0);
    bare->set_field5(0);
    deliver(ID_ProtocolUnionWorkInfoListAck_1109, work);
    // A reference, not a copy: the checks after the later replies have to see the changed list.
    const auto& requests = playerInfo.unionData.requests;
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].text, "six");
    EXPECT_EQ(requests[1].text, "eight");
    EXPECT_EQ(requests[2].text, "") << "kind 2 has no text";
    EXPECT_EQ(requests[3].text, "") << "an absent optional text";
    EXPECT_EQ(requests[2].playerId, 9000000002LL);

    // Field 1 is the result and field 3 the id of the request that was dealt with.
    game::ProtocolPlayerUnionJoinRequestDealAck_1095 deal;
    deal.set_field1(0);
    deal.set_field2(0);
    deal.set_field3(101);
    deliver(ID_ProtocolPlayerUnionJoinRequestDealAck_1095, deal);
    ASSERT_EQ(requests.size(), 3u);
    // Request 101 stood at index 1, so after its removal request 102 has moved into its place and
    // the order is kept.
    EXPECT_EQ(requests[1].requestId, 102);
    EXPECT_EQ(shownText(), "操作成功");
    deal.set_field1(6);
    // Request 100 is still in the list, so only the result of 6 keeps it from being removed.
    deal.set_field3(100);
    deliver(ID_ProtocolPlayerUnionJoinRequestDealAck_1095, deal);
    EXPECT_EQ(requests.size(), 3u) << "a refusal removes nothing";
}

TEST_F(UnionRepliesTest, TheWarListKeepsWarsYoungerThanTenMinutesOfLocalTime)
{
    // The age is local time minus the start, and a war is kept while that is below 600. War 1 is
    // 599 old and stays, war 2 is exactly 600 and goes. War 3 has an age of -30 and stays. War 4
    // has a UTC start and is 29399 seconds old by local time, so it goes.
    game::ProtocolUnionWarListAck_1111 list;
    list.set_field1(0);
    *list.add_field2() = warEntry(1, static_cast<int32_t>(localNow() - 599));
    *list.add_field2() = warEntry(2, static_cast<int32_t>(localNow() - 600));
    *list.add_field2() = warEntry(3, static_cast<int32_t>(localNow() + 30)); // not begun yet
    *list.add_field2() = warEntry(4, static_cast<int32_t>(kNowSeconds - 599)); // UTC, eight hours old locally
    deliver(ID_ProtocolUnionWarListAck_1111, list);
    EXPECT_EQ(warIds(), (std::vector<int>{1, 3}));
    const _union_war_info& war = playerInfo.unionData.wars[0];
    EXPECT_EQ(war.value1, 1);
    EXPECT_EQ(war.value4, 4);
    EXPECT_EQ(war.text2, "Red");
    EXPECT_EQ(war.text5, "Blue");
    EXPECT_EQ(war.value9, 9);
    EXPECT_EQ(war.value10, 10);

    // A refusal must be recognised by its result, since the message has no entries and would
    // otherwise empty the list.
    list.set_field1(2);
    list.clear_field2();
    deliver(ID_ProtocolUnionWarListAck_1111, list);
    EXPECT_EQ(warIds(), (std::vector<int>{1, 3})) << "a refusal keeps the old list";
    // The same empty message with result 0 is a valid answer and removes the old wars.
    list.set_field1(0);
    deliver(ID_ProtocolUnionWarListAck_1111, list);
    EXPECT_TRUE(warIds().empty());
}

TEST_F(UnionRepliesTest, TheHeaderSyncFillsTheFlaggedSlotsAndCountsTheMembers)
{
    // One header message and the slots it must leave filled; the mask lists hold one number for
    // each 32-bit word.
    struct HeaderCase {
        const char* what;
        std::vector<int32_t> counterMasks, counters, memberMasks;
        int members;
        std::vector<int32_t> expectCounters; // -1: not present
        std::vector<int> expectMembers;     // the member slots present
    };
    // Slot 4 also counts the stored members. Mask 21 is binary 10101, so 7, 8 and 9 go to slots 0,
    // 2 and 4, and one member turns the 9 into 10. In the third row the second mask words point
    // past both tables, so the 9 and the second member are dropped and the count is 1. In the last
    // row 5 fills slot 0, the one member goes to slot 1, and slot 4 appears with 1 although no
    // value was sent for it.
    const HeaderCase kCases[] = {
        {"bits 0, 2, 4 and one member", {21}, {7, 8, 9}, {1}, 1, {7, -1, 8, -1, 10, -1}, {0}},
        {"seven values for six counters", {255}, {1, 2, 3, 4, 5, 6, 7}, {}, 0, {1, 2, 3, 4, 5, 6}, {}},
        {"a second word is past the table", {0, 1}, {9}, {1, 1}, 2, {-1, -1, -1, -1, 1, -1}, {0}},
        {"fewer values than bits", {7}, {5}, {6}, 1, {5, -1, -1, -1, 1, -1}, {1}},
    };
    for (const HeaderCase& c : kCases) {
        // The sync writes only flagged slots, so without this the slots of the previous case would
        // still be present.
        playerInfo.unionData.Clear();
        deliver(ID_ProtocolUnionPlayerInfoListAck_1105, header(c.counterMasks, c.counters, c.memberMasks, c.members));
        const CUnionData& data = playerInfo.unionData;
        EXPECT_EQ(data.unionId, 77) << c.what;
        EXPECT_STREQ(data.unionName, "Dawn") << c.what;
        for (int s = 0; s < 6; ++s) {
            // Presence is checked apart from the value, and a slot is read only when it is
            // expected to be there.
            EXPECT_EQ(data.valueSlots.has(s), c.expectCounters[s] >= 0) << c.what << " counter " << s;
            if (c.expectCounters[s] >= 0) {
                EXPECT_EQ(data.valueSlots.at(s), c.expectCounters[s]) << c.what << " " << s;
            }
        }
        std::vector<int> members;
        for (int s = 0; s < 30; ++s)
            if (data.memberSlots.has(s)) members.push_back(s);
        EXPECT_EQ(members, c.expectMembers) << c.what;
    }
    // The data of the last case is still in place. Its member mask is 6, bits 1 and 2, and the
    // single member went to the lower bit, slot 1.
    const _union_member_info& m = playerInfo.unionData.memberSlots.at(1);
    EXPECT_EQ(m.playerId, 500);
    EXPECT_EQ(m.name, "m0");
    // The values start at field 3, so index 0 holds field 3 and index 2 holds field 5.
    EXPECT_EQ(m.values[0], 3);
    EXPECT_EQ(m.values[2], 5);
}

TEST_F(UnionRepliesTest, LongUnionAndMemberNamesAreCutBetweenCharacters)
{
    // 21 three-byte characters and a letter: 64 bytes, one more than the record keeps.
    std::string name;
    for (int i = 0; i < 21; ++i) name += "龙";
    name += "a";
    // The mask flags member slot 0 while the builder adds no member, which leaves room for the one
    // with the long name.
    game::ProtocolUnionPlayerInfoListAck_1105 h = header({}, {}, {1}, 0);
    h.set_field2(name);
    *h.add_field9() = member(1, name);
    deliver(ID_ProtocolUnionPlayerInfoListAck_1105, h);
    // The record keeps 63 bytes, which is exactly 21 characters of three bytes; only the final
    // letter is lost.
    std::string cut;
    for (int i = 0; i < 21; ++i) cut += "龙";
    EXPECT_STREQ(playerInfo.unionData.unionName, cut.c_str());
    EXPECT_EQ(playerInfo.unionData.memberSlots.at(0).name, cut);

    name = "ab" + name; // now the 63rd byte falls inside a character
    h.set_field2(name);
    // The member already in the message is changed in place, so there is still one entry for the
    // one set bit.
    h.mutable_field9(0)->set_field2(name);
    deliver(ID_ProtocolUnionPlayerInfoListAck_1105, h);
    // Two letters and 20 characters take 62 bytes. The next character would need bytes 63 to 65,
    // so it is left out whole and the name ends one byte short of the limit.
    EXPECT_STREQ(playerInfo.unionData.unionName, ("ab" + cut.substr(0, 60)).c_str());
    EXPECT_EQ(playerInfo.unionData.memberSlots.at(0).name, "ab" + cut.substr(0, 60));
}

TEST_F(UnionRepliesTest, AnEmptyQuitReplyEndsTheWaitAndClosesTheTownsWindows)
{
    // A window is opened first, so that there is something for the reply to close.
    overlay()->openFeature(kScreenMail);
    HeadlessDirector::step(30);
    ASSERT_TRUE(overlay()->getFeatureWindow(kScreenMail));
    overlay()->showWaiting();
    _NetPacketInfo record;
    record.msgId = ID_ProtocolPlayerQuitUnionAck_1087; // no body: the client never reads one
    gameDispatchTable().dispatch(record);
    // Gives the windows time to close before the overlay is asked again.
    HeadlessDirector::step(30);
    EXPECT_FALSE(overlay()->getWaitingBox());
    EXPECT_EQ(overlay()->getFeatureWindow(kScreenMail), nullptr);
    EXPECT_FALSE(log.contains("1087")) << "nothing was dropped";
}

TEST_F(UnionRepliesTest, JoiningAWarEntersItsRoomAsAUnionBattle)
{
    // The seat number sent by the server and the seat that may hold the owner flag afterwards.
    struct JoinCase {
        int ownerSeat;
        int owner; // the seat holding the flag afterwards, -1 for none
    };
    // The room has eight seats. Seat 5 exists and gets the flag; 9 and -1 lie outside on either
    // side and must leave no seat flagged.
    for (const JoinCase& c : {JoinCase{5, 5}, JoinCase{9, -1}, JoinCase{-1, -1}}) {
        // The previous round has switched to the room screen, so each one starts from the town
        // again.
        openTown();
        // Game type, room kind and the flag on seat 2 start with values that differ from the
        // expected ones, so the handler must write all of them. The old flag in particular has to
        // be cleared.
        GameType = kGameTypePveStage;
        battleRoomInfo.roomKind = 3;
        battleRoomInfo.seats[2].isOwner = 1;
        game::ProtocolPlayerUnionWarJoinAck_1101 join;
        join.set_field1(0);
        join.set_field2(0);
        join.set_field3(0);
        join.set_field4(4321);
        join.set_field5(c.ownerSeat);
        deliver(ID_ProtocolPlayerUnionWarJoinAck_1101, join);
        EXPECT_EQ(battleRoomInfo.roomId, 4321);
        EXPECT_EQ(GameType, kGameTypeUnionPvp);
        EXPECT_EQ(battleRoomInfo.roomKind, 1);
        EXPECT_EQ(battleRoomInfo.seatLayout, 1);
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(battleRoomInfo.seats[s].isOwner, s == c.owner ? 1 : 0) << c.ownerSeat << " seat " << s;
        // Read before any step, while the switch is still pending; the steps after it carry the
        // switch out.
        EXPECT_EQ(pendingSwitch(), kScreenPvpRoom);
        HeadlessDirector::step(5);
    }
}

// --- from a scripted game server -------------------------------------------------------------

namespace {
// Runs on the login fixture instead of the house fixture, so the screens, windows and clock are
// set up and put back here.
class UnionFromServerTest : public LoginTest {
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        registerTownAndLobbyScreens();
        registerHouseScenes();
        // Kept before any login can change the zone.
        keptZone = hoursWestOfUtc;
        // The account server accepts the login and then closes its connection; the rest of the
        // session runs over the game server.
        account.on(ID_ProtocolServerPlayerLogin_50002,
                   {ScriptedFrameServer::Action::send(ID_ProtocolServerPlayerLoginAck_50003,
                                                      accountLoginAccepted("open-union")),
                    ScriptedFrameServer::Action::close()});
        // The accepted player gets level 20 and 0 for the other values.
        gameServer.on(ID_ProtocolUserLogin_1003, {ScriptedFrameServer::Action::send(
                                                     ID_ProtocolUserLoginAck_1004, gameLoginAccepted([](int v) {
                                                         return v == _PlayerInfo::kValueLevel ? 20 : 0;
                                                     }))});
        setNetHostText(accountServerHost, "127.0.0.1");
        // The scripted server supplies its port, which has to be handed to the client before the
        // login screen connects.
        accountServerPort = account.port();
        // The list must name the port of the scripted game server, or entering the game would not
        // reach it.
        useServerList("1,31,Union Zone,127.0.0.1," + std::to_string(gameServer.port()) + ",,0,\n");
        tables().SetGameSaveValue("UserName", "union-user");
        tables().SetGameSaveValue("UserPass", "union-pw-1");
    }
    void TearDown() override
    {
        hoursWestOfUtc = keptZone;
        EventLayer::setClock(Clock());
        // SetUp registered the house windows in this shared registry, so they are taken out before
        // the next test.
        FeatureWindowRegistry::getInstance().clear();
        LoginTest::TearDown();
    }

    ScriptedAccountServer account;
    ScriptedGameServer gameServer;
    int keptZone = 0;
};
} // namespace

TEST_F(UnionFromServerTest, WarsAndTheHeaderArriveOverTheGameConnection)
{
    openLoginScreen();
    ASSERT_TRUE(logInByTouch());
    // The server panel has to be there before it can be touched. If the wait runs out, the log is
    // printed with the failure.
    ASSERT_TRUE(stepUntil([] { return screen() && screen()->getServerPanel() != nullptr; })) << log.text();
    ASSERT_TRUE(enterGameByTouch());
    ASSERT_TRUE(stepUntil([] { return SceneRegistry::runningScreen() == kScreenTown; }, 2000)) << log.text();

    // The clock stands still from here, so the war ages are exact; the zone is the login's.
    const int64_t now = frames.clock().wallSeconds();
    EventLayer::setClock(Clock([now] { return now * 1000000; }));
    // Set after the login, which would otherwise overwrite it with its own zone.
    hoursWestOfUtc = 5; // five hours west of UTC
    const int64_t local = now - 5 * 3600;
    // Local time is 18000 seconds behind UTC. The first war is 599 old and stays, the second 600
    // and goes. The third started 60 seconds ago in UTC, which gives an age of -17940 locally, so
    // it stays.
    game::ProtocolUnionWarListAck_1111 list;
    list.set_field1(0);
    *list.add_field2() = warEntry(599, static_cast<int32_t>(local - 599));
    *list.add_field2() = warEntry(600, static_cast<int32_t>(local - 600));
    *list.add_field2() = warEntry(61, static_cast<int32_t>(now - 60)); // a minute ago in UTC: not yet begun locally
    std::string body;
    ASSERT_TRUE(ProtocolCodec::Serialize(list, &body));
    gameServer.sendFrame(ID_ProtocolUnionWarListAck_1111, body);
    ASSERT_TRUE(ProtocolCodec::Serialize(header({21}, {7, 8, 9}, {1}, 1), &body));
    gameServer.sendFrame(ID_ProtocolUnionPlayerInfoListAck_1105, body);
    // The header was sent second over the same connection, and a stream keeps its order, so its
    // union id proves that the war list has been handled as well.
    ASSERT_TRUE(stepUntil([] { return playerInfo.unionData.unionId == 77; })) << log.text();
    EXPECT_EQ(warIds(), (std::vector<int>{599, 61}));
    // The third value, 9, belongs to slot 4 and is raised by the one member to 10.
    EXPECT_EQ(playerInfo.unionData.valueSlots.at(4), 10);
    EXPECT_TRUE(playerInfo.unionData.memberSlots.has(0));
}
