/*
 * Handles what changes a player's gems, backpack and equipment: buying, selling, putting on and
 * taking off goods, choosing a hero and redeeming gift codes. The handlers share one pattern:
 * check the request, keep the old state, change the record in memory, save it, and restore the old
 * state if the save fails. Only after a good save does the client get changed values and products,
 * and then the reply. Gift codes come from a file, while the database records which player has
 * used which. Outfit changes also go through RoomService, so the others in the room see them.
 */
#include "ShopService.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "PlayDatabase.h"
#include "PlayServer.h"
#include "PlayerRecord.h"
#include "PlayerStore.h"
#include "ProtocolMessageId.h"
#include "RoomService.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kGems = PlayerRecordLayout::kValueGems;
constexpr int kEquipRefused = 1;
constexpr int kEquipNoRoom = 3;
constexpr int kTakeOffBadSlot = 1;
constexpr int kTakeOffEmpty = 2;
constexpr int kTakeOffBackpackFull = 3;
constexpr int kSaleRefused = 1;
constexpr int kHeroRefused = 1;
// The three item slots are neighbouring player values, reached as kFirstItemSlot plus 0, 1 or 2;
// the loops and tables below rely on that.
constexpr int kFirstItemSlot = PlayerRecordLayout::kValueItemSlot1;
constexpr int kItemSlots = 3;

// The player value that holds the worn goods of a kind; -1 for kinds worn in the item slots.
int wornValue(int kind)
{
    switch (kind) {
    case ShopService::kKindWeapon: return PlayerRecordLayout::kValueWeaponId;
    case ShopService::kKindSkill: return PlayerRecordLayout::kValueSkillId;
    case ShopService::kKindOutfit: return PlayerRecordLayout::kValueOutfitItemId;
    default: return -1;
    }
}

bool stacks(int kind)
{
    return GoodsCatalog::stacks(kind);
}

// A set is already in ascending order, so copying it out is enough.
std::vector<int> sorted(std::set<int> s)
{
    return std::vector<int>(s.begin(), s.end());
}
} // namespace

ShopService::ShopService(PlayServer& server, PlayDatabase& database, PlayerStore& store, const GoodsCatalog& catalog)
    : _server(server)
    , _database(database)
    , _store(store)
    , _catalog(catalog)
{
}

// Reads one "code,amount" pair a line. A line that does not read so is logged by its number and
// left out, and the rest still count; the code itself is not written to the log.
std::map<std::string, int> ShopService::parseGiftCodes(const std::string& text)
{
    std::map<std::string, int> codes;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Files with CRLF line ends leave a carriage return on each line, which would otherwise
        // count as part of the amount.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t comma = line.find(',');
        // Without a comma the whole line becomes the code and the amount stays -1, so the line is
        // refused below.
        const std::string code = line.substr(0, comma);
        long amount = -1;
        if (comma != std::string::npos) {
            const std::string digits = line.substr(comma + 1);
            char* end = nullptr;
            errno = 0;
            amount = digits.empty() ? -1 : std::strtol(digits.c_str(), &end, 10);
            // The digits must run to the end of the line: "ABC,500" gives 500, while "ABC,500x"
            // and "ABC,1,2" stop early and are refused. errno catches a number too large for a
            // long; 0 is allowed.
            if (digits.empty() || *end || errno || amount < 0 || amount > 1000000000) amount = -1;
        }
        bool printable = !code.empty() && code.size() <= kMaxGiftCodeLength;
        // Spaces, control characters and bytes outside ASCII refuse the code. The unsigned char
        // matters, as bytes from 0x80 up could be negative in a plain char.
        for (unsigned char ch : code) printable = printable && ch > ' ' && ch < 0x7F;
        if (!printable || amount < 0) {
            cocos2d::log("gift codes: line %d does not read as \"code,amount\": left out", number);
            continue;
        }
        // If a code stands in the file twice, the later amount replaces the earlier one.
        codes[code] = static_cast<int>(amount);
    }
    return codes;
}

