// Friend challenges and room chat meet the rooms on the real play server over loopback: an
// accepted challenge seats both friends in a room the room service holds, where the battle
// starts as in any room; a room line reaches the room's seats and nobody outside.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Game.pb.h"
#include "PlayServerTestKit.h"
#include "PlayServices.h"
#include "ProtocolMessageId.h"
#include "RoomService.h"
#include "RoomWireKit.h"
#include "SocialService.h"
#include "TempFolder.h"

namespace game = com::Qandorix::protocol::game;

namespace {
using roomkit::WirePlayer;

// Fixture with a running server and the steps of a challenge as helpers: befriend, challenge,
// accept, and challengeRoom, which runs all three in that order. Rooms belong to the server's
// thread, so the tests look at them through copies taken there. The folder is declared before the
// server and so outlives it.
class PlayServerChallengeRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
    }
    WirePlayer join(const std::string& name) { return roomkit::joinAsWirePlayer(*server, name); }
    // A copy of a room, and the number of rooms, read on the server's thread, which owns them.
    std::optional<RoomService::Room> roomCopy(int id)
    {
        // Filled by reference from the lambda, and still empty if there is no such room. The whole
        // room is copied there, because a pointer into the service must not be used on the test's
        // thread while the server may change the room.
        std::optional<RoomService::Room> copy;
        server->onServerThread([&] {
            if (const RoomService::Room* r = server->server().services().get<RoomService>().findRoom(id)) copy = *r;
        });
        return copy;
    }
    size_t roomCount()
    {
        size_t n = 0;
        server->onServerThread([&] { n = server->server().services().get<RoomService>().roomCount(); });
        return n;
    }

    // Returns the answer's code, 0 for success. One request is enough for a challenge to follow:
    // the other player confirms nothing.
    static int befriend(WirePlayer& p, const std::string& name)
    {
        game::ProtocolPlayerAddFriendByNamePacket_5012 r;
        r.set_field1(name);
        return p.ask<game::ProtocolAddNewFriendRequestAck_1113>(ID_ProtocolPlayerAddFriendByNamePacket_5012, r,
                                                                ID_ProtocolAddNewFriendRequestAck_1113)
            .field1();
    }
    static void challenge(WirePlayer& challenger, WirePlayer& target)
    {
        game::ProtocolPlayerChallengePacketReq_5013 r;
        r.set_field1(challenger.id);
        r.set_field2(target.id);
        EXPECT_TRUE(challenger.game->send(ID_ProtocolPlayerChallengePacketReq_5013, r));
        // Waits until the target has the challenge, so an acceptance sent next cannot reach the
        // server before it. The frame must name the challenger.
        EXPECT_EQ(target.expectFrame<game::ProtocolPlayerChallengePacketAck_5014>(ID_ProtocolPlayerChallengePacketAck_5014)
                      .field2(),
                  challenger.id);
    }
    static void accept(WirePlayer& challenger, WirePlayer& target)
    {
        game::ProtocolPlayerChallengePacketEchoServer_5015 a;
        // The target sends this, but field 1 still names the challenger and field 2 the target, as
        // in the challenge itself.
        a.set_field1(challenger.id);
        a.set_field2(target.id);
        EXPECT_TRUE(target.game->send(ID_ProtocolPlayerChallengePacketEchoServer_5015, a));
    }
    // Friends, a challenge and its acceptance: the room both were told of.
    int challengeRoom(WirePlayer& challenger, WirePlayer& target, const std::string& targetName)
    {
        EXPECT_EQ(befriend(challenger, targetName), 0);
        challenge(challenger, target);
        accept(challenger, target);
        using Fight = game::ProtocolPlayerChallengeFightPacket_5016;
        // Both copies of the fight message are read here, so a later check for silence on this id
        // is not misled by the first challenge.
        const Fight mine = challenger.expectFrame<Fight>(ID_ProtocolPlayerChallengeFightPacket_5016);
        const Fight theirs = target.expectFrame<Fight>(ID_ProtocolPlayerChallengeFightPacket_5016);
        EXPECT_EQ(mine.field1(), 0);
        EXPECT_EQ(theirs.field1(), 0);
        EXPECT_EQ(mine.field2(), theirs.field2()) << "one room for both";
        EXPECT_EQ(mine.field3(), SocialService::kChallengeRoomType);
        EXPECT_EQ(mine.field7(), SocialService::kChallengeMapId);
        return mine.field2();
    }
    static void chat(WirePlayer& p, int room, const std::string& text)
    {
        game::ProtocolPlayerChatMessage_1070 m;
        m.set_field1(SocialService::kChannelRoom);
        // The sender's fields are left at 0 or empty. The line that arrives carries the sender's
        // id all the same, so the server fills it in.
        m.set_field2(0);
        m.set_field3(room);
        m.set_field4(0);
        m.set_field5(0);
        m.set_field6("");
        m.set_field7(text);
        EXPECT_TRUE(p.game->send(ID_ProtocolPlayerChatMessage_1070, m));
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};

