// Online rooms on the real play server over loopback, with the client's frames: players meet in
// a password room, get ready and start; the battle's control events reach every seat (TCP and
// UDP); the owner's report is answered to every seat once with the rewards; whatever only the
// owner may do is refused to the others and leaves the room as it was; a seat whose heartbeat
// stops is emptied; a player's new hero is shown to every seat.
#include <gtest/gtest.h>

#include <optional>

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
#include "RoomWireKit.h"
#include "TempFolder.h"
#include "net/UdpDatagram.h"
#include "net/WordPacking.h"

namespace game = com::Qandorix::protocol::game;

namespace {
using roomkit::controlEvent;
using roomkit::WirePlayer;
using SeatPlayer = WirePlayer;

class PlayServerRooms : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<RunningPlayServer>(testServerSettings(data.path()));
        ASSERT_TRUE(server->started()) << server->error();
    }
    SeatPlayer join(const std::string& name) { return roomkit::joinAsWirePlayer(*server, name); }
    int createRoom(SeatPlayer& owner, const std::string& password)
    {
        game::ProtocolUserCreateRoom_1014 c;
        c.set_field1(owner.id);
        c.set_field2(0);
        c.set_field3(1);
        c.set_field4(1);
        c.set_field7(password);
        auto ack = owner.ask<game::ProtocolUserCreateRoomAck_1015>(ID_ProtocolUserCreateRoom_1014, c,
                                                                   ID_ProtocolUserCreateRoomAck_1015);
        EXPECT_EQ(ack.field1(), 0);
        return ack.field2();
    }
    // A copy taken on the server's thread, which owns the rooms.
    std::optional<RoomService::Room> room(int id)
    {
        std::optional<RoomService::Room> copy;
        server->onServerThread([&] {
            if (const RoomService::Room* r = server->server().services().get<RoomService>().findRoom(id)) copy = *r;
        });
        return copy;
    }

    // A started battle of two: the room, the guest's seat and each seat's datagram ticket, as
    // the start answers (5001) gave them once both had loaded.
    struct Battle {
        int room = 0, guestSeat = 0;
        int32_t ownerTicket = 0, guestTicket = 0;
    };
    Battle startBattle(SeatPlayer& owner, SeatPlayer& guest)
    {
        Battle b;
        b.room = createRoom(owner, "");
        EXPECT_EQ(guest.enter(b.room, "").field1(), 0);
        auto players = owner.expectFrame<game::ProtocolGetRoomPlayerInfoAck_1027>(ID_ProtocolGetRoomPlayerInfoAck_1027);
        b.guestSeat = players.field5(1).field3();
        EXPECT_EQ(guest.ready(b.room, b.guestSeat), 0);
        EXPECT_EQ(owner.start(b.room).field1(), 0);
        for (SeatPlayer* p : {&owner, &guest}) {
            game::ProtocolGameStartPacket_5000 loaded;
            loaded.set_field1(p->id);
            loaded.set_field2(b.room);
            EXPECT_TRUE(p->game->send(ID_ProtocolGameStartPacket_5000, loaded, b.room));
        }
        b.ownerTicket = owner.expectFrame<game::ProtocolGameStartPacketAck_5001>(ID_ProtocolGameStartPacketAck_5001).field2();
        b.guestTicket = guest.expectFrame<game::ProtocolGameStartPacketAck_5001>(ID_ProtocolGameStartPacketAck_5001).field2();
        EXPECT_NE(b.ownerTicket, 0);
        EXPECT_NE(b.guestTicket, 0);
        EXPECT_NE(b.ownerTicket, b.guestTicket) << "each seat has its own";
        return b;
    }
    // A UDP socket on loopback, any port: a client's, or another program's on its address.
    static int udpSocket()
    {
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        return fd;
    }
    // A move of the seat as the client sends it by UDP, with the ticket in field 5 (0: none).
    void sendEvent(int fd, int room, int seat, int seq, int32_t ticket)
    {
        auto event = controlEvent(kBattleEventMoveUp, seat, room, seq);
        if (ticket != 0) event.set_field5(ticket);
        std::string body;
        ProtocolCodec::Serialize(event, &body);
        const std::string d = UdpDatagram::make(UdpDatagram::kControlEvent, body);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(uint16_t(server->server().udpPort()));
        ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    static bool receive(int fd, UdpControlEvent* event, int waitMs = 2000)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) != 1) return false;
        uint8_t buffer[UdpDatagram::kMaxSize];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 && UdpDatagram::read(buffer, size_t(n), event);
    }

    TempFolder data;
    std::unique_ptr<RunningPlayServer> server;
};