void ShopService::loadGiftCodes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        cocos2d::log("gift codes: no file %s: no codes", path.c_str());
        // A missing file also drops codes loaded before, so loading again without the file turns
        // all of them off.
        _giftCodes.clear();
        return;
    }
    // A code file is a few lines; a huge one is read no further than this.
    constexpr size_t kMaxBytes = 1 << 20;
    std::string text(kMaxBytes, '\0');
    file.read(&text[0], static_cast<std::streamsize>(kMaxBytes));
    // gcount tells how much was really read; without the cut the rest of the buffer would stay in
    // the text as zero bytes.
    text.resize(static_cast<size_t>(file.gcount()));
    _giftCodes = parseGiftCodes(text);
    cocos2d::log("gift codes: %zu read", _giftCodes.size());
}

int ShopService::backpackSlots(const PlayerRecord& p)
{
    // The stored size is held within the products array, so a slot number below this result is
    // always a valid index.
    return std::clamp(p.values[PlayerRecordLayout::kValueBackpackSize], 0, PlayerRecord::kProductSlots);
}

// Buys one piece of a listed product. The checks run before anything changes, so the reply to a
// refused request tells the first reason met.
void ShopService::onBuyProduct(ServerConnection& c, const game::ProtocolBuyProduct_2000& request)
{
    if (!c.player) {
        cocos2d::log("client %llu: buy before the log-in: ignored", clientId(c));
        return;
    }
    PlayerRecord& p = *c.player;
    game::ProtocolBuyProductAck_2001 reply;
    // The product id is echoed in each answer, refusals included.
    reply.set_field2(request.field1());
    auto answer = [&](int result) {
        reply.set_field1(result);
        _server.sendFrame(c, ID_ProtocolBuyProductAck_2001, reply);
    };
    auto it = _catalog.products().find(request.field1());
    // A product that exists but is not listed is answered just like an unknown one.
    if (it == _catalog.products().end() || !it->second.listed) return answer(kBuyNoProduct);
    const GoodsCatalog::Product& product = it->second;
    // Locked only while both the level and the VIP level are below the product's.
    if (p.values[PlayerRecordLayout::kValueLevel] < product.level &&
        p.values[PlayerRecordLayout::kValueVipLevel] < product.vip)
        return answer(kBuyLocked);
    // Checked before the goods are added, so the subtraction below cannot take the gems under 0.
    if (p.values[kGems] < product.price) return answer(kBuyCannotPay);
    // This copy is taken before addGoods, so a failed save takes back the goods and the price
    // together.
    const PlayerRecord before = p;
    const int slot = p.addGoods(product.kind, product.goodsId, 1);
    if (slot < 0) return answer(kBuyBackpackFull);
    p.values[kGems] -= product.price;
    if (!_store.save(c)) {
        p = before;
        return answer(kBuyNoProduct);
    }
    cocos2d::log("client %llu: product %d bought for %d", clientId(c), product.id, product.price);
    _store.sendValues(c, {kGems});
    _store.sendProducts(c, {slot});
    answer(kBuyDone);
}

