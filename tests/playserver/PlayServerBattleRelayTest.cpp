// What a room battle's clients say to each other besides their control events, through the real
// play server: the room owner's monster decisions and spawns reach every seat and come from no
// one else; a quick-chat phrase reaches every seat under its sender's own seat, at most one per
// chat gap and only a phrase of the talk table; a seated player's new outfit reaches the others.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "Game.pb.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "RoomWireKit.h"
#include "SocialService.h"
#include "TempFolder.h"

namespace game = com::Qandorix::protocol::game;

namespace {
using roomkit::WirePlayer;

// The shop product is what the guest buys; the outfit id below is what the seats are told. They
// differ, so a mix-up of the two would fail the test.
constexpr int kRelayOutfitProduct = 8; // outfit 201 for 600 gems, open from level 1
constexpr int kRelayOutfitId = 201;

// One event for one monster. The monster number doubles as a marker that tells which send a
// relayed frame belongs to, and the fixed values in fields 3 and 4 are compared on arrival to show
// that the event passes through unchanged.
game::ProtocolMonsterCtrlEvent_2500 monsterMove(int room, int monster)
{
    game::ProtocolMonsterCtrlEvent_2500 m;
    m.set_field1(room);
    game::ProtocolComputerCtrlEventInfo* e = m.add_field2();
    e->set_field1(1);
    e->set_field2(monster);
    e->set_field3(0x00500040);
    e->set_field4(3);
    return m;
}

game::ProtocolMonsterShowEvent_2510 monsterSpawn(int room, int monster)
{
    game::ProtocolMonsterShowEvent_2510 m;
    m.set_field1(room);
    m.set_field2(monster);
    m.set_field3(monster + 1);
    // The low 16 bits carry the monster number, so monster 2 gives 65536 + 2 = 65538. Numbers must
    // stay below 65536 to leave the upper half intact.
    m.add_field4()->set_field1((1 << 16) | monster);
    return m;
}

// The seat is the sender's own claim. The tests let it be false and expect the server to answer
// with the true one.
game::ProtocolGameChat_2526 quickChat(int room, int phrase, int seat)
{
    game::ProtocolGameChat_2526 m;
    m.set_field1(room);
    m.set_field2(phrase);
    m.set_field3(seat);
    return m;
}

// Fixture with a running server, an owner and a guest seated in one room, and an outsider who has
// joined the server but no room. No battle runs until startBattle is called. A fatal failure in
// SetUp keeps the test body from running, so the tests may count on the room and the guest's seat.
class PlayServerBattleRelay : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlayServerSettings settings = testServerSettings(data.path());
        // Enough for the 600 gems of the outfit bought in the last test.
        settings.startingCurrency = 1000;
        server = std::make_unique<RunningPlayServer>(settings);
        ASSERT_TRUE(server->started()) << server->error();
        owner = roomkit::joinAsWirePlayer(*server, "host");
        guest = roomkit::joinAsWirePlayer(*server, "guest");
        outsider = roomkit::joinAsWirePlayer(*server, "outsider");
        game::ProtocolUserCreateRoom_1014 c;
        c.set_field1(owner.id);
        c.set_field2(0);
        c.set_field3(1);
        c.set_field4(1);
        room = owner.ask<game::ProtocolUserCreateRoomAck_1015>(ID_ProtocolUserCreateRoom_1014, c,
                                                               ID_ProtocolUserCreateRoomAck_1015)
                   .field2();
        ASSERT_EQ(guest.enter(room, "").field1(), 0);
        // The owner's copy of the seat list shows the guest's arrival. Its size is checked before
        // entry 1, the guest's, is read for the seat.
        auto players = owner.expectFrame<game::ProtocolGetRoomPlayerInfoAck_1027>(ID_ProtocolGetRoomPlayerInfoAck_1027);
        ASSERT_EQ(players.field5_size(), 2);
        guestSeat = players.field5(1).field3();
    }
    void startBattle()
    {
        // The guest must be ready before the owner starts. The order is kept across two
        // connections by waiting for the guest's heartbeat in between.
        ASSERT_EQ(guest.ready(room, guestSeat), 0);
        // Its answer may be another seat's: a heartbeat's answer says its own was handled.
        guest.nothingOf(0);
        ASSERT_EQ(owner.start(room).field1(), 0);
        // Takes the start message off the guest's connection, so that later reads begin with the
        // frames of the battle.
        guest.expectFrame<game::ProtocolPlayGameAck_1038>(ID_ProtocolPlayGameAck_1038);
    }
    // The frames a player got before its next heartbeat's answer, by id (the first of each).
    static std::map<int, ReceivedFrame> heardAll(WirePlayer& p)
    {
        // The heartbeat works as a fence: whatever the server sent this player before answering it
        // is collected, and the read stops there instead of waiting for a timeout. The frames are
        // used up, so a second call sees newer ones only. With one entry per id, repeats of a
        // message are not visible to the caller.
        EXPECT_TRUE(p.game->send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(++p.beats)));
        std::map<int, ReceivedFrame> got;
        ReceivedFrame f;
        while (p.game->next(&f) && f.msgId != ID_ProtocolPlayerHeartBeatAck_101) got.emplace(f.msgId, f);
        return got;
    }
    template <class Message>
    static std::optional<Message> take(const std::map<int, ReceivedFrame>& frames, int msgId)
    {
        // An id that did not arrive gives an empty optional, so a test can state that silence was
        // expected.
        auto it = frames.find(msgId);
        return it == frames.end() ? std::nullopt : std::optional<Message>(parseBody<Message>(it->second));
    }
    template <class Message>
    static std::optional<Message> heard(WirePlayer& p, int msgId)
    {
        // Reads and discards the player's other pending frames too. To look for two message ids in
        // one batch, call heardAll once and take from its result.
        return take<Message>(heardAll(p), msgId);
    }

    // Members are destroyed in reverse order: the players' connections go first, then the server,
    // and the folder with its data last.
    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
    WirePlayer owner, guest, outsider;
    int room = 0;
    int guestSeat = -1;
};

