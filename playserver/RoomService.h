// Online rooms and their battles: the room list, creating, joining (with a password), quick
// join, leaving, readiness, seat locks, map and mode, kicks, the start, the four-seat rooms'
// matching, the room heartbeat and a seat's time-out, the relay of the battle's control events
// (TCP to every seat, and a UDP side on a port of its own), the monster host's events and the quick
// chat, and the room battle's report with its rewards. The server decides: what only the owner may
// do is refused to anyone else with an answer that changes nothing, and a seated player speaks
// only for its own seat.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Game.pb.h"

class PlayDatabase;
class PlayServer;
class PlayerStore;
struct ServerConnection;

class RoomService {
public:
    static constexpr int kSeats = 8;
    // Room states as the room list shows them.
    static constexpr int kStateWaiting = 1;
    static constexpr int kStateFighting = 4;
    // Refusal codes (field 1 of the answers).
    static constexpr int kNoRoom = 1;
    static constexpr int kWrongPassword = 2;
    static constexpr int kRoomFull = 3;
    static constexpr int kRoomFighting = 4;
    static constexpr int kNotOwner = 5;
    static constexpr int kNotAllowed = 6;
    static constexpr int kNotInRoom = 7;
    // Passwords longer than this are refused (the client's box takes 32 characters).
    static constexpr size_t kMaxPasswordBytes = 96;
    // Room ids stay inside the 16 bits the client keeps.
    static constexpr int kFirstRoomId = 1001;
    static constexpr int kLastRoomId = 32000;

    struct Seat {
        uint64_t connection = 0; // 0: empty
        // The connection itself while it sits (the server keeps it until the seat is left), so
        // the relay finds its eight seats without a look-up each.
        ServerConnection* link = nullptr;
        int64_t playerId = 0;
        bool ready = false;
        bool locked = false;
        int64_t lastHeartMs = 0;
        // The UDP source the seat's client sends from, learned from its first datagram that
        // carries the seat's ticket and comes from the TCP connection's address.
        uint32_t udpAddress = 0; // network order
        uint16_t udpPort = 0;    // host order
        // A random value the battle's start answer (5001) gives this seat's connection alone;
        // its client puts it in its datagrams (field 5 of the control event), so no other
        // program on the player's address can take the seat's datagrams. 0 before the start.
        int32_t udpTicket = 0;
        int deaths = 0;          // this battle's
        bool loaded = false;     // its client has loaded this battle
        bool leftBattle = false;
        int64_t lastQuickChatMs = -1; // its last quick-chat phrase relayed, -1 before the first
    };
    struct Room {
        int id = 0;
        std::string password;
        int kind = 0;   // 0 PvP
        int layout = 1; // 1 eight seats in two sides, 0 four seats matched against another room
        int mode = 0;   // 0 shooting, 1 burst
        int pvpId = 1;  // the pvp.csv entry of the next battle
        int state = kStateWaiting;
        int owner = 0;
        Seat seats[kSeats];
        bool matching = false;
        int64_t battle = 0; // this room's battle number while fighting, else 0
        bool started = false; // every seat has loaded the battle
        int occupied() const;
    };

    RoomService(PlayServer& server, PlayDatabase& database, PlayerStore& store, std::string bundleFolder);
    // The level an experience total reaches (level.csv), so a room battle's experience raises
    // the level as a won stage's does.
    void setLevelRule(std::function<int(int)> levelForExperience) { _levelFor = std::move(levelForExperience); }