TEST_F(PlayServerRooms, TwoPlayersMeetInAPasswordRoomGetReadyStartFightAndAreRewardedOnce)
{
    SeatPlayer owner = join("owner"), guest = join("guest");
    const int id = createRoom(owner, "secret");

    game::ProtocolGetRoomList_1023 list;
    list.set_field1(guest.id);
    list.set_field2(0);
    list.set_field3(0);
    list.set_field4(0);
    auto rows = guest.ask<game::ProtocolGetRoomListAck_1024>(ID_ProtocolGetRoomList_1023, list,
                                                       ID_ProtocolGetRoomListAck_1024);
    ASSERT_EQ(rows.field3_size(), 1);
    EXPECT_EQ(rows.field3(0).field1(), id);
    EXPECT_EQ(rows.field3(0).field5(), 1);
    EXPECT_EQ(rows.field3(0).field7(), 1) << "the row says a password is needed";

    EXPECT_EQ(guest.enter(id, "wrong").field1(), RoomService::kWrongPassword);
    EXPECT_EQ(guest.enter(id, "").field1(), RoomService::kWrongPassword);
    auto entered = guest.enter(id, "secret");
    ASSERT_EQ(entered.field1(), 0);
    EXPECT_EQ(entered.field4(), id);
    // The guest sits on the other side, so the two sides each have a player.
    auto players = owner.expectFrame<game::ProtocolGetRoomPlayerInfoAck_1027>(ID_ProtocolGetRoomPlayerInfoAck_1027);
    ASSERT_EQ(players.field5_size(), 2);
    EXPECT_EQ(players.field4(), 0);
    const int guestSeat = players.field5(1).field3();
    EXPECT_GE(guestSeat, 4);

    // Not ready yet: the start is refused and nothing starts.
    EXPECT_EQ(owner.start(id).field1(), RoomService::kNotAllowed);
    EXPECT_EQ(guest.ready(id, guestSeat), 0);
    auto began = owner.start(id);
    ASSERT_EQ(began.field1(), 0);
    EXPECT_EQ(began.field2(), id);
    ASSERT_EQ(began.field6_size(), 2);
    EXPECT_NE(began.field6(0).field4(), began.field6(1).field4()) << "each seat has its own start cell";
    auto guestStart = guest.expectFrame<game::ProtocolPlayGameAck_1038>(ID_ProtocolPlayGameAck_1038);
    EXPECT_EQ(guestStart.field2(), id);

    // A move of the guest reaches both seats; one for the owner's seat from the guest does not.
    ASSERT_TRUE(guest.game->send(ID_ProtocolUserCtrlEvent_1039, controlEvent(kBattleEventMoveLeft, guestSeat, id, 1), id));
    auto relayed = owner.expectFrame<game::ProtocolUserCtrlEventAck_1040>(ID_ProtocolUserCtrlEventAck_1040);
    EXPECT_EQ(unpackControlEvent({relayed.field1(), relayed.field2(), relayed.field3()}).seat, guestSeat);
    guest.expectFrame<game::ProtocolUserCtrlEventAck_1040>(ID_ProtocolUserCtrlEventAck_1040);
    ASSERT_TRUE(guest.game->send(ID_ProtocolUserCtrlEvent_1039, controlEvent(kBattleEventFire, 0, id, 2), id));
    EXPECT_TRUE(guest.nothingOf(ID_ProtocolUserCtrlEventAck_1040));
    EXPECT_TRUE(owner.nothingOf(ID_ProtocolUserCtrlEventAck_1040));

    // The owner's client reports the guest's death, then the end: the guest's side lost.
    ASSERT_TRUE(owner.game->send(ID_ProtocolUserCtrlEvent_1039,
                                 controlEvent(kBattleEventDestroyed, 0, id, 3, 0, 0, {guestSeat, 0}), id));
    game::ProtocolBattleReport_2524 report;
    report.set_field1(2);
    report.set_field2(id);
    report.set_field3(1);
    report.set_field6(0);
    // The guest's report is not the owner's: it decides nothing.
    ASSERT_TRUE(guest.game->send(ID_ProtocolBattleReport_2524, report));
    EXPECT_TRUE(guest.nothingOf(ID_ProtocolBattleReportAck_2525));
    ASSERT_TRUE(owner.game->send(ID_ProtocolBattleReport_2524, report));
    // The record first: the winner's 50 experience reach level 2 (level.csv), the loser's 10 do not.
    auto won = owner.expectFrame<game::ProtocolPlayerBaseAttrSyncPacket_1043>(ID_ProtocolPlayerBaseAttrSyncPacket_1043);
    ASSERT_EQ(won.field3_size(), 2);
    EXPECT_EQ(won.field2(0), 1 | 1 << 3) << "level and experience";
    EXPECT_EQ(won.field3(0), 2);
    EXPECT_EQ(won.field3(1), 50);
    auto lost = guest.expectFrame<game::ProtocolPlayerBaseAttrSyncPacket_1043>(ID_ProtocolPlayerBaseAttrSyncPacket_1043);
    ASSERT_EQ(lost.field3_size(), 1);
    EXPECT_EQ(lost.field2(0), 1 << 3) << "experience only";
    EXPECT_EQ(lost.field3(0), 10);
    for (SeatPlayer* p : {&owner, &guest}) {
        auto result = p->expectFrame<game::ProtocolBattleReportAck_2525>(ID_ProtocolBattleReportAck_2525);
        ASSERT_EQ(result.field5_size(), 2);
        for (const auto& seat : result.field5()) {
            EXPECT_EQ(seat.field4(), seat.field11() == guestSeat ? 1 : 0);
            // The standing before the battle, which the result screen rolls the gain onto.
            EXPECT_EQ(seat.field12(), 0);
            EXPECT_EQ(seat.field13(), 1);
            EXPECT_EQ(seat.field7(), seat.field11() == guestSeat ? 10 : 50);
        }
    }
    // A second report of the same battle is not answered again.
    ASSERT_TRUE(owner.game->send(ID_ProtocolBattleReport_2524, report));
    EXPECT_TRUE(owner.nothingOf(ID_ProtocolBattleReportAck_2525));
    EXPECT_TRUE(guest.nothingOf(ID_ProtocolBattleReportAck_2525));
    ASSERT_TRUE(room(id).has_value());
    EXPECT_EQ(room(id)->state, RoomService::kStateWaiting);
}