TEST_F(PlayServerBattleRelay, OnlyTheHostingSeatsMonsterEventsOfItsRunningBattleReachEverySeat)
{
    using Relayed = game::ProtocolMonsterCtrlEventAck_2501;
    using Shown = game::ProtocolMonsterShowEventAck_2511;
    // A third player on the owner's side, and one in no room.
    WirePlayer& mate = outsider;
    // The fixture's outsider takes a seat in this test, so a new player fills the part of the one
    // in no room.
    WirePlayer stranger = roomkit::joinAsWirePlayer(*server, "stranger");
    ASSERT_EQ(mate.enter(room, "").field1(), 0);
    auto players = mate.expectFrame<game::ProtocolGetRoomPlayerInfoAck_1027>(ID_ProtocolGetRoomPlayerInfoAck_1027);
    // Stays -1 if the list does not name the mate. The lower bound below then fails, as it also
    // would for seat 0, the owner's.
    int mateSeat = -1;
    for (const auto& p : players.field5())
        if (p.field1() == mate.id) mateSeat = p.field3();
    ASSERT_GE(mateSeat, 1);
    ASSERT_LT(mateSeat, 4) << "the owner's side, so the battle goes on without the owner";
    ASSERT_EQ(mate.ready(room, mateSeat), 0);
    // Waits until the server has handled the mate's ready, because the owner's start travels on
    // another connection and could otherwise overtake it.
    mate.nothingOf(0);
    // Before the battle nothing is hosted.
    ASSERT_TRUE(owner.game->send(ID_ProtocolMonsterShowEvent_2510, monsterSpawn(room, 0), room));
    EXPECT_FALSE(heard<Shown>(owner, ID_ProtocolMonsterShowEventAck_2511));
    startBattle();
    mate.expectFrame<game::ProtocolPlayGameAck_1038>(ID_ProtocolPlayGameAck_1038);

    // The named room is the one written in the message body. The frame itself is always sent with
    // the real room, so the wrong-room case tests the body's claim.
    struct Case {
        const char* who;
        WirePlayer* sender;
        int namedRoom;
        bool relayed;
    };
    // Counts on through both rounds of cases, so each send has a number of its own and a frame
    // left over from an earlier case would not match.
    int monster = 0;
    // A fatal assertion in here ends this one check; the loop goes on with the next case.
    auto check = [&](const Case& c) {
        ++monster;
        ASSERT_TRUE(c.sender->game->send(ID_ProtocolMonsterCtrlEvent_2500, monsterMove(c.namedRoom, monster), room));
        ASSERT_TRUE(c.sender->game->send(ID_ProtocolMonsterShowEvent_2510, monsterSpawn(c.namedRoom, monster), room));
        // The sender's own heartbeat first: once it is answered, the server has relayed the events.
        const std::map<int, ReceivedFrame> sendersFrames = heardAll(*c.sender);
        for (WirePlayer* seat : {&owner, &guest, &mate}) {
            // After leaving, the owner has no connection to read from.
            if (!seat->game) continue;
            // The sender's frames were used up by the fence above; reading that connection again
            // would come back without them.
            const std::map<int, ReceivedFrame> frames = seat == c.sender ? sendersFrames : heardAll(*seat);
            const std::optional<Relayed> move = take<Relayed>(frames, ID_ProtocolMonsterCtrlEventAck_2501);
            const std::optional<Shown> spawn = take<Shown>(frames, ID_ProtocolMonsterShowEventAck_2511);
            EXPECT_EQ(move.has_value(), c.relayed) << c.who;
            EXPECT_EQ(spawn.has_value(), c.relayed) << c.who;
            // Either nothing was expected, or the mismatch has been reported already; in both
            // cases there are no fields to compare.
            if (!move || !spawn) continue;
            ASSERT_EQ(move->field2_size(), 1);
            EXPECT_EQ(move->field1(), room);
            EXPECT_EQ(move->field2(0).field2(), monster);
            EXPECT_EQ(move->field2(0).field3(), 0x00500040);
            EXPECT_EQ(move->field2(0).field4(), 3);
            ASSERT_EQ(spawn->field4_size(), 1);
            EXPECT_EQ(spawn->field4(0).field1(), (1 << 16) | monster);
            EXPECT_EQ(spawn->field3(), monster + 1);
        }
        EXPECT_FALSE(heard<Relayed>(stranger, ID_ProtocolMonsterCtrlEventAck_2501)) << c.who;
    };
    for (const Case& c : {Case{"the owner, its room", &owner, room, true},
                          Case{"the owner, another room", &owner, room + 1, false},
                          Case{"the guest, its room", &guest, room, false},
                          Case{"the owner's mate, its room", &mate, room, false},
                          Case{"a player in no room", &stranger, room, false}})
        check(c);

    // The owner leaves: its mate's seat owns the room and hosts the monsters now.
    game::ProtocolUserExitRoom_1012 exit;
    exit.set_field1(0);
    exit.set_field2(room);
    ASSERT_TRUE(owner.game->send(ID_ProtocolUserExitRoom_1012, exit, room));
    auto left = guest.expectFrame<game::ProtocolUserExitRoomAck_1013>(ID_ProtocolUserExitRoomAck_1013);
    // The remaining players are told which seat owns the room now. The hosting cases below depend
    // on it being the mate's.
    ASSERT_EQ(left.field4(), mateSeat);
    // Dropping the connection also makes the check skip this seat from here on.
    owner.game.reset();
    // The mate was refused in the first round and is relayed now, so the right to host follows the
    // room's ownership and not the player who created it.
    for (const Case& c : {Case{"the new owner", &mate, room, true}, Case{"the guest still", &guest, room, false}})
        check(c);
}

