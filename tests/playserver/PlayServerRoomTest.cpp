// Online rooms on the real play server over loopback, with the client's frames: players meet in
// a password room, get ready and start; the battle's control events reach every seat (TCP and
// UDP); the owner's report is answered to every seat once with the rewards; whatever only the
// owner may do is refused to the others and leaves the room as it was; a seat whose heartbeat
// stops is emptied.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "Game.pb.h"
#include "LogCapture.h"
#include "Login.pb.h"
#include "PlayServerTestKit.h"
#include "PlayServices.h"
#include "ProtocolCodec.h"
#include "ProtocolMessageId.h"
#include "RoomService.h"
#include "TempFolder.h"
#include "net/UdpDatagram.h"
#include "net/WordPacking.h"

namespace game = com::Qandorix::protocol::game;
namespace login = com::Qandorix::protocol::login;

namespace {
constexpr int kRoomServerId = 1;

struct Player {
    std::unique_ptr<FrameClient> game;
    int64_t id = 0;
    int beats = 0;
};

class PlayServerRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
    }

    template <class Reply, class Request>
    Reply accountExchange(int requestId, const Request& request, int replyId)
    {
        FrameClient account(server->port(ServiceKind::Account));
        EXPECT_TRUE(account.send(requestId, request));
        ReceivedFrame f;
        EXPECT_TRUE(account.nextWithId(replyId, &f));
        return parseBody<Reply>(f);
    }

    // A registered account with a role, logged in on the game port.
    Player join(const std::string& name)
    {
        login::ProtocolServerPlayerRegister_50000 r;
        r.set_field1(name);
        r.set_field2("room-pass");
        r.set_field3("");
        accountExchange<login::ProtocolServerPlayerRegisterAck_50001>(ID_ProtocolServerPlayerRegister_50000, r,
                                                                      ID_ProtocolServerPlayerRegisterAck_50001);
        login::ProtocolServerPlayerLogin_50002 l;
        l.set_field1(name);
        l.set_field2("room-pass");
        auto ack = accountExchange<login::ProtocolServerPlayerLoginAck_50003>(ID_ProtocolServerPlayerLogin_50002, l,
                                                                               ID_ProtocolServerPlayerLoginAck_50003);
        Player p;
        p.game = std::make_unique<FrameClient>(server->port(ServiceKind::Game));
        game::ProtocolUserLogin_1003 request;
        request.set_field1(ack.field2());
        request.set_field5(kRoomServerId);
        EXPECT_TRUE(p.game->send(ID_ProtocolUserLogin_1003, request));
        ReceivedFrame f;
        EXPECT_TRUE(p.game->nextWithId(ID_ProtocolUserLoginAck_1004, &f));
        game::ProtocolUserRegister_1001 role;
        role.set_field1("");
        role.set_field3(name);
        role.set_field4(100001);
        role.set_field5(0);
        role.set_field6(1);
        EXPECT_TRUE(p.game->send(ID_ProtocolUserRegister_1001, role));
        EXPECT_TRUE(p.game->nextWithId(ID_ProtocolUserRegisterAck_1002, &f));
        p.id = parseBody<game::ProtocolUserRegisterAck_1002>(f).field3();
        return p;
    }

    template <class Reply, class Request>
    Reply ask(Player& p, int requestId, const Request& request, int replyId, int roomWord = 0)
    {
        EXPECT_TRUE(p.game->send(requestId, request, roomWord));
        ReceivedFrame f;
        EXPECT_TRUE(p.game->nextWithId(replyId, &f)) << "no reply " << replyId;
        return parseBody<Reply>(f);
    }
    template <class Reply>
    Reply expectFrame(Player& p, int replyId)
    {
        ReceivedFrame f;
        EXPECT_TRUE(p.game->nextWithId(replyId, &f)) << "no frame " << replyId;
        return parseBody<Reply>(f);
    }
    // Everything sent before has been handled, and nothing of the id came before the answer.
    bool nothingOf(Player& p, int msgId)
    {
        game::ProtocolPlayerHeartBeat_100 b = heartBeatRequest(++p.beats);
        EXPECT_TRUE(p.game->send(ID_ProtocolPlayerHeartBeat_100, b));
        ReceivedFrame f;
        while (p.game->next(&f)) {
            if (f.msgId == msgId) return false;
            if (f.msgId == ID_ProtocolPlayerHeartBeatAck_101) return true;
        }
        return false;
    }

    int createRoom(Player& owner, const std::string& password)
    {
        game::ProtocolUserCreateRoom_1014 c;
        c.set_field1(owner.id);
        c.set_field2(0);
        c.set_field3(1);
        c.set_field4(1);
        c.set_field7(password);
        auto ack = ask<game::ProtocolUserCreateRoomAck_1015>(owner, ID_ProtocolUserCreateRoom_1014, c,
                                                             ID_ProtocolUserCreateRoomAck_1015);
        EXPECT_EQ(ack.field1(), 0);
        return ack.field2();
    }
    game::ProtocolUserEnterRoomAck_1011 enter(Player& p, int room, const std::string& password)
    {
        game::ProtocolUserEnterRoom_1010 e;
        e.set_field1(0);
        e.set_field2(room);
        e.set_field3(100001);
        e.set_field4(password);
        return ask<game::ProtocolUserEnterRoomAck_1011>(p, ID_ProtocolUserEnterRoom_1010, e,
                                                         ID_ProtocolUserEnterRoomAck_1011);
    }
    void ready(Player& p, int room, int seat)
    {
        game::ProtocolCreateRoomHeroReady_2522 r;
        r.set_field1(room);
        r.set_field2(seat);
        r.set_field3(1);
        auto ack = ask<game::ProtocolCreateRoomHeroReadyAck_2523>(p, ID_ProtocolCreateRoomHeroReady_2522, r,
                                                                   ID_ProtocolCreateRoomHeroReadyAck_2523);
        EXPECT_EQ(ack.field1(), 0);
    }
    game::ProtocolPlayGameAck_1038 start(Player& p, int room)
    {
        game::ProtocolPlayGame_1037 s;
        s.set_field1(room);
        s.set_field2(1);
        s.set_field3(0);
        s.set_field4(1);
        s.set_field5(0);
        return ask<game::ProtocolPlayGameAck_1038>(p, ID_ProtocolPlayGame_1037, s, ID_ProtocolPlayGameAck_1038, room);
    }
    static game::ProtocolUserCtrlEvent_1039 controlEvent(int kind, int seat, int room, int seq,
                                                         std::vector<int32_t> values = {})
    {
        ControlEvent e;
        e.kind = kind;
        e.seat = seat;
        e.x = 10;
        e.y = 20;
        e.roomId = room;
        e.sequence = seq;
        const ControlEventWords w = packControlEvent(e);
        game::ProtocolUserCtrlEvent_1039 m;
        m.set_field1(w.word);
        m.set_field2(w.field2);
        m.set_field3(w.field3);
        for (int32_t v : values) m.add_field4(v);
        return m;
    }
    const RoomService::Room* room(int id) { return server->server().services().get<RoomService>().findRoom(id); }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};

