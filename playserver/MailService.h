// The players' mail: the server's welcome mail with a gift for a new role and a mail for each
// stage cleared the first time (a setting turns both off), the mail list sent at every entry
// into the game, a gift moved into the backpack once, and deletion. Every request names a mail
// by its number and is checked against its owner; what changes is committed, then synced, then
// answered.
#pragma once
#include <map>
#include <string>

#include "Game.pb.h"
#include "tables/ShopRecords.h"

class PlayDatabase;
class PlayServer;
class PlayerStore;
struct PlayerRecord;
struct ServerConnection;
struct StoredMail;

class MailService {
public:
    // The client's record has fifty mail slots; older mail beyond them waits its turn.
    static constexpr int kMailSlots = 50;
    // The welcome mail's gift: a reward row of reward.csv and gems.
    static constexpr int kWelcomeRewardRow = 1;
    static constexpr int kWelcomeGems = 50;
    enum Result : int { kDone = 0, kNoSuchMail = 1, kBackpackFull = 2, kNotSaved = 3 };

    MailService(PlayServer& server, PlayDatabase& database, PlayerStore& store, const std::string& csvFolder,
                bool serverMail);

    void onOpenMail(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolOpenMailPacket_3100& request);
    void onDeleteMail(ServerConnection& connection,
                      const com::Qandorix::protocol::game::ProtocolDeleteMailPacket_3102& request);
    // A player entered the game (created: with a new role): the welcome mail, then the list.
    void onEntered(ServerConnection& connection, bool created);
    // A stage of the task was won the first time.
    void onStageWon(ServerConnection& connection, int task);

    // Every slot of the client's record: the mail oldest first, then empty slots.
    void sendMailList(ServerConnection& connection);

private:
    // Puts the gift of the mail into the record; false when the backpack has no room.
    bool giveGift(const StoredMail& mail, PlayerRecord& record) const;
    void addServerMail(ServerConnection& connection, StoredMail mail);

    PlayServer& _server;
    PlayDatabase& _database;
    PlayerStore& _store;
    std::map<int, _award_data_info> _rewards;
    bool _serverMail;
};
