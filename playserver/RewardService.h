// The town's rewards on the game server: the daily sign-in, the login-prize days, the
// online-time tiers, the special offers (each bought at most kOfferStockPerDay times a day by a
// player), the castle exchange, the two leaderboards with their daily gifts, and the system
// notice sent at each log-in.
//
// The server decides every claim: it is refused (nothing changed) unless it is the player's own,
// due, not taken before, and paid for. Days are counted on the server's clock (its wall time in
// UTC days); a new day clears the daily bits when the player next shows up. What a claim gives
// is stored before the client is told.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "Game.pb.h"
#include "GoodsCatalog.h"
#include "common/PlayerRecordLayout.h"
#include "tables/ShopRecords.h"

class PlayDatabase;
class PlayServer;
class PlayerStore;
struct PlayerRecord;
struct ServerConnection;

class RewardService {
public:
    // The tables the rules read, by id (rows of tables read "in order" are in id order).
    struct Tables {
        std::map<int, _signIn_award_info> signIn;     // column 1: the day's gems
        std::map<int, _login_award_info> loginDays;   // the row of day d has id d + 1
        std::map<int, _online_award_info> onlineTiers; // column 1: minutes online the tier needs
        std::map<int, _billboard_gift_info> boardGifts; // column 1: the last rank covered, 2: gems
    };
    static constexpr int kCalendarDays = 30;
    static constexpr int kOnlineTiers = 6;
    static constexpr int kBoardLines = 50;
    static constexpr int kGemValue = 5;
    static constexpr int kJusticeValue = PlayerRecordLayout::kValuePointsB; // the left balance (38)
    static constexpr int kHonorValue = PlayerRecordLayout::kValuePointsA;   // the right balance (37)
    static constexpr int kWeekGiftTakenTodayBit = 1;                        // of value 50
    // How often a player may buy each special offer a day (the offer table names no stock).
    static constexpr int kOfferStockPerDay = 1;
    // Special-offer answers (2111), as the client's texts read them.
    enum OfferResult { kOfferDone = 0, kOfferNotStored = 1, kOfferNoSuchOffer = 2, kOfferCannotPay = 3,
                       kOfferSoldOut = 4, kOfferBackpackFull = 5 };

    // False with *error set when a table cannot be read.
    static bool loadTables(const std::string& csvFolder, Tables* tables, std::string* error);

    RewardService(PlayServer& server, PlayDatabase& database, PlayerStore& store, Tables tables,
                  const GoodsCatalog& catalog, std::string notice);

    // The session's start (online time), the new day's bits and the notice.
    void onEntered(ServerConnection& connection);
    // Online tiers reached since the last beat.
    void onBeat(ServerConnection& connection);
    // Banks the session's online time.
    void onDisconnected(ServerConnection& connection);

    void onSignIn(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolSignIn_2100& request);
    void onGetWeekGift(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolGetWeekGift_2102& request);
    void onGetActiveGift(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolGetActiveGift_2104& request);
    void onExchangeProduct(ServerConnection& c,
                           const com::Qandorix::protocol::game::ProtocolExchangeProduct_2106& request);
    void onBuyOffer(ServerConnection& c,
                    const com::Qandorix::protocol::game::ProtocolBuyEveryDaySpacilProduct_2110& request);
    void onGetBillBoard(ServerConnection& c,
                        const com::Qandorix::protocol::game::ProtocolGetGameBillBoardPacket_5004& request);
    void onGetBillBoardGift(ServerConnection& c,
                            const com::Qandorix::protocol::game::ProtocolGetBillBoardGiftPacket_5006& request);

    // The board texts as the client reads them: one line per player, "name,id,v3,v4", best
    // first. Warrior: level, then experience; experience: experience, then level.
    std::string boardText(int serverId, bool warrior);
    // A name as a board field: no comma or line break can split its line.
    static std::string boardName(const std::string& name);

    int64_t today() const;

private:
    struct DayState {
        int64_t day = -1;       // the day the daily bits belong to
        int64_t onlineSeconds = 0; // banked online time of that day
        int64_t signedDay = -1; // the last day signed in
    };

    bool loadState(int64_t playerId, DayState* state);
    bool saveState(int64_t playerId, const DayState& state);
    // Clears the daily bits when the day changed; true when the record changed.
    bool rollDay(PlayerRecord& p, DayState& state);
    int64_t onlineSeconds(const ServerConnection& c, const DayState& state) const;
    // Sets the reached bits of value 48; true when they changed.
    bool markReachedTiers(PlayerRecord& p, int64_t seconds) const;
    static bool addPairs(PlayerRecord& p, const _reward_pair (&pairs)[5]);
    // Saves the changed record (restored to before when that fails) and syncs the values and
    // the backpack. False when nothing was stored.
    bool commit(ServerConnection& c, const PlayerRecord& before, const std::vector<int>& values);
    // The syncs of what changed since before (values at the indexes, and every changed slot).
    void sendChanges(ServerConnection& c, const PlayerRecord& before, const std::vector<int>& values);
    // How many of the offer the player bought on the day; -1 when it cannot be read.
    int offersBought(int64_t playerId, int offerId, int64_t day);

    PlayServer& _server;
    PlayDatabase& _database;
    PlayerStore& _store;
    Tables _tables;
    const GoodsCatalog& _catalog;
    std::string _notice;
    std::unordered_map<uint64_t, int64_t> _sessionStart; // connection id -> wall seconds
};