TEST_F(PlayServerRooms, TwoPlayersMeetInAPasswordRoomGetReadyStartFightAndAreRewardedOnce)
{
    Player owner = join("owner"), guest = join("guest");
    const int id = createRoom(owner, "secret");

    game::ProtocolGetRoomList_1023 list;
    list.set_field1(guest.id);
    list.set_field2(0);
    list.set_field3(0);
    list.set_field4(0);
    auto rows = ask<game::ProtocolGetRoomListAck_1024>(guest, ID_ProtocolGetRoomList_1023, list,
                                                       ID_ProtocolGetRoomListAck_1024);
    ASSERT_EQ(rows.field3_size(), 1);
    EXPECT_EQ(rows.field3(0).field1(), id);
    EXPECT_EQ(rows.field3(0).field5(), 1);
    EXPECT_EQ(rows.field3(0).field7(), 1) << "the row says a password is needed";

    EXPECT_EQ(enter(guest, id, "wrong").field1(), RoomService::kWrongPassword);
    EXPECT_EQ(enter(guest, id, "").field1(), RoomService::kWrongPassword);
    auto entered = enter(guest, id, "secret");
    ASSERT_EQ(entered.field1(), 0);
    EXPECT_EQ(entered.field4(), id);
    // The guest sits on the other side, so the two sides each have a player.
    auto players = expectFrame<game::ProtocolGetRoomPlayerInfoAck_1027>(owner, ID_ProtocolGetRoomPlayerInfoAck_1027);
    ASSERT_EQ(players.field5_size(), 2);
    EXPECT_EQ(players.field4(), 0);
    const int guestSeat = players.field5(1).field3();
    EXPECT_GE(guestSeat, 4);

    // Not ready yet: the start is refused and nothing starts.
    EXPECT_EQ(start(owner, id).field1(), RoomService::kNotAllowed);
    ready(guest, id, guestSeat);
    auto began = start(owner, id);
    ASSERT_EQ(began.field1(), 0);
    EXPECT_EQ(began.field2(), id);
    ASSERT_EQ(began.field6_size(), 2);
    EXPECT_NE(began.field6(0).field4(), began.field6(1).field4()) << "each seat has its own start cell";
    auto guestStart = expectFrame<game::ProtocolPlayGameAck_1038>(guest, ID_ProtocolPlayGameAck_1038);
    EXPECT_EQ(guestStart.field2(), id);

    // A move of the guest reaches both seats; one for the owner's seat from the guest does not.
    ASSERT_TRUE(guest.game->send(ID_ProtocolUserCtrlEvent_1039, controlEvent(kBattleEventMoveLeft, guestSeat, id, 1), id));
    auto relayed = expectFrame<game::ProtocolUserCtrlEventAck_1040>(owner, ID_ProtocolUserCtrlEventAck_1040);
    EXPECT_EQ(unpackControlEvent({relayed.field1(), relayed.field2(), relayed.field3()}).seat, guestSeat);
    expectFrame<game::ProtocolUserCtrlEventAck_1040>(guest, ID_ProtocolUserCtrlEventAck_1040);
    ASSERT_TRUE(guest.game->send(ID_ProtocolUserCtrlEvent_1039, controlEvent(kBattleEventFire, 0, id, 2), id));
    EXPECT_TRUE(nothingOf(guest, ID_ProtocolUserCtrlEventAck_1040));
    EXPECT_TRUE(nothingOf(owner, ID_ProtocolUserCtrlEventAck_1040));

    // The owner's client reports the guest's death, then the end: the guest's side lost.
    ASSERT_TRUE(owner.game->send(ID_ProtocolUserCtrlEvent_1039,
                                 controlEvent(kBattleEventDestroyed, 0, id, 3, {guestSeat, 0}), id));
    game::ProtocolBattleReport_2524 report;
    report.set_field1(2);
    report.set_field2(id);
    report.set_field3(1);
    report.set_field6(0);
    // The guest's report is not the owner's: it decides nothing.
    ASSERT_TRUE(guest.game->send(ID_ProtocolBattleReport_2524, report));
    EXPECT_TRUE(nothingOf(guest, ID_ProtocolBattleReportAck_2525));
    ASSERT_TRUE(owner.game->send(ID_ProtocolBattleReport_2524, report));
    for (Player* p : {&owner, &guest}) {
        auto result = expectFrame<game::ProtocolBattleReportAck_2525>(*p, ID_ProtocolBattleReportAck_2525);
        ASSERT_EQ(result.field5_size(), 2);
        for (const auto& seat : result.field5()) EXPECT_EQ(seat.field4(), seat.field11() == guestSeat ? 1 : 0);
    }
    // A second report of the same battle is not answered again.
    ASSERT_TRUE(owner.game->send(ID_ProtocolBattleReport_2524, report));
    EXPECT_TRUE(nothingOf(owner, ID_ProtocolBattleReportAck_2525));
    EXPECT_TRUE(nothingOf(guest, ID_ProtocolBattleReportAck_2525));
    ASSERT_NE(room(id), nullptr);
    EXPECT_EQ(room(id)->state, RoomService::kStateWaiting);
}