// The owner, a guest and the list show the same map: the creator is told the room's map, and a
// mode switch moves every seat to the new mode's first map (pvp.csv: 1 and 2 shooting, 3 burst).
TEST_F(PlayServerRooms, OwnerGuestAndListAgreeOnTheMapThroughAModeSwitch)
{
    SeatPlayer owner = join("maker"), guest = join("joiner");
    const int id = createRoom(owner, "");
    const int first = owner.expectFrame<game::ProtocolPlayerPvpSelectMapAck_2530>(ID_ProtocolPlayerPvpSelectMapAck_2530)
                          .field2();
    EXPECT_EQ(first, room(id)->pvpId);
    auto entered = guest.enter(id, "");
    ASSERT_EQ(entered.field1(), 0);
    EXPECT_EQ(entered.field10(), first);

    game::ProtocolPlayerSwitchRoomGameMode_1068 mode;
    mode.set_field1(id);
    mode.set_field2(1);
    ASSERT_EQ(owner.ask<game::ProtocolPlayerSwitchRoomGameModeAck_1069>(ID_ProtocolPlayerSwitchRoomGameMode_1068, mode,
                                                                      ID_ProtocolPlayerSwitchRoomGameModeAck_1069)
                  .field1(),
              0);
    for (SeatPlayer* p : {&owner, &guest}) {
        auto map = p->expectFrame<game::ProtocolPlayerPvpSelectMapAck_2530>(ID_ProtocolPlayerPvpSelectMapAck_2530);
        EXPECT_EQ(map.field1(), 0);
        EXPECT_EQ(map.field2(), 3) << "the burst mode's first map";
    }
    game::ProtocolGetRoomList_1023 list;
    list.set_field1(guest.id);
    list.set_field2(0);
    list.set_field3(0);
    list.set_field4(0);
    auto rows = guest.ask<game::ProtocolGetRoomListAck_1024>(ID_ProtocolGetRoomList_1023, list,
                                                       ID_ProtocolGetRoomListAck_1024);
    ASSERT_EQ(rows.field3_size(), 1);
    EXPECT_EQ(rows.field3(0).field8(), 3);
    EXPECT_EQ(rows.field3(0).field9(), 1);
}

