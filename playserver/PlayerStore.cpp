/*
 * Changes a logged-in player's record in memory, writes it to the database and only then tells the
 * client. The methods that spend, add or take keep the old state first, so a failed save puts the
 * memory back and sends nothing. sendValues and sendProducts only send the record as it stands and
 * save nothing, so a caller that changed the record itself calls save before them.
 */
#include "PlayerStore.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "Game.pb.h"
#include "PlayDatabase.h"
#include "PlayServer.h"
#include "ProtocolMessageId.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// The masked slot sync: one mask bit per changed slot, the slots' contents in ascending order.
template <class Sync, class Add>
void fillMasks(Sync& sync, const std::vector<int>& slots, Add add)
{
    if (slots.empty()) return;
    // The last slot sizes the mask list, so the slots must be ascending. Slots 3 and 34 need 34 /
    // 32 + 1 = 2 words: bit 3 in the first (8) and bit 2 in the second (4). A slot listed twice
    // would set one bit but add its contents twice, and the contents would no longer match the
    // bits.
    std::vector<uint32_t> masks(static_cast<size_t>(slots.back() / 32 + 1), 0);
    for (int s : slots) masks[static_cast<size_t>(s / 32)] |= 1u << (s % 32);
    for (uint32_t m : masks) sync.add_field2(static_cast<int32_t>(m));
    for (int s : slots) add(s);
}
} // namespace

PlayerStore::PlayerStore(PlayServer& server, PlayDatabase& database)
    : _server(server)
    , _database(database)
{
}

bool PlayerStore::save(ServerConnection& connection)
{
    // A connection without a player counts as a failed save, so callers need only one failure
    // path.
    if (connection.player && _database.savePlayer(*connection.player)) return true;
    cocos2d::log("client %llu: player record not saved", clientId(connection));
    return false;
}

void PlayerStore::sendValues(ServerConnection& connection, const std::vector<int>& indexes)
{
    game::ProtocolPlayerBaseAttrSyncPacket_1043 sync;
    sync.set_field1(0);
    fillMasks(sync, indexes, [&](int i) { sync.add_field3(connection.player->values[i]); });
    _server.sendFrame(connection, ID_ProtocolPlayerBaseAttrSyncPacket_1043, sync);
}

void PlayerStore::sendProducts(ServerConnection& connection, const std::vector<int>& slots)
{
    const PlayerRecord& p = *connection.player;
    std::vector<int> wanted = slots;
    if (wanted.empty()) {
        for (int s = 0; s < PlayerRecord::kProductSlots; ++s)
            if (p.products[s][0] != 0) wanted.push_back(s);
        if (wanted.empty()) return;
    }
    game::ProtocolPlayerProductDataSyncPacket_1045 sync;
    sync.set_field1(0);
    fillMasks(sync, wanted, [&](int s) {
        game::ProtocolPlayerProductDataInfo* e = sync.add_field3();
        e->set_field1(p.products[s][0]);
        e->set_field2(p.products[s][1]);
        e->set_field3(p.products[s][2]);
        e->set_field4(p.products[s][3]);
        e->set_field5(p.products[s][4]);
        e->set_field6(p.products[s][5]);
        e->set_field7(p.products[s][6]);
    });
    _server.sendFrame(connection, ID_ProtocolPlayerProductDataSyncPacket_1045, sync);
}

bool PlayerStore::spendValue(ServerConnection& c, int valueIndex, long long amount)
{
    if (!c.player || valueIndex < 0 || valueIndex >= PlayerRecord::kValueCount || amount < 0) return false;
    int32_t& value = c.player->values[valueIndex];
    // Past this test the amount lies between 0 and the value, so the subtraction fits: from 50, a
    // price of 60 is refused and a price of 50 leaves 0.
    if (value < amount) return false;
    const int32_t before = value;
    value = static_cast<int32_t>(value - amount);
    if (!save(c)) {
        value = before;
        return false;
    }
    sendValues(c, {valueIndex});
    return true;
}

// The amount may be negative, and unlike spendValue the result may then fall below 0. An unknown
// index or a missing player is ignored without a word to the caller.
void PlayerStore::addValue(ServerConnection& c, int valueIndex, long long amount)
{
    if (!c.player || valueIndex < 0 || valueIndex >= PlayerRecord::kValueCount) return;
    int32_t& value = c.player->values[valueIndex];
    const int32_t before = value;
    value = static_cast<int32_t>(std::clamp<long long>(static_cast<long long>(value) + amount, INT32_MIN, INT32_MAX));
    if (!save(c)) {
        value = before;
        return;
    }
    sendValues(c, {valueIndex});
}

bool PlayerStore::addItem(ServerConnection& c, int itemId, int count)
{
    if (!c.player || itemId <= 0 || count <= 0) return false;
    const PlayerRecord before = *c.player;
    const int slot = c.player->addItem(itemId, count);
    if (slot < 0) return false;
    if (!save(c)) {
        *c.player = before;
        return false;
    }
    sendProducts(c, {slot});
    return true;
}

bool PlayerStore::takeItem(ServerConnection& c, int slot, int count)
{
    if (!c.player || slot < 0 || slot >= PlayerRecord::kProductSlots || count <= 0) return false;
    int32_t* product = c.player->products[slot];
    if (product[0] == 0 || product[2] < count) return false;
    const PlayerRecord before = *c.player;
    product[2] -= count;
    // An emptied slot is cleared whole, because id 0 is what marks it free; with its id left in
    // place it would stay occupied at quantity 0. The sync below then sends the zeros, so the
    // client empties the slot too.
    if (product[2] == 0) std::memset(product, 0, sizeof(int32_t) * PlayerRecord::kProductFields);
    if (!save(c)) {
        *c.player = before;
        return false;
    }
    sendProducts(c, {slot});
    return true;
}