// Redeems a code once per player. The claim is written to the database before the gems are added,
// so a second try finds it there and gets kCodeUsed.
void ShopService::onGameCode(ServerConnection& c, const game::ProtocolPlayerGameCode_7002& request)
{
    if (!c.player) {
        cocos2d::log("client %llu: gift code before the log-in: ignored", clientId(c));
        return;
    }
    game::ProtocolPlayerGameCodeAck_7003 reply;
    reply.set_field2(0);
    auto answer = [&](int result) {
        reply.set_field1(result);
        _server.sendFrame(c, ID_ProtocolPlayerGameCodeAck_7003, reply);
    };
    const std::string& code = request.field1();
    // An overlong code cannot be in the map, as parseGiftCodes left such lines out, so it is not
    // looked up.
    auto it = code.size() <= kMaxGiftCodeLength ? _giftCodes.find(code) : _giftCodes.end();
    if (it == _giftCodes.end()) {
        cocos2d::log("client %llu: unknown gift code refused", clientId(c));
        return answer(kCodeUnknown);
    }
    switch (_database.claimGiftCode(c.player->playerId, code)) {
    case PlayDatabase::Insert::Exists: return answer(kCodeUsed);
    case PlayDatabase::Insert::Failed: return answer(kCodeNotStored);
    case PlayDatabase::Insert::Added: break;
    }
    int32_t& gems = c.player->values[kGems];
    const int32_t before = gems;
    // Added in 64 bits and capped: 2147483000 gems plus a code for 1000 end at 2147483647.
    gems = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(gems) + it->second));
    if (!_store.save(c)) {
        gems = before;
        // The claim is given back along with the gems, or the player could not try the code again
        // after a failed save.
        _database.releaseGiftCode(c.player->playerId, code);
        return answer(kCodeNotStored);
    }
    _store.sendValues(c, {kGems});
    // Reports what was really added, which the cap can make smaller than the code's amount: 647 in
    // the case above.
    reply.set_field2(gems - before);
    answer(kCodeDone);
}

// Puts on the goods from one backpack slot. Weapons, skills and outfits trade places with what is
// worn; stacking goods fill an item slot; other kinds are refused.
void ShopService::onEquipItem(ServerConnection& c, const game::ProtocolPlayerEquipItemPacket_1046& request)
{
    if (!c.player) return;
    PlayerRecord& p = *c.player;
    game::ProtocolPlayerEquipItemAckPacket_1047 reply;
    auto answer = [&](int result) {
        reply.set_field1(result);
        _server.sendFrame(c, ID_ProtocolPlayerEquipItemAckPacket_1047, reply);
    };
    const int slot = request.field1();
    // The slot must lie within the player's own backpack size and hold something; a goods id of 0
    // marks an empty slot.
    if (slot < 0 || slot >= backpackSlots(p) || p.products[slot][0] == 0) return answer(kEquipRefused);
    const PlayerRecord before = p;
    int32_t* g = p.products[slot];
    // Kind and id are copied out first, because the slot is cleared or overwritten before their
    // last use.
    const int kind = g[1];
    const int goodsId = g[0];
    std::set<int> values;
    if (const int worn = wornValue(kind); worn >= 0) {
        // A swap: what was worn takes the slot the new goods leave.
        const int old = p.values[worn];
        // The old goods go back into the same slot, so a swap works with a full backpack too. With
        // nothing worn before, the slot just ends empty.
        p.values[worn] = goodsId;
        std::memset(g, 0, sizeof p.products[slot]);
        if (old != 0) {
            g[0] = old;
            g[1] = kind;
            g[2] = 1;
        }
        values.insert(worn);
    } else if (stacks(kind)) {
        // The battle's item slots: the one holding the item, else the first empty one.
        int target = -1;
        // The search for the same item comes first, so one item is not spread over two slots while
        // it already has one.
        for (int i = 0; i < kItemSlots && target < 0; ++i)
            if (PlayerRecordLayout::itemSlotId(p.values[kFirstItemSlot + i]) == goodsId) target = i;
        for (int i = 0; i < kItemSlots && target < 0; ++i)
            if (p.values[kFirstItemSlot + i] == 0) target = i;
        if (target < 0) return answer(kEquipNoRoom);
        int32_t& word = p.values[kFirstItemSlot + target];
        const int held = word == 0 ? 0 : PlayerRecordLayout::itemSlotCount(word);
        // Moves as much as the slot still takes and leaves the rest in the backpack. A slot
        // already at kMaxSlotCount gives 0 and is refused before anything has changed.
        const int moved = std::min(g[2], kMaxSlotCount - held);
        if (moved <= 0) return answer(kEquipNoRoom);
        // An item slot packs the goods id in the high 16 bits and the count in the low 16: id 12
        // with 3 held and 5 moved becomes 12 * 65536 + 8 = 786440.
        word = static_cast<int32_t>(uint32_t(goodsId) << 16 | uint32_t(held + moved));
        g[2] -= moved;
        if (g[2] <= 0) std::memset(g, 0, sizeof p.products[slot]);
        values.insert(kFirstItemSlot + target);
    } else {
        return answer(kEquipRefused);
    }
    if (!_store.save(c)) {
        p = before;
        return answer(kEquipRefused);
    }
    _store.sendValues(c, sorted(values));
    _store.sendProducts(c, {slot});
    // showOutfitInRoom sends the reply itself, so answer must not run as well.
    if (kind == kKindOutfit) showOutfitInRoom(c, ID_ProtocolPlayerEquipItemAckPacket_1047, reply);
    else answer(0);
}