TEST_F(PlayServerRooms, OnlyTheOwnerStartsKicksLocksAndChoosesAndARefusalChangesNothing)
{
    SeatPlayer owner = join("boss"), guest = join("visitor"), third = join("nosy");
    const int id = createRoom(owner, "");
    ASSERT_EQ(guest.enter(id, "").field1(), 0);
    ASSERT_EQ(third.enter(id, "").field1(), 0);
    EXPECT_EQ(guest.ready(id, room(id)->seats[4].playerId == guest.id ? 4 : 1), 0);

    game::ProtocolArenaSeatLock_1200 lock;
    lock.set_field1(7);
    lock.set_field2(1);
    lock.set_field3(id);
    EXPECT_EQ(third.ask<game::ProtocolArenaSeatLockAck_1201>(ID_ProtocolArenaSeatLock_1200, lock,
                                                       ID_ProtocolArenaSeatLockAck_1201)
                  .field1(),
              RoomService::kNotOwner);
    game::ProtocolRoomKickPlayerOutPacket_5008 kick;
    kick.set_field1(0);
    kick.set_field2(id);
    EXPECT_EQ(third.ask<game::ProtocolRoomKickPlayerOutPacketAck_5009>(ID_ProtocolRoomKickPlayerOutPacket_5008, kick,
                                                                 ID_ProtocolRoomKickPlayerOutPacketAck_5009)
                  .field1(),
              RoomService::kNotOwner);
    EXPECT_EQ(third.start(id).field1(), RoomService::kNotOwner);
    game::ProtocolPlayerSwitchRoomGameMode_1068 mode;
    mode.set_field1(id);
    mode.set_field2(1);
    EXPECT_EQ(third.ask<game::ProtocolPlayerSwitchRoomGameModeAck_1069>(ID_ProtocolPlayerSwitchRoomGameMode_1068,
                                                                  mode, ID_ProtocolPlayerSwitchRoomGameModeAck_1069)
                  .field1(),
              RoomService::kNotOwner);
    game::ProtocolPlayerPvpSelectMap_2529 map;
    map.set_field1(2);
    map.set_field2(id);
    EXPECT_EQ(third.ask<game::ProtocolPlayerPvpSelectMapAck_2530>(ID_ProtocolPlayerPvpSelectMap_2529, map,
                                                            ID_ProtocolPlayerPvpSelectMapAck_2530)
                  .field1(),
              RoomService::kNotOwner);
    // None of it reached the others, and the room is as it was.
    EXPECT_TRUE(owner.nothingOf(ID_ProtocolPlayGameAck_1038));
    EXPECT_TRUE(guest.nothingOf(ID_ProtocolRoomKickPlayerOutPacketAck_5009));
    const std::optional<RoomService::Room> r = room(id);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->occupied(), 3);
    EXPECT_FALSE(r->seats[7].locked);
    EXPECT_EQ(r->mode, 0);
    EXPECT_EQ(r->pvpId, 1);
    EXPECT_EQ(r->state, RoomService::kStateWaiting);
    EXPECT_EQ(r->owner, 0);

    // The owner may: a lock of an empty seat goes to everyone; the kick empties the seat.
    auto locked = owner.ask<game::ProtocolArenaSeatLockAck_1201>(ID_ProtocolArenaSeatLock_1200, lock,
                                                           ID_ProtocolArenaSeatLockAck_1201);
    EXPECT_EQ(locked.field1(), 0);
    EXPECT_EQ(guest.expectFrame<game::ProtocolArenaSeatLockAck_1201>(ID_ProtocolArenaSeatLockAck_1201).field3(), 1);
    int thirdSeat = -1;
    for (int s = 0; s < 8; ++s)
        if (r->seats[s].playerId == third.id) thirdSeat = s;
    ASSERT_GE(thirdSeat, 0);
    kick.set_field1(thirdSeat);
    EXPECT_EQ(owner.ask<game::ProtocolRoomKickPlayerOutPacketAck_5009>(ID_ProtocolRoomKickPlayerOutPacket_5008, kick,
                                                                 ID_ProtocolRoomKickPlayerOutPacketAck_5009)
                  .field1(),
              0);
    EXPECT_EQ(third.expectFrame<game::ProtocolRoomKickPlayerOutPacketAck_5009>(ID_ProtocolRoomKickPlayerOutPacketAck_5009)
                  .field3(),
              thirdSeat);
    // The kicked player hears its seat emptied; its client's own exit afterwards is answered
    // with a refusal and changes nothing.
    EXPECT_EQ(third.expectFrame<game::ProtocolUserExitRoomAck_1013>(ID_ProtocolUserExitRoomAck_1013).field3(),
              thirdSeat);
    game::ProtocolUserExitRoom_1012 exit;
    exit.set_field1(thirdSeat);
    exit.set_field2(id);
    EXPECT_NE(third.ask<game::ProtocolUserExitRoomAck_1013>(ID_ProtocolUserExitRoom_1012, exit,
                                                      ID_ProtocolUserExitRoomAck_1013)
                  .field1(),
              0);
    EXPECT_EQ(room(id)->occupied(), 2);
}

