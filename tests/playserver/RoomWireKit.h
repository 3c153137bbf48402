// Players of the room tests who speak the wire themselves (a FrameClient each): an account and a
// role on the real play server, then the room requests as the client's screens send them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Game.pb.h"
#include "Login.pb.h"
#include "PlayServerTestKit.h"
#include "ProtocolMessageId.h"
#include "net/WordPacking.h"

namespace roomkit {
namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

// Lets a room test act as a player by sending and reading raw frames. joinAsWirePlayer registers
// and logs in on the account port, carries the login's answer to the game port, makes the role and
// returns a WirePlayer that owns the open game connection. The player's calls then fill one
// request each and go through ask, which blocks until the matching reply. Frames skipped while
// waiting are gone, so a test has to read the pushes it cares about in the order they arrive.
struct WirePlayer {
    std::unique_ptr<FrameClient> game;
    int64_t id = 0;
    // The sequence number of the last heartbeat sent; it is raised before sending, so the first
    // one is 1.
    int beats = 0;

    template <class Reply, class Request>
    Reply ask(int requestId, const Request& request, int replyId, int roomWord = 0)
    {
        EXPECT_TRUE(game->send(requestId, request, roomWord));
        ReceivedFrame f;
        EXPECT_TRUE(game->nextWithId(replyId, &f)) << "no reply " << replyId;
        return parseBody<Reply>(f);
    }
    // For a frame the server sends on its own or because of another player: nothing is sent here,
    // and frames of other ids before it are dropped.
    template <class Reply>
    Reply expectFrame(int replyId)
    {
        ReceivedFrame f;
        EXPECT_TRUE(game->nextWithId(replyId, &f)) << "no frame " << replyId;
        return parseBody<Reply>(f);
    }
    // Everything sent before has been handled, and nothing of the id came before the answer.
    bool nothingOf(int msgId)
    {
        EXPECT_TRUE(game->send(ID_ProtocolPlayerHeartBeat_100, heartBeatRequest(++beats)));
        ReceivedFrame f;
        // Reads frame by frame instead of using nextWithId, which would skip the very frame looked
        // for. Frames of other ids are used up on the way.
        while (game->next(&f)) {
            if (f.msgId == msgId) return false;
            if (f.msgId == ID_ProtocolPlayerHeartBeatAck_101) return true;
        }
        // A closed or silent connection counts as a failure, not as proof that nothing came.
        return false;
    }
    game::ProtocolUserEnterRoomAck_1011 enter(int room, const std::string& password)
    {
        game::ProtocolUserEnterRoom_1010 e;
        e.set_field1(0);
        e.set_field2(room);
        // The same id joinAsWirePlayer gives the role it creates.
        e.set_field3(100001);
        e.set_field4(password);
        return ask<game::ProtocolUserEnterRoomAck_1011>(ID_ProtocolUserEnterRoom_1010, e, ID_ProtocolUserEnterRoomAck_1011);
    }
    // Returns the reply's first field as it came, like lock and kick, so the test compares the
    // result code itself.
    int ready(int room, int seat)
    {
        game::ProtocolCreateRoomHeroReady_2522 r;
        r.set_field1(room);
        r.set_field2(seat);
        r.set_field3(1);
        return ask<game::ProtocolCreateRoomHeroReadyAck_2523>(ID_ProtocolCreateRoomHeroReady_2522, r,
                                                              ID_ProtocolCreateRoomHeroReadyAck_2523)
            .field1();
    }
    game::ProtocolPlayGameAck_1038 start(int room)
    {
        game::ProtocolPlayGame_1037 s;
        s.set_field1(room);
        s.set_field2(1);
        s.set_field3(0);
        s.set_field4(1);
        s.set_field5(0);
        // The room goes into the frame's room word as well as field1; the other requests here
        // leave that word 0.
        return ask<game::ProtocolPlayGameAck_1038>(ID_ProtocolPlayGame_1037, s, ID_ProtocolPlayGameAck_1038, room);
    }
    int lock(int room, int seat)
    {
        game::ProtocolArenaSeatLock_1200 l;
        // The seat comes first and the room last, the reverse of ready; kick also starts with the
        // seat. Swapping them would still compile, since both are ints.
        l.set_field1(seat);
        l.set_field2(1);
        l.set_field3(room);
        return ask<game::ProtocolArenaSeatLockAck_1201>(ID_ProtocolArenaSeatLock_1200, l, ID_ProtocolArenaSeatLockAck_1201)
            .field1();
    }
    int kick(int room, int seat)
    {
        game::ProtocolRoomKickPlayerOutPacket_5008 k;
        k.set_field1(seat);
        k.set_field2(room);
        return ask<game::ProtocolRoomKickPlayerOutPacketAck_5009>(ID_ProtocolRoomKickPlayerOutPacket_5008, k,
                                                                  ID_ProtocolRoomKickPlayerOutPacketAck_5009)
            .field1();
    }
    game::ProtocolGetRoomListAck_1024 list()
    {
        game::ProtocolGetRoomList_1023 l;
        // The player's own id, which is 0 until joinAsWirePlayer has read it from the role's
        // reply.
        l.set_field1(id);
        l.set_field2(0);
        l.set_field3(0);
        l.set_field4(0);
        return ask<game::ProtocolGetRoomListAck_1024>(ID_ProtocolGetRoomList_1023, l, ID_ProtocolGetRoomListAck_1024);
    }
};

// A control event as the client's senders pack it.
inline game::ProtocolUserCtrlEvent_1039 controlEvent(int kind, int seat, int room, int seq, int x = 10, int y = 20,
                                                     std::vector<int32_t> values = {}, int facing = 0)
{
    ControlEvent e;
    e.kind = kind;
    e.seat = seat;
    e.x = x;
    e.y = y;
    e.roomId = room;
    e.sequence = seq;
    e.facing = facing;
    // The client's own packing builds the three words, so its bit layout is not repeated here. The
    // extra values are not packed and follow one by one in field4.
    const ControlEventWords w = packControlEvent(e);
    game::ProtocolUserCtrlEvent_1039 m;
    m.set_field1(w.word);
    m.set_field2(w.field2);
    m.set_field3(w.field3);
    for (int32_t v : values) m.add_field4(v);
    return m;
}

// A registered account with a role of this name, logged in on the server's first game port.
inline WirePlayer joinAsWirePlayer(RunningPlayServer& server, const std::string& name)
{
    // Each account request gets a connection of its own, closed on return; the frame is returned
    // by value and outlives it.
    auto account = [&](int requestId, const google::protobuf::MessageLite& request, int replyId) {
        FrameClient c(server.port(ServiceKind::Account));
        EXPECT_TRUE(c.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(c.nextWithId(replyId, &f));
        return f;
    };
    login::ProtocolServerPlayerRegister_50000 r;
    r.set_field1(name);
    r.set_field2("room-pass");
    r.set_field3("");
    account(ID_ProtocolServerPlayerRegister_50000, r, ID_ProtocolServerPlayerRegisterAck_50001);
    login::ProtocolServerPlayerLogin_50002 l;
    l.set_field1(name);
    l.set_field2("room-pass");
    auto ack = parseBody<login::ProtocolServerPlayerLoginAck_50003>(
        account(ID_ProtocolServerPlayerLogin_50002, l, ID_ProtocolServerPlayerLoginAck_50003));
    WirePlayer p;
    p.game = std::make_unique<FrameClient>(server.port(ServiceKind::Game));
    game::ProtocolUserLogin_1003 request;
    // The account login's field2 is what the game port takes to recognise the account, so the two
    // logins must run in this order.
    request.set_field1(ack.field2());
    request.set_field5(1);
    EXPECT_TRUE(p.game->send(ID_ProtocolUserLogin_1003, request));
    ReceivedFrame f;
    EXPECT_TRUE(p.game->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
    game::ProtocolUserRegister_1001 role;
    role.set_field1("");
    role.set_field3(name);
    role.set_field4(100001);
    role.set_field5(1);
    role.set_field6(1);
    EXPECT_TRUE(p.game->send(ID_ProtocolUserRegister_1001, role));
    EXPECT_TRUE(p.game->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
    // Kept for requests that name the player, such as list.
    p.id = parseBody<game::ProtocolUserRegisterAck_1002>(f).field3();
    return p;
}
} // namespace roomkit