TEST_F(PlayServerChallengeRooms, AnAcceptedChallengeIsARealRoomWhoseOwnerStartsTheBattle)
{
    WirePlayer ann = join("ann"), bob = join("bob"), cat = join("cat");
    const int id = challengeRoom(ann, bob, "bob");

    const std::optional<RoomService::Room> room = roomCopy(id);
    ASSERT_TRUE(room.has_value()) << "the room service holds the challenge's room";
    EXPECT_EQ(room->owner, 0);
    // The two friends sit at seats 0 and 4, on opposite sides, so a battle has a fighter on each.
    EXPECT_EQ(room->seats[0].playerId, ann.id) << "the challenger owns the room";
    EXPECT_EQ(room->seats[4].playerId, bob.id) << "the friend sits on the other side";
    EXPECT_EQ(room->occupied(), 2);
    EXPECT_EQ(room->pvpId, SocialService::kChallengeMapId);
    // Two players sit in the room and other seats are unused, yet a third is answered with the
    // full-room code: a challenge room takes no more than its pair.
    EXPECT_EQ(cat.enter(id, "").field1(), RoomService::kRoomFull) << "a challenge is for the two alone";

    // The challenged friend has to be ready before the owner's start is accepted, as in a room
    // made by hand.
    EXPECT_EQ(bob.ready(id, 4), 0);
    const auto started = ann.start(id);
    EXPECT_EQ(started.field1(), 0);
    EXPECT_EQ(started.field2(), id);
    EXPECT_EQ(started.field6_size(), 2);
    // The start is also told to the friend, with the same code and room as the owner's own answer.
    const auto heard = bob.expectFrame<game::ProtocolPlayGameAck_1038>(ID_ProtocolPlayGameAck_1038);
    EXPECT_EQ(heard.field1(), 0);
    EXPECT_EQ(heard.field2(), id);
    EXPECT_EQ(roomCopy(id)->state, RoomService::kStateFighting);

    // A player already seated gets no second room from a challenge.
    EXPECT_EQ(befriend(cat, "ann"), 0);
    // The challenge itself still reaches the seated player, and she accepts it; what must not
    // follow is a fight message to either of them.
    challenge(cat, ann);
    accept(cat, ann);
    EXPECT_TRUE(cat.nothingOf(ID_ProtocolPlayerChallengeFightPacket_5016));
    EXPECT_TRUE(ann.nothingOf(ID_ProtocolPlayerChallengeFightPacket_5016));
    // The refused challenge left no empty room behind: the count is still that of the first one.
    EXPECT_EQ(roomCount(), 1u);
}

TEST_F(PlayServerChallengeRooms, ARoomLineReachesTheRoomsSeatsAndNobodyOutside)
{
    WirePlayer ann = join("ann"), bob = join("bob"), cat = join("cat");
    const int id = challengeRoom(ann, bob, "bob");

    chat(bob, id, "ready?");
    // The sender gets its own line back as well, so both seats read the same message.
    for (WirePlayer* p : {&ann, &bob}) {
        const auto line = p->expectFrame<game::ProtocolPlayerChatMessageAck_1071>(ID_ProtocolPlayerChatMessageAck_1071);
        EXPECT_EQ(line.field1(), SocialService::kChannelRoom);
        EXPECT_EQ(line.field3(), id);
        // The message was sent with 0 in this field, so the id must come from the connection it
        // arrived on.
        EXPECT_EQ(line.field4(), bob.id);
        EXPECT_EQ(line.field7(), "ready?");
    }
    EXPECT_TRUE(cat.nothingOf(ID_ProtocolPlayerChatMessageAck_1071));

    // A line naming a room its sender does not sit in goes nowhere.
    chat(cat, id, "let me in");
    // The sender is checked first: her heartbeat follows her line on the same connection, so once
    // it is answered the line has been handled and the seats' silence counts.
    EXPECT_TRUE(cat.nothingOf(ID_ProtocolPlayerChatMessageAck_1071));
    EXPECT_TRUE(ann.nothingOf(ID_ProtocolPlayerChatMessageAck_1071));
    EXPECT_TRUE(bob.nothingOf(ID_ProtocolPlayerChatMessageAck_1071));
}
} // namespace