TEST_F(PlayServerRooms, ASeatWhoseHeartbeatStopsIsEmptiedAndTheOwnershipMoves)
{
    SeatPlayer owner = join("quiet"), guest = join("beating");
    const int id = createRoom(owner, "");
    ASSERT_EQ(guest.enter(id, "").field1(), 0);
    game::ProtocolPlayerRoomHeart_2531 heart;
    heart.set_field1(id);
    server->advance(std::chrono::seconds(30));
    ASSERT_TRUE(guest.game->send(ID_ProtocolPlayerRoomHeart_2531, heart));
    EXPECT_TRUE(guest.nothingOf(ID_ProtocolUserExitRoomAck_1013));
    server->advance(std::chrono::seconds(20));
    auto left = guest.expectFrame<game::ProtocolUserExitRoomAck_1013>(ID_ProtocolUserExitRoomAck_1013);
    EXPECT_EQ(left.field1(), 0);
    EXPECT_EQ(left.field3(), 0);
    ASSERT_TRUE(left.has_field4());
    const std::optional<RoomService::Room> r = room(id);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->owner, left.field4());
    EXPECT_EQ(r->occupied(), 1);
}

TEST_F(PlayServerRooms, TheUdpSideRelaysASeatsDatagramsAndDropsAnotherSourceForThatSeat)
{
    SeatPlayer owner = join("udp-owner"), guest = join("udp-guest");
    const Battle b = startBattle(owner, guest);
    const int id = b.room, guestSeat = b.guestSeat;
    const int ownerUdp = udpSocket(), guestUdp = udpSocket(), stranger = udpSocket();
    // Each seat's first datagram with its ticket names its source; the relay goes to every
    // named seat.
    sendEvent(ownerUdp, id, 0, 1, b.ownerTicket);
    UdpControlEvent got;
    ASSERT_TRUE(receive(ownerUdp, &got));
    sendEvent(guestUdp, id, guestSeat, 1, b.guestTicket);
    ASSERT_TRUE(receive(ownerUdp, &got));
    EXPECT_EQ(unpackControlEvent({got.word, got.field2, got.field3}).seat, guestSeat);
    ASSERT_TRUE(receive(guestUdp, &got));
    // Another socket speaking for the guest's seat is dropped, even with the seat's ticket.
    LogCapture log;
    sendEvent(stranger, id, guestSeat, 2, b.guestTicket);
    sendEvent(guestUdp, id, guestSeat, 3, b.guestTicket);
    ASSERT_TRUE(receive(ownerUdp, &got));
    EXPECT_EQ(unpackControlEvent({got.word, got.field2, got.field3}).sequence, 3);
    EXPECT_EQ(log.count("not from that seat's client"), 1) << log.text();
    for (int fd : {ownerUdp, guestUdp, stranger}) ::close(fd);
}