TEST_F(PlayServerRooms, OnlyTheOwnerStartsKicksLocksAndChoosesAndARefusalChangesNothing)
{
    Player owner = join("boss"), guest = join("visitor"), third = join("nosy");
    const int id = createRoom(owner, "");
    ASSERT_EQ(enter(guest, id, "").field1(), 0);
    ASSERT_EQ(enter(third, id, "").field1(), 0);
    ready(guest, id, room(id)->seats[4].playerId == guest.id ? 4 : 1);

    game::ProtocolArenaSeatLock_1200 lock;
    lock.set_field1(7);
    lock.set_field2(1);
    lock.set_field3(id);
    EXPECT_EQ(ask<game::ProtocolArenaSeatLockAck_1201>(third, ID_ProtocolArenaSeatLock_1200, lock,
                                                       ID_ProtocolArenaSeatLockAck_1201)
                  .field1(),
              RoomService::kNotOwner);
    game::ProtocolRoomKickPlayerOutPacket_5008 kick;
    kick.set_field1(0);
    kick.set_field2(id);
    EXPECT_EQ(ask<game::ProtocolRoomKickPlayerOutPacketAck_5009>(third, ID_ProtocolRoomKickPlayerOutPacket_5008, kick,
                                                                 ID_ProtocolRoomKickPlayerOutPacketAck_5009)
                  .field1(),
              RoomService::kNotOwner);
    EXPECT_EQ(start(third, id).field1(), RoomService::kNotOwner);
    game::ProtocolPlayerSwitchRoomGameMode_1068 mode;
    mode.set_field1(id);
    mode.set_field2(1);
    EXPECT_EQ(ask<game::ProtocolPlayerSwitchRoomGameModeAck_1069>(third, ID_ProtocolPlayerSwitchRoomGameMode_1068,
                                                                  mode, ID_ProtocolPlayerSwitchRoomGameModeAck_1069)
                  .field1(),
              RoomService::kNotOwner);
    game::ProtocolPlayerPvpSelectMap_2529 map;
    map.set_field1(2);
    map.set_field2(id);
    EXPECT_EQ(ask<game::ProtocolPlayerPvpSelectMapAck_2530>(third, ID_ProtocolPlayerPvpSelectMap_2529, map,
                                                            ID_ProtocolPlayerPvpSelectMapAck_2530)
                  .field1(),
              RoomService::kNotOwner);
    // None of it reached the others, and the room is as it was.
    EXPECT_TRUE(nothingOf(owner, ID_ProtocolPlayGameAck_1038));
    EXPECT_TRUE(nothingOf(guest, ID_ProtocolRoomKickPlayerOutPacketAck_5009));
    const RoomService::Room* r = room(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->occupied(), 3);
    EXPECT_FALSE(r->seats[7].locked);
    EXPECT_EQ(r->mode, 0);
    EXPECT_EQ(r->pvpId, 1);
    EXPECT_EQ(r->state, RoomService::kStateWaiting);
    EXPECT_EQ(r->owner, 0);

    // The owner may: a lock of an empty seat goes to everyone; the kick empties the seat.
    auto locked = ask<game::ProtocolArenaSeatLockAck_1201>(owner, ID_ProtocolArenaSeatLock_1200, lock,
                                                           ID_ProtocolArenaSeatLockAck_1201);
    EXPECT_EQ(locked.field1(), 0);
    EXPECT_EQ(expectFrame<game::ProtocolArenaSeatLockAck_1201>(guest, ID_ProtocolArenaSeatLockAck_1201).field3(), 1);
    int thirdSeat = -1;
    for (int s = 0; s < 8; ++s)
        if (r->seats[s].playerId == third.id) thirdSeat = s;
    ASSERT_GE(thirdSeat, 0);
    kick.set_field1(thirdSeat);
    EXPECT_EQ(ask<game::ProtocolRoomKickPlayerOutPacketAck_5009>(owner, ID_ProtocolRoomKickPlayerOutPacket_5008, kick,
                                                                 ID_ProtocolRoomKickPlayerOutPacketAck_5009)
                  .field1(),
              0);
    EXPECT_EQ(expectFrame<game::ProtocolRoomKickPlayerOutPacketAck_5009>(third, ID_ProtocolRoomKickPlayerOutPacketAck_5009)
                  .field3(),
              thirdSeat);
    // The kicked player hears its seat emptied; its client's own exit afterwards is answered
    // with a refusal and changes nothing.
    EXPECT_EQ(expectFrame<game::ProtocolUserExitRoomAck_1013>(third, ID_ProtocolUserExitRoomAck_1013).field3(),
              thirdSeat);
    game::ProtocolUserExitRoom_1012 exit;
    exit.set_field1(thirdSeat);
    exit.set_field2(id);
    EXPECT_NE(ask<game::ProtocolUserExitRoomAck_1013>(third, ID_ProtocolUserExitRoom_1012, exit,
                                                      ID_ProtocolUserExitRoomAck_1013)
                  .field1(),
              0);
    EXPECT_EQ(room(id)->occupied(), 2);
}