    // Requests of the room screens.
    void onGetRoomList(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolGetRoomList_1023& request);
    void onCreateRoom(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolUserCreateRoom_1014& request);
    void onEnterRoom(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolUserEnterRoom_1010& request);
    void onQuickEnterRoom(ServerConnection& c,
                          const com::Qandorix::protocol::game::ProtocolPlayerQuickEnterRoom_5017& request);
    void onExitRoom(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolUserExitRoom_1012& request);
    void onGetRoomPlayers(ServerConnection& c,
                          const com::Qandorix::protocol::game::ProtocolGetRoomPlayerInfo_1026& request);
    void onRoomHeart(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPlayerRoomHeart_2531& request);
    void onReady(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolCreateRoomHeroReady_2522& request);
    void onSeatLock(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolArenaSeatLock_1200& request);
    void onSwitchMode(ServerConnection& c,
                      const com::Qandorix::protocol::game::ProtocolPlayerSwitchRoomGameMode_1068& request);
    void onSelectMap(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPlayerPvpSelectMap_2529& request);
    void onKick(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolRoomKickPlayerOutPacket_5008& request);
    void onPlayGame(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPlayGame_1037& request);
    void onMatchRequest(ServerConnection& c,
                        const com::Qandorix::protocol::game::ProtocolMatchRoomRequest_1114& request);
    void onCloseMatch(ServerConnection& c,
                      const com::Qandorix::protocol::game::ProtocolCloseMatchRoomRequest_1116& request);
    // A seated player's new hero (sent after the equip, 1066) shown to every seat of its waiting
    // room; a change for another seat or of a hero the player does not use is refused to the
    // sender alone with its seat as it is (seat 8 when it sits nowhere, which changes nothing).
    void onChangeHero(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolCreateRoomChangeHero_2520& request);

    // The battle's start: every seat's client says it has loaded (5000) and all of them hear
    // the start (5001) once the last one has; the start state (1064) is answered at once. A
    // player in no room battle gets the start at once.
    void onGameStart(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolGameStartPacket_5000& request);
    void onPvpStart(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPVPStartPacket_1064& request);

    // The battle: a control event from a seated player goes to every seat of its room; one
    // from a player in no room battle comes back to it alone (the offline battles).
    void onControlEvent(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolUserCtrlEvent_1039& event);
    // A room battle's report: the first from a seat of a fighting room decides, answers every
    // seat once and gives the rewards; false when the report is not a room battle's.
    bool onRoomReport(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolBattleReport_2524& report);
    // A datagram on the UDP port (kind byte 2 and a control event): relayed to every seat of
    // the sender's room battle by UDP, as the TCP copy is. A seat's datagrams come from the
    // source of its first one that carries the seat's ticket; others are dropped.
    void onDatagram(const uint8_t* bytes, size_t size, uint32_t fromAddress, uint16_t fromPort);
    // The room owner's client hosts the battle's monsters: its decisions (2500) and spawns (2510)
    // go to every seat of its room battle as 2501 and 2511; from any other seat, or naming a room
    // the sender does not sit in, they change nothing.
    void onMonsterCtrl(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolMonsterCtrlEvent_2500& event);
    void onMonsterShow(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolMonsterShowEvent_2510& event);
    // A quick-chat phrase (2526) of a seated player goes to every seat of its room as 2527, under
    // the sender's own seat, when it is a phrase of the talk table and the seat's last one is at
    // least the chat's gap old.
    void onGameChat(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolGameChat_2526& chat);
    // A seated player's outfit changed (1047, 1049 with the seat): the others of its room re-dress
    // its figure. The seat, or -1 when the player sits in no room.
    int seatOf(const ServerConnection& c);
    void sendToOthersInRoom(const ServerConnection& c, int msgId, const google::protobuf::MessageLite& message);

    // An accepted friend challenge: a waiting PvP room of two seats, the challenger owning seat 0
    // and the friend on the other side (seat 4), the other seats locked so nobody else joins.
    // Its id, or 0 when either player sits in a room already.
    int openChallengeRoom(ServerConnection& challenger, ServerConnection& guest, int pvpId);
    // The connections seated in room roomId when the player sits there, else none.
    std::vector<ServerConnection*> seatedWith(const ServerConnection& c, int roomId);

