// Friends, chat, gifts and friend challenges. Friendships are mutual and kept in the database
// (friends_links, one row per side with the slot the client shows the friend in); every gift
// is logged there too (friends_gifts). The server decides: a gift only of an item the sender
// holds in the backpack and does not wear, to a friend; chat only on a channel the sender may
// use, cut to a length limit and paced; a challenge only between two friends who are both on
// line, answered only by the one challenged.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Game.pb.h"
#include "PlayerRecord.h"

class GameLoginService;
class PlayDatabase;
class PlayServer;
class PlayerStore;
class RoomService;
struct ServerConnection;

class SocialService {
public:
    static constexpr int kFriendSlots = 50;
    // Chat lines are cut to this many bytes (on a character boundary).
    static constexpr size_t kChatMaxBytes = 128;
    // A line within this time of the sender's last accepted one is refused.
    static constexpr int64_t kChatGapMillis = 2000;
    // An invitation the challenged player has not answered in this time is gone (the client
    // shows it for 15 s).
    static constexpr int64_t kChallengeMillis = 20000;
    static constexpr int kChannelWorld = 1;
    static constexpr int kChannelSystem = 2;
    static constexpr int kChannelFriend = 4;
    static constexpr int kChannelRoom = 5;
    // Results of the add-friend answer (1113): anything but 0 reads "already added" there.
    enum AddResult { kAdded = 0, kAlreadyFriends = 1, kNoRoom = 2, kNoSuchPlayer = 3, kSelf = 4, kAddFailed = 5 };
    // The battle a challenge leads into: a two-seat PvP room on the first PvP map (a pvp.csv
    // id: the client looks the room's map up there).
    static constexpr int kChallengeRoomType = 2;
    static constexpr int kChallengeMapId = 1;

    SocialService(PlayServer& server, PlayDatabase& database, PlayerStore& store, GameLoginService& sessions);
    // The rooms challenges open and room lines go to.
    void setRoomService(RoomService* rooms) { _rooms = rooms; }

    // A player entered the game: the friend slots.
    void onEntered(ServerConnection& connection);

    void onAddFriendByName(ServerConnection& connection,
                           const com::Qandorix::protocol::game::ProtocolPlayerAddFriendByNamePacket_5012& request);
    void onAddFriend(ServerConnection& connection,
                     const com::Qandorix::protocol::game::ProtocolAddNewFriendRequest_1112& request);
    void onDeleteFriend(ServerConnection& connection,
                        const com::Qandorix::protocol::game::ProtocolDeleteFriendRequest_1118& request);
    void onChat(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolPlayerChatMessage_1070& line);
    void onGift(ServerConnection& connection,
                const com::Qandorix::protocol::game::ProtocolPlayerFriendGiftPacket_1055& request);
    void onChallenge(ServerConnection& connection,
                     const com::Qandorix::protocol::game::ProtocolPlayerChallengePacketReq_5013& request);
    void onChallengeAccept(ServerConnection& connection,
                           const com::Qandorix::protocol::game::ProtocolPlayerChallengePacketEchoServer_5015& answer);
    void onDisconnected(ServerConnection& connection);

    // A system line (channel 2) to every player on line; players never send one.
    void broadcastSystemLine(const std::string& text);
    // The players a room line goes to: the room's seats when the sender sits in that room.
    std::vector<ServerConnection*> roomMembers(ServerConnection& sender, int roomId);

    // The friends of a player by slot (0 = free), from the database.
    std::vector<int64_t> friendSlots(int64_t playerId);

private:
    struct FriendCard {
        int64_t id = 0;
        std::string name;
        int sex = 0;
        int heroId = 0;
        int level = 0;
    };
    struct PendingChallenge {
        int64_t challenger = 0;
        int64_t atMillis = 0;
    };

    bool findByName(int serverId, const std::string& name, int64_t* playerId);
    bool loadCard(int64_t playerId, FriendCard* card);
    bool loadRecord(int64_t playerId, PlayerRecord* record);
    int slotOf(int64_t playerId, int64_t friendId);
    bool areFriends(int64_t a, int64_t b) { return slotOf(a, b) >= 0; }
    int addFriendship(ServerConnection& connection, int64_t targetId);
    // Sends the slots to the player when on line; an empty list sends every slot.
    void syncFriends(int64_t playerId, const std::vector<int>& slots);
    ServerConnection* online(int64_t playerId);
    bool loggedIn(ServerConnection& connection, const char* what);
    void sendChatLine(ServerConnection& to, const com::Qandorix::protocol::game::ProtocolPlayerChatMessageAck_1071& line);
    void answerGift(ServerConnection& connection, int result);

    PlayServer& _server;
    PlayDatabase& _database;
    PlayerStore& _store;
    GameLoginService& _sessions;
    std::unordered_map<uint64_t, int64_t> _lastChatMillis; // connection id -> last accepted line
    std::unordered_map<int64_t, PendingChallenge> _challenges; // challenged player -> invitation
    RoomService* _rooms = nullptr;
};