TEST_F(PlayServerBattleRelay, AQuickChatPhraseReachesEverySeatUnderItsSendersSeatOncePerGap)
{
    using Line = game::ProtocolGameChatAck_2527;
    startBattle();
    // The seat claimed in the message is kept apart from the sender, so a false claim can be told
    // from the true seat.
    struct Case {
        const char* what;
        WirePlayer* sender;
        int namedRoom, phrase, claimedSeat;
        int waitMs; // the server's clock moves this much first
        bool relayed;
    };
    // The order matters, as all cases share one clock. The guest speaks at 0 and is refused at 500
    // ms, while the owner may speak at that same moment. One gap later the guest is heard again.
    // Another full gap passes before the owner's unknown phrase, so that refusal cannot come from
    // the owner's line at 500.
    const Case cases[] = {
        {"the guest's phrase, claiming the owner's seat", &guest, room, 3, 0, 0, true},
        {"its next phrase at once", &guest, room, 4, 0, 500, false},
        {"the owner's own gap is its own", &owner, room, 5, 0, 0, true},
        {"the guest's after the gap", &guest, room, 4, 0, int(SocialService::kChatGapMillis), true},
        {"a phrase the talk table has not", &owner, room, 999, 0, int(SocialService::kChatGapMillis), false},
        {"another room", &owner, room + 1, 1, 0, 0, false},
        {"a player in no room", &outsider, room, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        server->advance(std::chrono::milliseconds(c.waitMs));
        ASSERT_TRUE(c.sender->game->send(ID_ProtocolGameChat_2526, quickChat(c.namedRoom, c.phrase, c.claimedSeat), room));
        // The guest claims seat 0 in its messages, yet the answer must carry the guest's real
        // seat. For the outsider the value has no meaning and is not compared, since nothing is
        // relayed.
        const int senderSeat = c.sender == &owner ? 0 : guestSeat;
        // The sender's own heartbeat first: once it is answered, the server has relayed the phrase.
        const std::map<int, ReceivedFrame> sendersFrames = heardAll(*c.sender);
        for (WirePlayer* seat : {&owner, &guest}) {
            const std::optional<Line> line =
                take<Line>(seat == c.sender ? sendersFrames : heardAll(*seat), ID_ProtocolGameChatAck_2527);
            // Fatal for the whole test: the cases build on each other's timing, so later ones
            // would say little after a miss.
            ASSERT_EQ(line.has_value(), c.relayed) << c.what;
            if (!line) continue;
            EXPECT_EQ(line->field1(), room) << c.what;
            EXPECT_EQ(line->field2(), c.phrase) << c.what;
            EXPECT_EQ(line->field3(), senderSeat) << c.what;
        }
        EXPECT_FALSE(heard<Line>(outsider, ID_ProtocolGameChatAck_2527)) << c.what;
    }
}

TEST_F(PlayServerBattleRelay, ASeatedPlayersNewOutfitIsToldToTheRoomWithItsSeat)
{
    // The outfit bought: the sync names the backpack slot it went to.
    game::ProtocolBuyProduct_2000 buy;
    buy.set_field1(kRelayOutfitProduct);
    ASSERT_TRUE(guest.game->send(ID_ProtocolBuyProduct_2000, buy));
    int slot = -1;
    ReceivedFrame f;
    // The sync arrives before the purchase's answer, so it has to be picked out on the way. If the
    // connection yields no more frames, the loop ends and the id check below fails.
    while (guest.game->next(&f) && f.msgId != ID_ProtocolBuyProductAck_2001) {
        if (f.msgId != ID_ProtocolPlayerProductDataSyncPacket_1045) continue;
        auto sync = parseBody<game::ProtocolPlayerProductDataSyncPacket_1045>(f);
        // Field 2 is a bit set of slots, 32 to a word, and the lowest set bit is taken: word 1,
        // bit 3 would be slot 35. The unsigned cast keeps the test of bit 31 well defined.
        for (int w = 0; w < sync.field2_size() && slot < 0; ++w)
            for (int b = 0; b < 32 && slot < 0; ++b)
                if (uint32_t(sync.field2(w)) & (1u << b)) slot = w * 32 + b;
    }
    ASSERT_EQ(f.msgId, ID_ProtocolBuyProductAck_2001);
    ASSERT_EQ(parseBody<game::ProtocolBuyProductAck_2001>(f).field1(), 0);
    ASSERT_GE(slot, 0);

    game::ProtocolPlayerEquipItemPacket_1046 equip;
    // Equipping goes by backpack slot, not by product or outfit id, which is why the slot had to
    // be found first.
    equip.set_field1(slot);
    ASSERT_TRUE(guest.game->send(ID_ProtocolPlayerEquipItemPacket_1046, equip));
    // The wearer and the owner get the same message. It names the guest's seat and the outfit id
    // 201, neither the product number nor the slot.
    for (WirePlayer* seat : {&guest, &owner}) {
        auto on = seat->expectFrame<game::ProtocolPlayerEquipItemAckPacket_1047>(ID_ProtocolPlayerEquipItemAckPacket_1047);
        EXPECT_EQ(on.field1(), 0);
        EXPECT_EQ(on.field2(), 1);
        EXPECT_EQ(on.field3(), guestSeat);
        EXPECT_EQ(on.field4(), kRelayOutfitId);
    }
    game::ProtocolPlayerTakeOffEquipItemPacket_1048 off;
    off.set_field1(1); // the outfit's position
    ASSERT_TRUE(guest.game->send(ID_ProtocolPlayerTakeOffEquipItemPacket_1048, off));
    for (WirePlayer* seat : {&guest, &owner}) {
        auto bare = seat->expectFrame<game::ProtocolPlayerTakeOffEquipItemAckPacket_1049>(
            ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049);
        EXPECT_EQ(bare.field1(), 0);
        EXPECT_EQ(bare.field3(), guestSeat);
        // Outfit id 0 tells the room that the seat wears none now.
        EXPECT_EQ(bare.field4(), 0);
    }
    // Both seats have already received the message, so the server has sent it out, and the
    // outsider's silence is not just a matter of being early.
    EXPECT_FALSE(heard<game::ProtocolPlayerTakeOffEquipItemAckPacket_1049>(
        outsider, ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049));
}
} // namespace
