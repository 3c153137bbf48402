// The shop and the backpack on the play server: products bought with the player's gems at the
// prices of the shop table it serves (refused when the player cannot pay, the product is locked
// for the player's level, or the backpack is full), gift codes from the server's own file (each
// once per player), goods equipped and taken off, goods sold for their sale price (the goods
// catalog's: the table price, never above what the goods cost anywhere), and the hero the player
// takes into battle. Every change is committed, then synced, then answered.
#pragma once
#include <map>
#include <string>

#include "Game.pb.h"
#include "GoodsCatalog.h"

class PlayDatabase;
class PlayServer;
class PlayerStore;
class RoomService;
struct PlayerRecord;
struct ServerConnection;

class ShopService {
public:
    // Goods kinds as the backpack and the shop share them.
    static constexpr int kKindWeapon = GoodsCatalog::kKindWeapon;
    static constexpr int kKindSkill = GoodsCatalog::kKindSkill;
    static constexpr int kKindItem = GoodsCatalog::kKindItem;
    static constexpr int kKindOutfit = GoodsCatalog::kKindOutfit;
    static constexpr int kKindItem5 = GoodsCatalog::kKindItem5;
    static constexpr int kMaxGiftCodeLength = 32;
    // An item-slot word keeps the count in its low 8 bits.
    static constexpr int kMaxSlotCount = 255;

    // Buy results, as the client's texts read them.
    enum BuyResult { kBuyDone = 0, kBuyNoProduct = 1, kBuyCannotPay = 2, kBuyLocked = 3, kBuyBackpackFull = 6 };
    // Gift code results.
    enum CodeResult { kCodeDone = 0, kCodeNotStored = 1, kCodeUnknown = 2, kCodeUsed = 3 };

    ShopService(PlayServer& server, PlayDatabase& database, PlayerStore& store, const GoodsCatalog& catalog);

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

    // The rooms, whose seats hear of a seated player's new outfit.
    void setRoomService(RoomService* rooms) { _rooms = rooms; }

private:
    static int backpackSlots(const PlayerRecord& p);
    // A seated player's outfit changed: its answer (1047, 1049) names the seat and the outfit,
    // and the others of its room hear the same, so every room screen re-dresses its figure.
    template <class Ack>
    void showOutfitInRoom(ServerConnection& c, int msgId, Ack& answer);

    PlayServer& _server;
    PlayDatabase& _database;
    PlayerStore& _store;
    const GoodsCatalog& _catalog;
    std::map<std::string, int> _giftCodes;
    RoomService* _rooms = nullptr;
};