TEST_F(PlayServerRooms, AProgramOnAPlayersAddressCannotTakeTheSeatsDatagramsBeforeItsClientSpeaks)
{
    SeatPlayer owner = join("spoof-owner"), guest = join("spoof-guest");
    const Battle b = startBattle(owner, guest);
    const int id = b.room, guestSeat = b.guestSeat;
    const int ownerUdp = udpSocket(), guestUdp = udpSocket(), stranger = udpSocket();
    sendEvent(ownerUdp, id, 0, 1, b.ownerTicket);
    UdpControlEvent got;
    ASSERT_TRUE(receive(ownerUdp, &got));

    // Before the guest's client has sent a datagram, a program on the same address that is in
    // no room speaks for the guest's seat: without a ticket, with a guessed one, with the
    // owner's.
    LogCapture log;
    struct Spoof {
        const char* what;
        int32_t ticket;
    } spoofs[] = {{"no ticket", 0},
                  {"a guessed ticket", b.guestTicket ^ 0x5A5A},
                  {"another seat's ticket", b.ownerTicket}};
    int seq = 10;
    for (const Spoof& s : spoofs) sendEvent(stranger, id, guestSeat, ++seq, s.ticket);

    // The guest's own client then has the seat: the first event the owner hears of it is the
    // guest's (the stranger's came before it and were dropped), and the room's reach the guest.
    sendEvent(guestUdp, id, guestSeat, 20, b.guestTicket);
    ASSERT_TRUE(receive(ownerUdp, &got));
    EXPECT_EQ(unpackControlEvent({got.word, got.field2, got.field3}).sequence, 20);
    EXPECT_EQ(log.count("dropped: without that seat's ticket"), 3) << log.text();
    ASSERT_TRUE(receive(guestUdp, &got));
    sendEvent(ownerUdp, id, 0, 21, b.ownerTicket);
    ASSERT_TRUE(receive(guestUdp, &got));
    EXPECT_EQ(unpackControlEvent({got.word, got.field2, got.field3}).sequence, 21);
    EXPECT_FALSE(receive(stranger, &got, 0)) << "nothing of the room reached the stranger";
    for (int fd : {ownerUdp, guestUdp, stranger}) ::close(fd);
}

TEST_F(PlayServerRooms, AHeroChangeIsShownToEverySeatAndOnlyForTheSendersSeatAndHero)
{
    SeatPlayer owner = join("owner"), guest = join("guest"), outsider = join("outsider");
    const int id = createRoom(owner, "");
    ASSERT_EQ(guest.enter(id, "").field1(), 0);
    auto players = owner.expectFrame<game::ProtocolGetRoomPlayerInfoAck_1027>(ID_ProtocolGetRoomPlayerInfoAck_1027);
    ASSERT_EQ(players.field5_size(), 2);
    const int hero = players.field5(0).field2();
    const int guestSeat = players.field5(1).field3();
    ASSERT_NE(hero, 0);

    // The backpack equips (1066), then tells the room.
    game::ProtocolPlayerEquipHeroPacket_1066 equip;
    equip.set_field1(hero);
    ASSERT_EQ(owner.ask<game::ProtocolPlayerEquipHeroPacketAck_1067>(ID_ProtocolPlayerEquipHeroPacket_1066, equip,
                                                                     ID_ProtocolPlayerEquipHeroPacketAck_1067)
                  .field1(),
              0);
    auto change = [](int room, int seat, int heroId) {
        game::ProtocolCreateRoomChangeHero_2520 c;
        c.set_field1(room);
        c.set_field2(seat);
        c.set_field3(heroId);
        return c;
    };
    using Changed = game::ProtocolCreateRoomChangeHeroAck_2521;
    const auto mine = owner.ask<Changed>(ID_ProtocolCreateRoomChangeHero_2520, change(id, 0, hero),
                                         ID_ProtocolCreateRoomChangeHeroAck_2521);
    EXPECT_EQ(mine.field1(), 0);
    EXPECT_EQ(mine.field2(), 0);
    EXPECT_EQ(mine.field3(), hero);
    const auto seen = guest.expectFrame<Changed>(ID_ProtocolCreateRoomChangeHeroAck_2521);
    EXPECT_EQ(seen.field2(), 0);
    EXPECT_EQ(seen.field3(), hero);

    // Another seat, a hero the player does not use, another room, no room: the sender alone hears
    // its seat as it is.
    struct Case {
        SeatPlayer* who;
        int room, seat, hero, seatAnswered;
    } cases[] = {
        {&guest, id, 0, hero + 1, guestSeat},
        {&owner, id, 0, hero + 1, 0},
        {&owner, id + 1, 0, hero, 0},
        {&outsider, id, 1, hero, RoomService::kSeats},
    };
    for (const Case& c : cases) {
        const auto refused = c.who->ask<Changed>(ID_ProtocolCreateRoomChangeHero_2520, change(c.room, c.seat, c.hero),
                                                 ID_ProtocolCreateRoomChangeHeroAck_2521);
        EXPECT_NE(refused.field1(), 0);
        EXPECT_EQ(refused.field2(), c.seatAnswered);
        EXPECT_NE(refused.field3(), hero + 1);
    }
    EXPECT_TRUE(owner.nothingOf(ID_ProtocolCreateRoomChangeHeroAck_2521));
    EXPECT_TRUE(guest.nothingOf(ID_ProtocolCreateRoomChangeHeroAck_2521));
}
} // namespace