void ShopService::onTakeOffItem(ServerConnection& c, const game::ProtocolPlayerTakeOffEquipItemPacket_1048& request)
{
    if (!c.player) return;
    PlayerRecord& p = *c.player;
    game::ProtocolPlayerTakeOffEquipItemAckPacket_1049 reply;
    auto answer = [&](int result) {
        reply.set_field1(result);
        _server.sendFrame(c, ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, reply);
    };
    // The backpack's equipment slots: weapon, outfit, skill, then the three item slots.
    static const int kSlotValues[] = {PlayerRecordLayout::kValueWeaponId, PlayerRecordLayout::kValueOutfitItemId,
                                      PlayerRecordLayout::kValueSkillId, kFirstItemSlot, kFirstItemSlot + 1,
                                      kFirstItemSlot + 2};
    // Runs parallel to kSlotValues: position 4 is the second item slot in both. A change to one
    // table needs the same change in the other and in the limits 6 and 3 below.
    static const int kSlotKinds[] = {kKindWeapon, kKindOutfit, kKindSkill, kKindItem, kKindItem, kKindItem};
    const int position = request.field1();
    if (position < 0 || position >= 6) return answer(kTakeOffBadSlot);
    const int value = kSlotValues[position];
    const int32_t word = p.values[value];
    if (word == 0) return answer(kTakeOffEmpty);
    // Positions from 3 on hold a packed id and count; the first three hold a bare goods id, which
    // stands for one piece.
    const bool itemSlot = position >= 3;
    const int goodsId = itemSlot ? PlayerRecordLayout::itemSlotId(word) : word;
    const int count = itemSlot ? PlayerRecordLayout::itemSlotCount(word) : 1;
    const PlayerRecord before = p;
    p.values[value] = 0;
    int slot = -1;
    // A word that unpacks to no goods or no count is simply cleared. slot then stays -1, and no
    // product update is sent.
    if (goodsId > 0 && count > 0) {
        slot = p.addGoods(kSlotKinds[position], goodsId, count);
        if (slot < 0) {
            // The equipment value was already cleared, so it has to be put back before the
            // refusal.
            p = before;
            return answer(kTakeOffBackpackFull);
        }
    }
    if (!_store.save(c)) {
        p = before;
        return answer(kTakeOffBadSlot);
    }
    _store.sendValues(c, {value});
    if (slot >= 0) _store.sendProducts(c, {slot});
    if (value == PlayerRecordLayout::kValueOutfitItemId)
        showOutfitInRoom(c, ID_ProtocolPlayerTakeOffEquipItemAckPacket_1049, reply);
    else answer(0);
}

