// The shop and the backpack on the play server: products bought with the player's gems at the
// prices of the shop table it serves (refused when the player cannot pay, the product is locked
// for the player's level, or the backpack is full), gift codes from the server's own file (each
// once per player), goods equipped and taken off, goods sold for their table price, and the hero
// the player takes into battle. Every change is committed, then synced, then answered.
#pragma once
#include <map>
#include <string>

#include "Game.pb.h"
#include "tables/ShopRecords.h"

class PlayDatabase;
class PlayServer;
class PlayerStore;
class RoomService;
struct PlayerRecord;
struct ServerConnection;

class ShopService {
public:
    // Goods kinds as the backpack and the shop share them.
    static constexpr int kKindWeapon = 1;
    static constexpr int kKindSkill = 2;
    static constexpr int kKindItem = 3;
    static constexpr int kKindOutfit = 4;
    static constexpr int kKindItem5 = 5;
    static constexpr int kMaxGiftCodeLength = 32;
    // An item-slot word keeps the count in its low 8 bits.
    static constexpr int kMaxSlotCount = 255;

    // Buy results, as the client's texts read them.
    enum BuyResult { kBuyDone = 0, kBuyNoProduct = 1, kBuyCannotPay = 2, kBuyLocked = 3, kBuyBackpackFull = 6 };
    // Gift code results.
    enum CodeResult { kCodeDone = 0, kCodeNotStored = 1, kCodeUnknown = 2, kCodeUsed = 3 };

    struct Product {
        int id = 0;
        int kind = 0; // goods kind, 0 when the goods has no row
        int goodsId = 0;
        int price = 0;
        int level = 0;
        int vip = 0;
        bool listed = false;
    };

    ShopService(PlayServer& server, PlayDatabase& database, PlayerStore& store);

    // Reads product.csv, weapon.csv, skill.csv and item.csv from the folder. False with *error
    // set when one cannot be read.
    bool loadTables(const std::string& csvFolder, std::string* error);
    // Reads the gift codes: one "code,amount" line each; a line that does not read is logged and
    // left out, a missing file gives no codes.
    void loadGiftCodes(const std::string& path);
    // The same from a text (the file's content).
    static std::map<std::string, int> parseGiftCodes(const std::string& text);

    void onBuyProduct(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolBuyProduct_2000& request);
    void onGameCode(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPlayerGameCode_7002& request);
    void onEquipItem(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPlayerEquipItemPacket_1046& request);
    void onTakeOffItem(ServerConnection& c,
                       const com::Qandorix::protocol::game::ProtocolPlayerTakeOffEquipItemPacket_1048& request);
    void onSaleItem(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPlayerSaleItemPacket_1050& request);
    void onEquipHero(ServerConnection& c, const com::Qandorix::protocol::game::ProtocolPlayerEquipHeroPacket_1066& request);

    const std::map<int, Product>& products() const { return _products; }
    // The rooms, whose seats hear of a seated player's new outfit.
    void setRoomService(RoomService* rooms) { _rooms = rooms; }

private:
    // The goods kind of an id of a table: weapon, skill, outfit (item kind 2) or item; 0 none.
    int goodsKind(int category, int goodsId) const;
    // The slot the goods go to: the one holding the same stackable goods or the first empty
    // one inside the backpack; -1 when full.
    static int placeGoods(PlayerRecord& p, int kind, int goodsId, int count);
    // The table price of goods of that kind; -1 when no listed product sells them.
    int priceOf(int kind, int goodsId) const;
    static int backpackSlots(const PlayerRecord& p);
    // A seated player's outfit changed: its answer (1047, 1049) names the seat and the outfit,
    // and the others of its room hear the same, so every room screen re-dresses its figure.
    template <class Ack>
    void showOutfitInRoom(ServerConnection& c, int msgId, Ack& answer);

    PlayServer& _server;
    PlayDatabase& _database;
    PlayerStore& _store;
    std::map<int, Product> _products;
    std::map<int, int> _itemKinds; // item id -> item.csv column 2
    std::map<int, bool> _weapons;
    std::map<int, bool> _skills;
    std::map<std::string, int> _giftCodes;
    RoomService* _rooms = nullptr;
};