    // Seats whose heartbeat stopped are emptied, once a second from the loop.
    void onTick(int64_t nowMs);
    void onDisconnected(ServerConnection& c);

    // For tests and the benchmark.
    const Room* findRoom(int id) const;
    size_t roomCount() const { return _rooms.size(); }
    uint64_t relayedEvents() const { return _relayed; }

    // Start cells, column in bits 0-15 and row in 16-31: seats 0-3 from the left edge, 4-7 from
    // the right, on free cells of the map (read once per map).
    int startCell(int pvpId, int seat);

private:
    // Seats 0-3 are one side, 4-7 the other.
    static constexpr int kHalf = 4;
    static int halfOf(int seat) { return seat < kHalf ? 0 : 1; }
    static bool validSeat(int seat) { return seat >= 0 && seat < kSeats; }

    struct Place {
        Room* room = nullptr;
        int seat = -1;
    };
    Place placeOf(const ServerConnection& c);
    Room* roomFor(ServerConnection& c, int requestedRoom, bool ownerOnly, int* code);
    int freeSeat(const Room& room, int half = -1) const;
    int newRoomId();
    void seatPlayer(ServerConnection& c, Room& room, int seat);
    // Empties a seat, moves the ownership when the owner left, tells everyone (1013) and closes
    // an empty room.
    void leaveSeat(Room& room, int seat, const char* why);
    void sendToRoom(const Room& room, int msgId, const google::protobuf::MessageLite& message);
    void sendRoomPlayers(ServerConnection& c, const Room& room);
    void broadcastRoomPlayers(const Room& room);
    void fillPlayer(com::Qandorix::protocol::game::ProtocolPlayGamPlayerInfo* info, const Room& room, int seat,
                    bool forBattle);
    void startBattle(Room& room, int playKind, int value);
    void endBattle(Room& room, int losingHalf);
    void addExperience(ServerConnection& c, int gain);
    void sendEnterAck(ServerConnection& c, int code, const Room* room);
    // The room's map as the choice's answer (2530), so every seat shows the same one.
    void sendRoomMap(ServerConnection& c, const Room& room);
    // The first pvp.csv entry of a game mode, 0 when the mode has none.
    int firstMapOfMode(int mode) const;
    bool fullyReady(const Room& room) const;
    bool bothHalvesSeated(const Room& room) const;
    void tryMatch(Room& room);
    void relayDatagram(const Room& room, const uint8_t* bytes, size_t size);
    // The room battle a monster event may go to: the sender's, named by it, hosted by its seat.
    Room* hostedBattleFor(ServerConnection& c, int namedRoom, const char* what);
    bool isTalkPhrase(int phraseId);
    ServerConnection* seatConnection(const Seat& seat);
    int64_t nowMs() const;

    PlayServer& _server;
    PlayDatabase& _database;
    PlayerStore& _store;
    std::string _bundleFolder;
    std::function<int(int)> _levelFor;
    std::map<int, Room> _rooms; // ordered: the list shows them by number
    std::unordered_map<uint64_t, int> _roomOfConnection;
    std::map<int, std::vector<int>> _startCells; // by pvp id: 8 cells
    int _nextRoomId = kFirstRoomId;
    int64_t _nextBattle = 1;
    uint64_t _relayed = 0;
    // Datagrams of no room battle (offline battles send them too): logged at 1, 10, 100, ...
    uint64_t _strayDatagrams = 0;
    uint64_t _nextStrayLog = 1;
    // Monster events from a seat that does not host them: logged at 1, 10, 100, ...
    uint64_t _refusedHostEvents = 0;
    uint64_t _nextRefusedHostLog = 1;
    std::set<int> _talkPhrases; // the talk table's ids, read on the first quick chat
    bool _talkLoaded = false;
    // The relay's message and frame, reused from event to event.
    com::Qandorix::protocol::game::ProtocolUserCtrlEventAck_1040 _relayEvent;
    std::string _relayBody;
    std::string _relayFrame;
};