// Sends the success reply for putting on or taking off an outfit. When the player sits in a room,
// the reply also carries the seat and the outfit now worn, and the others get the same message;
// otherwise fields 2 to 4 stay unset. It must run after the record is changed, as it reads the
// outfit from there.
template <class Ack>
void ShopService::showOutfitInRoom(ServerConnection& c, int msgId, Ack& answer)
{
    answer.set_field1(0);
    const int seat = _rooms ? _rooms->seatOf(c) : -1;
    if (seat >= 0) {
        answer.set_field2(1);
        answer.set_field3(seat);
        answer.set_field4(c.player->values[PlayerRecordLayout::kValueOutfitItemId]);
    }
    _server.sendFrame(c, msgId, answer);
    if (seat >= 0) _rooms->sendToOthersInRoom(c, msgId, answer);
}

// Sells the whole stack in a slot; a part of it cannot be sold.
void ShopService::onSaleItem(ServerConnection& c, const game::ProtocolPlayerSaleItemPacket_1050& request)
{
    if (!c.player) return;
    PlayerRecord& p = *c.player;
    game::ProtocolPlayerSaleItemAckPacket_1051 reply;
    reply.set_field2(0);
    auto answer = [&](int result) {
        reply.set_field1(result);
        _server.sendFrame(c, ID_ProtocolPlayerSaleItemAckPacket_1051, reply);
    };
    const int slot = request.field1();
    if (slot < 0 || slot >= backpackSlots(p) || p.products[slot][0] == 0 || p.products[slot][2] <= 0)
        return answer(kSaleRefused);
    int32_t* g = p.products[slot];
    const int price = _catalog.salePrice(g[1], g[0]);
    // A negative price means the catalog does not buy these goods back.
    if (price < 0) {
        cocos2d::log("client %llu: sale of slot %d refused: goods %d of kind %d are not bought back", clientId(c),
                     slot, g[0], g[1]);
        return answer(kSaleRefused);
    }
    const PlayerRecord before = p;
    // The gain is cut to what still fits under INT32_MAX: 3 pieces at 50 bring 150, but with
    // 2147483600 gems held only 47 are added, and the reply names that figure.
    const int64_t gain = std::min<int64_t>(int64_t(price) * g[2], INT32_MAX - int64_t(std::max(0, p.values[kGems])));
    p.values[kGems] = static_cast<int32_t>(p.values[kGems] + gain);
    std::memset(g, 0, sizeof p.products[slot]);
    if (!_store.save(c)) {
        p = before;
        return answer(kSaleRefused);
    }
    cocos2d::log("client %llu: slot %d sold for %lld", clientId(c), slot, static_cast<long long>(gain));
    _store.sendValues(c, {kGems});
    _store.sendProducts(c, {slot});
    reply.set_field2(static_cast<int32_t>(gain));
    answer(0);
}

// Switches to a hero the player has. The reply's field 2 names the hero in force afterwards, so a
// refusal gives the old one.
void ShopService::onEquipHero(ServerConnection& c, const game::ProtocolPlayerEquipHeroPacket_1066& request)
{
    if (!c.player) return;
    PlayerRecord& p = *c.player;
    game::ProtocolPlayerEquipHeroPacketAck_1067 reply;
    const int hero = request.field1();
    // 0 and negative ids are refused without a look at heroData, whatever it holds.
    const bool owned = hero > 0 && std::find(std::begin(p.heroData), std::end(p.heroData), hero) != std::end(p.heroData);
    const int before = p.heroId;
    if (owned) p.heroId = hero;
    // The save is tried only for an owned hero. Both kinds of failure end here, and writing the
    // old id back does no harm where it was not changed.
    if (!owned || !_store.save(c)) {
        p.heroId = before;
        reply.set_field1(kHeroRefused);
        reply.set_field2(before);
        _server.sendFrame(c, ID_ProtocolPlayerEquipHeroPacketAck_1067, reply);
        return;
    }
    reply.set_field1(0);
    reply.set_field2(hero);
    _server.sendFrame(c, ID_ProtocolPlayerEquipHeroPacketAck_1067, reply);
}