TEST_F(PlayServerRooms, ASeatWhoseHeartbeatStopsIsEmptiedAndTheOwnershipMoves)
{
    Player owner = join("quiet"), guest = join("beating");
    const int id = createRoom(owner, "");
    ASSERT_EQ(enter(guest, id, "").field1(), 0);
    game::ProtocolPlayerRoomHeart_2531 heart;
    heart.set_field1(id);
    server->advance(std::chrono::seconds(30));
    ASSERT_TRUE(guest.game->send(ID_ProtocolPlayerRoomHeart_2531, heart));
    EXPECT_TRUE(nothingOf(guest, ID_ProtocolUserExitRoomAck_1013));
    server->advance(std::chrono::seconds(20));
    auto left = expectFrame<game::ProtocolUserExitRoomAck_1013>(guest, ID_ProtocolUserExitRoomAck_1013);
    EXPECT_EQ(left.field1(), 0);
    EXPECT_EQ(left.field3(), 0);
    ASSERT_TRUE(left.has_field4());
    const RoomService::Room* r = room(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->owner, left.field4());
    EXPECT_EQ(r->occupied(), 1);
}

TEST_F(PlayServerRooms, TheUdpSideRelaysASeatsDatagramsAndDropsAnotherSourceForThatSeat)
{
    Player owner = join("udp-owner"), guest = join("udp-guest");
    const int id = createRoom(owner, "");
    ASSERT_EQ(enter(guest, id, "").field1(), 0);
    auto players = expectFrame<game::ProtocolGetRoomPlayerInfoAck_1027>(owner, ID_ProtocolGetRoomPlayerInfoAck_1027);
    const int guestSeat = players.field5(1).field3();
    ready(guest, id, guestSeat);
    ASSERT_EQ(start(owner, id).field1(), 0);

    auto udpSocket = [] {
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    };
    sockaddr_in serverAddress{};
    serverAddress.sin_family = AF_INET;
    serverAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    serverAddress.sin_port = htons(uint16_t(server->server().udpPort()));
    auto sendEvent = [&](int fd, int seat, int seq) {
        std::string body;
        ProtocolCodec::Serialize(controlEvent(kBattleEventMoveUp, seat, id, seq), &body);
        const std::string d = UdpDatagram::make(UdpDatagram::kControlEvent, body);
        ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&serverAddress), sizeof serverAddress);
    };
    auto receive = [](int fd, UdpControlEvent* event) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1) return false;
        uint8_t buffer[UdpDatagram::kMaxSize];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 && UdpDatagram::read(buffer, size_t(n), event);
    };
    const int ownerUdp = udpSocket(), guestUdp = udpSocket(), stranger = udpSocket();
    // Each seat's first datagram names its source; the relay goes to every named seat.
    sendEvent(ownerUdp, 0, 1);
    UdpControlEvent got;
    ASSERT_TRUE(receive(ownerUdp, &got));
    sendEvent(guestUdp, guestSeat, 1);
    ASSERT_TRUE(receive(ownerUdp, &got));
    EXPECT_EQ(unpackControlEvent({got.word, got.field2, got.field3}).seat, guestSeat);
    ASSERT_TRUE(receive(guestUdp, &got));
    // Another socket speaking for the guest's seat is dropped.
    LogCapture log;
    sendEvent(stranger, guestSeat, 2);
    sendEvent(guestUdp, guestSeat, 3);
    ASSERT_TRUE(receive(ownerUdp, &got));
    EXPECT_EQ(unpackControlEvent({got.word, got.field2, got.field3}).sequence, 3);
    EXPECT_EQ(log.count("not from that seat's client"), 1) << log.text();
    for (int fd : {ownerUdp, guestUdp, stranger}) ::close(fd);
}
} // namespace
