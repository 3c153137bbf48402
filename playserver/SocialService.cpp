/*
 * Serves what players do with one another: friend lists, chat lines, gifts from the backpack and
 * challenges to a battle. Each request handler first passes loggedIn, then checks its request
 * against the database and the live sessions, and online() decides whether a player is reached
 * through a connection or only through the stored row. A friendship is two rows of friends_links,
 * one per direction, each with its own slot number, and friend changes are committed before
 * syncFriends reads them back for the client. Chat times, kept by connection, and pending
 * invitations, kept by invited player, live in memory only and are dropped in onDisconnected.
 */
#include "SocialService.h"

#include <cstring>
#include <sqlite3.h>

#include "GameLoginService.h"
#include "PlayDatabase.h"
#include "PlayServer.h"
#include "PlayerStore.h"
#include "ProtocolMessageId.h"
#include "RoomService.h"
#include "ServerConnection.h"
#include "base/Log.h"
#include "common/StringHelpers.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// Product fields as the client reads them: id, kind, count, two values, the worn mark, a value.
constexpr int kProductId = 0;
constexpr int kProductKind = 1;
constexpr int kProductCount = 2;
constexpr int kProductWorn = 5;
// Kinds that pile up in one slot; weapons and outfits are one a slot.
bool socialStacks(int kind) { return kind == 3 || kind == 5; }

// One prepared statement for the length of a call.
struct SocialStatement {
    // Stays null when preparing fails, so callers test the object before they bind or step.
    // Parameters are bound from 1, while result columns are read from 0.
    sqlite3_stmt* s = nullptr;
    SocialStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
            cocos2d::log("social: cannot prepare: %s", sqlite3_errmsg(db));
            s = nullptr;
        }
    }
    // Finalizing at the end of the scope covers the early returns too; SQLite takes a null
    // statement here as a no-op.
    ~SocialStatement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

// Reads a column as raw bytes with its length, so zero bytes inside the binary columns survive.
// The pointer is fetched before the size, the order SQLite advises, and a NULL or zero-length
// column, which gives a null pointer, becomes an empty string.
std::string socialColumnText(sqlite3_stmt* s, int i)
{
    const void* p = sqlite3_column_blob(s, i);
    const int n = sqlite3_column_bytes(s, i);
    return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// Picks one 32-bit value out of a stored array without building a whole record. Index 3 takes
// bytes 12 to 15 and needs a blob of at least 16 bytes; a shorter one gives 0.
int32_t socialValueFromBlob(const std::string& blob, int index)
{
    const size_t at = static_cast<size_t>(index) * 4;
    if (blob.size() < at + 4) return 0;
    uint32_t v = 0;
    // The lowest byte is stored first, so the loop runs from the highest byte down: bytes 44, 1,
    // 0, 0 give 1 * 256 + 44 = 300. The cast to unsigned char keeps bytes above 127 from being
    // sign-extended into the upper bits.
    for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(blob[at + static_cast<size_t>(b)]);
    return static_cast<int32_t>(v);
}

// Runs a statement that has no parameters and no rows to read, here the transaction commands. A
// failure is logged and returned, so the caller must decide about the rollback.
bool socialExec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    cocos2d::log("social: %s failed: %s", sql, sqlite3_errmsg(db));
    return false;
}
} // namespace

SocialService::SocialService(PlayServer& server, PlayDatabase& database, PlayerStore& store, GameLoginService& sessions)
    : _server(server)
    , _database(database)
    , _store(store)
    , _sessions(sessions)
{
}

// --- lookups ---------------------------------------------------------------------------------

ServerConnection* SocialService::online(int64_t playerId)
{
    ServerConnection* c = _sessions.sessionOf(playerId);
    // A session counts only while its connection still carries this very player and is not
    // closing; otherwise the player is treated as offline and callers fall back to the database or
    // drop the message.
    return c && c->player && c->player->playerId == playerId && !c->closing ? c : nullptr;
}

// Guard for the request handlers: connection.player is null before the log-in, and the code after
// the guard dereferences it unchecked. The request is logged under the given name and gets no
// answer.
bool SocialService::loggedIn(ServerConnection& connection, const char* what)
{
    if (connection.player) return true;
    cocos2d::log("client %llu: %s before the log-in: ignored", clientId(connection), what);
    return false;
}

// Names are looked up within one server, so the same name on another server is not found. On
// failure playerId is left untouched.
bool SocialService::findByName(int serverId, const std::string& name, int64_t* playerId)
{
    SocialStatement q(_database.handle(), "SELECT id FROM players WHERE server = ? AND name = ?");
    if (!q) return false;
    sqlite3_bind_int(q.s, 1, serverId);
    // SQLITE_TRANSIENT makes SQLite take its own copy of the name, so the binding does not depend
    // on the string's lifetime. The length is passed explicitly, as the text is not read up to a
    // zero byte.
    sqlite3_bind_text(q.s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(q.s) != SQLITE_ROW) return false;
    *playerId = sqlite3_column_int64(q.s, 0);
    return true;
}

// Fills the short view of a player shown in a friend list. A player on line is read from the live
// record, which can be newer than the row; the others come from the database. False means there is
// no such player or the query failed.
bool SocialService::loadCard(int64_t playerId, FriendCard* card)
{
    if (ServerConnection* c = online(playerId)) {
        const PlayerRecord& p = *c->player;
        *card = {p.playerId, p.name, p.sex, p.heroId, p.values[PlayerRecord::kLevel]};
        return true;
    }
    SocialStatement q(_database.handle(), "SELECT name, sex, hero, player_values FROM players WHERE id = ?");
    if (!q) return false;
    sqlite3_bind_int64(q.s, 1, playerId);
    if (sqlite3_step(q.s) != SQLITE_ROW) return false;
    card->id = playerId;
    card->name = socialColumnText(q.s, 0);
    card->sex = sqlite3_column_int(q.s, 1);
    card->heroId = sqlite3_column_int(q.s, 2);
    // The level sits inside the player_values blob, so it is taken out by its index; a blob too
    // short to hold it shows level 0.
    card->level = socialValueFromBlob(socialColumnText(q.s, 3), PlayerRecord::kLevel);
    return true;
}

// Loads a whole record for a player who is not on line. For one who is, the live record must be
// used instead, or two copies would change apart from each other and the later save would win.
bool SocialService::loadRecord(int64_t playerId, PlayerRecord* record)
{
    SocialStatement q(_database.handle(), "SELECT account, server, name, hero, sex, hero_data, player_values, products"
                                    " FROM players WHERE id = ?");
    if (!q) return false;
    sqlite3_bind_int64(q.s, 1, playerId);
    if (sqlite3_step(q.s) != SQLITE_ROW) return false;
    PlayerRecord r;
    r.playerId = playerId;
    r.accountId = sqlite3_column_int64(q.s, 0);
    r.serverId = sqlite3_column_int(q.s, 1);
    r.name = socialColumnText(q.s, 2);
    r.heroId = sqlite3_column_int(q.s, 3);
    r.sex = sqlite3_column_int(q.s, 4);
    // setBlobs can refuse the stored arrays. Because r is a local until this point, the caller's
    // record stays unchanged on any failure.
    if (!r.setBlobs(socialColumnText(q.s, 5), socialColumnText(q.s, 6), socialColumnText(q.s, 7))) return false;
    *record = r;
    return true;
}

// Gives the slot that friendId holds in playerId's list, or -1 when there is no such row or the
// query fails. The two directions are separate rows, so swapping the arguments can give another
// number.
int SocialService::slotOf(int64_t playerId, int64_t friendId)
{
    SocialStatement q(_database.handle(), "SELECT slot FROM friends_links WHERE player = ? AND friend = ?");
    if (!q) return -1;
    sqlite3_bind_int64(q.s, 1, playerId);
    sqlite3_bind_int64(q.s, 2, friendId);
    return sqlite3_step(q.s) == SQLITE_ROW ? sqlite3_column_int(q.s, 0) : -1;
}

// Builds the list by slot number, with 0 marking a free slot. A failed query looks like an empty
// list, and rows whose slot lies outside the range are skipped rather than written past the
// vector.
std::vector<int64_t> SocialService::friendSlots(int64_t playerId)
{
    std::vector<int64_t> slots(kFriendSlots, 0);
    SocialStatement q(_database.handle(), "SELECT slot, friend FROM friends_links WHERE player = ?");
    if (!q) return slots;
    sqlite3_bind_int64(q.s, 1, playerId);
    while (sqlite3_step(q.s) == SQLITE_ROW) {
        const int slot = sqlite3_column_int(q.s, 0);
        if (slot >= 0 && slot < kFriendSlots) slots[static_cast<size_t>(slot)] = sqlite3_column_int64(q.s, 1);
    }
    return slots;
}

// --- the friend list -------------------------------------------------------------------------

void SocialService::syncFriends(int64_t playerId, const std::vector<int>& wanted)
{
    // An offline player needs no sync: onEntered sends the full list when they come in.
    ServerConnection* c = online(playerId);
    if (!c) return;
    const std::vector<int64_t> slots = friendSlots(playerId);
    std::vector<int> send = wanted;
    // An empty request means the whole list, of which just the used slots are sent. A caller that
    // freed a slot must therefore name it, or the client would not hear that it was cleared.
    if (send.empty()) {
        for (int s = 0; s < kFriendSlots; ++s)
            if (slots[static_cast<size_t>(s)] != 0) send.push_back(s);
        if (send.empty()) return;
    }
    game::ProtocolPlayerFriendDataSyncPacket_1054 sync;
    sync.set_field1(0);
    // The slots must be in range and in ascending order, because the last one sets how many mask
    // words there are. Slots 1 and 5 give one word, 2 + 32 = 34; a slot 33 would need a second
    // word with bit 1 set.
    std::vector<uint32_t> masks(static_cast<size_t>(send.back() / 32 + 1), 0);
    for (int s : send) masks[static_cast<size_t>(s / 32)] |= 1u << (s % 32);
    for (uint32_t m : masks) sync.add_field2(static_cast<int32_t>(m));
    // The records follow in the same order as the set bits of the mask. They carry no slot number
    // of their own, so this order is what ties a record to its slot.
    for (int s : send) {
        game::ProtocolPlayerFriendDataInfo* e = sync.add_field3();
        FriendCard card;
        // A freed slot goes out as an empty record, which clears it on the client.
        if (slots[static_cast<size_t>(s)] == 0 || !loadCard(slots[static_cast<size_t>(s)], &card)) card = FriendCard{};
        e->set_field1(card.id);
        e->set_field2(card.heroId);
        e->set_field3(card.sex);
        e->set_field4(card.level);
        e->set_field5(0);
        e->set_field6(card.name);
    }
    _server.sendFrame(*c, ID_ProtocolPlayerFriendDataSyncPacket_1054, sync);
}

void SocialService::onEntered(ServerConnection& connection)
{
    if (connection.player) syncFriends(connection.player->playerId, {});
}

// Makes two players friends in both directions and returns the result code for the answer. The
// caller must have checked the log-in, since connection.player is used at once. Both lists need a
// free slot, so a full list on the other side refuses the request as well.
int SocialService::addFriendship(ServerConnection& connection, int64_t targetId)
{
    const int64_t me = connection.player->playerId;
    if (targetId == me) return kSelf;
    FriendCard target;
    if (!loadCard(targetId, &target)) return kNoSuchPlayer;
    if (areFriends(me, targetId)) return kAlreadyFriends;
    // Finds the lowest free slot, so slots freed by a deletion are used again. With slots 0 and 2
    // taken the new friend goes into slot 1.
    auto freeSlot = [&](int64_t player) {
        const std::vector<int64_t> slots = friendSlots(player);
        for (int s = 0; s < kFriendSlots; ++s)
            if (slots[static_cast<size_t>(s)] == 0) return s;
        return -1;
    };
    const int mine = freeSlot(me);
    const int theirs = freeSlot(targetId);
    if (mine < 0 || theirs < 0) return kNoRoom;
    sqlite3* db = _database.handle();
    // The two rows stand or fall together, as one alone would leave a friendship that only one
    // side sees. IMMEDIATE takes the write lock here, so a busy database is noticed before the
    // first insert.
    if (!socialExec(db, "BEGIN IMMEDIATE")) return kAddFailed;
    bool ok = true;
    for (auto [player, other, slot] : {std::tuple<int64_t, int64_t, int>{me, targetId, mine},
                                       std::tuple<int64_t, int64_t, int>{targetId, me, theirs}}) {
        // The statement lives for one pass of the loop, so it is finalized before the COMMIT or
        // ROLLBACK that follows.
        SocialStatement q(db, "INSERT INTO friends_links(player, friend, slot) VALUES(?, ?, ?)");
        ok = ok && q;
        if (!ok) break;
        sqlite3_bind_int64(q.s, 1, player);
        sqlite3_bind_int64(q.s, 2, other);
        sqlite3_bind_int(q.s, 3, slot);
        ok = sqlite3_step(q.s) == SQLITE_DONE;
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back too; otherwise the next
    // BEGIN on this handle would fail.
    if (!ok || !socialExec(db, "COMMIT")) {
        socialExec(db, "ROLLBACK");
        return kAddFailed;
    }
    // Only after the commit, as syncFriends reads the slots from the table. The two players may
    // hold each other in different slots, so each gets their own number.
    syncFriends(me, {mine});
    syncFriends(targetId, {theirs});
    cocos2d::log("social: players %lld and %lld are friends", static_cast<long long>(me),
                 static_cast<long long>(targetId));
    return kAdded;
}

void SocialService::onAddFriendByName(ServerConnection& connection, const game::ProtocolPlayerAddFriendByNamePacket_5012& request)
{
    if (!loggedIn(connection, "add friend")) return;
    int64_t target = 0;
    // Stays the answer when the name is not found; otherwise addFriendship replaces it. Both ways
    // of adding a friend answer with the same message, after the list sync.
    int result = kNoSuchPlayer;
    if (findByName(connection.serverId, request.field1(), &target)) result = addFriendship(connection, target);
    game::ProtocolAddNewFriendRequestAck_1113 answer;
    answer.set_field1(result);
    _server.sendFrame(connection, ID_ProtocolAddNewFriendRequestAck_1113, answer);
}

void SocialService::onAddFriend(ServerConnection& connection, const game::ProtocolAddNewFriendRequest_1112& request)
{
    if (!loggedIn(connection, "add friend")) return;
    game::ProtocolAddNewFriendRequestAck_1113 answer;
    answer.set_field1(addFriendship(connection, request.field1()));
    _server.sendFrame(connection, ID_ProtocolAddNewFriendRequestAck_1113, answer);
}

void SocialService::onDeleteFriend(ServerConnection& connection, const game::ProtocolDeleteFriendRequest_1118& request)
{
    if (!loggedIn(connection, "delete friend")) return;
    const int64_t me = connection.player->playerId;
    const int64_t other = request.field1();
    // Both slots are read before the delete, because afterwards the rows that name them are gone
    // and the clients could not be told which slot to clear.
    const int mine = slotOf(me, other);
    const int theirs = slotOf(other, me);
    // 1 stands for a failure, whether the other player was not in the list or the delete did not
    // run; 0 is set only once the statement has finished.
    int result = 1;
    if (mine >= 0) {
        SocialStatement q(_database.handle(),
                    "DELETE FROM friends_links WHERE (player = ? AND friend = ?) OR (player = ? AND friend = ?)");
        if (q) {
            sqlite3_bind_int64(q.s, 1, me);
            sqlite3_bind_int64(q.s, 2, other);
            sqlite3_bind_int64(q.s, 3, other);
            sqlite3_bind_int64(q.s, 4, me);
            if (sqlite3_step(q.s) == SQLITE_DONE) result = 0;
        }
    }
    game::ProtocolDeleteFriendRequestAck_1119 answer;
    answer.set_field1(result);
    _server.sendFrame(connection, ID_ProtocolDeleteFriendRequestAck_1119, answer);
    // The requester hears the result first and then gets the emptied slot. The other side is
    // synced only if it had a row of its own.
    if (result != 0) return;
    syncFriends(me, {mine});
    if (theirs >= 0) syncFriends(other, {theirs});
}

// --- chat ------------------------------------------------------------------------------------

void SocialService::sendChatLine(ServerConnection& to, const game::ProtocolPlayerChatMessageAck_1071& line)
{
    _server.sendFrame(to, ID_ProtocolPlayerChatMessageAck_1071, line);
}

// Checks a line, picks its receivers by channel and sends them one common message. Channels other
// than world, friend and room are refused, so a client cannot send on the system channel. Refused
// lines are dropped without an answer.
void SocialService::onChat(ServerConnection& connection, const game::ProtocolPlayerChatMessage_1070& request)
{
    if (!loggedIn(connection, "chat")) return;
    const int channel = request.field1();
    if (channel != kChannelWorld && channel != kChannelFriend && channel != kChannelRoom) {
        cocos2d::log("client %llu: chat on channel %d refused", clientId(connection), channel);
        return;
    }
    const std::string text = utf8Prefix(request.field7(), kChatMaxBytes);
    if (text.empty()) return;
    // The steady clock keeps the gap right when the wall clock is set. The time is kept by
    // connection id, so a new connection starts without a wait.
    const int64_t now = _server.clock().steadyMillis();
    auto last = _lastChatMillis.find(connection.id);
    if (last != _lastChatMillis.end() && now - last->second < kChatGapMillis) {
        cocos2d::log("client %llu: chat too fast, line dropped", clientId(connection));
        return;
    }
    std::vector<ServerConnection*> to;
    const int64_t me = connection.player->playerId;
    if (channel == kChannelWorld) {
        // Goes through the sessions by player and lets online() leave out those that are closing.
        for (const auto& [player, id] : _sessions.sessions())
            if (ServerConnection* c = online(player)) to.push_back(c);
    } else if (channel == kChannelFriend) {
        const int64_t target = request.field4();
        ServerConnection* friendConnection = areFriends(me, target) ? online(target) : nullptr;
        if (!friendConnection) {
            cocos2d::log("client %llu: friend line to %lld, not a friend on line: dropped", clientId(connection),
                         static_cast<long long>(target));
            return;
        }
        // The sender is a receiver too, so their own client shows the line from the server's
        // message.
        to = {&connection, friendConnection};
    } else {
        to = roomMembers(connection, request.field3());
        if (to.empty()) {
            cocos2d::log("client %llu: room line without a room: dropped", clientId(connection));
            return;
        }
    }
    // Stamped only once the line has receivers: a line dropped above, for being too fast or for
    // having nobody to reach, does not prolong the wait.
    _lastChatMillis[connection.id] = now;
    game::ProtocolPlayerChatMessageAck_1071 line;
    line.set_field1(channel);
    line.set_field2(connection.player->values[14]);
    line.set_field3(request.field3());
    line.set_field4(me);
    line.set_field5(channel == kChannelFriend ? request.field4() : 0);
    // The name is the sender's own, whatever the request says.
    line.set_field6(connection.player->name);
    line.set_field7(text);
    for (ServerConnection* c : to) sendChatLine(*c, line);
}

// Without a room service there are no members, and onChat then drops the line like one from a
// player without a room.
std::vector<ServerConnection*> SocialService::roomMembers(ServerConnection& sender, int roomId)
{
    return _rooms ? _rooms->seatedWith(sender, roomId) : std::vector<ServerConnection*>{};
}

// Sends a line from the server itself to the players on line. It has sender id 0 and an empty
// name, and it passes neither the channel check nor the time gap of onChat.
void SocialService::broadcastSystemLine(const std::string& text)
{
    game::ProtocolPlayerChatMessageAck_1071 line;
    line.set_field1(kChannelSystem);
    line.set_field2(0);
    line.set_field3(0);
    line.set_field4(0);
    line.set_field5(0);
    line.set_field6("");
    line.set_field7(utf8Prefix(text, kChatMaxBytes));
    for (const auto& [player, id] : _sessions.sessions())
        if (ServerConnection* c = online(player)) sendChatLine(*c, line);
}

// --- gifts -----------------------------------------------------------------------------------

void SocialService::answerGift(ServerConnection& connection, int result)
{
    game::ProtocolPlayerFriendGiftPacketAck_1056 answer;
    answer.set_field1(result);
    _server.sendFrame(connection, ID_ProtocolPlayerFriendGiftPacketAck_1056, answer);
}

namespace {
// The slot the gift lands in: the pile of the same item, else the first empty backpack slot;
// -1 when there is no room.
int giftLandingSlot(const PlayerRecord& r, int itemId, int kind)
{
    int slots = r.values[PlayerRecord::kBackpackSize];
    // The backpack size is a player value, so it is held to the length of the products array
    // before it serves as a loop limit.
    if (slots > PlayerRecord::kProductSlots) slots = PlayerRecord::kProductSlots;
    int empty = -1;
    for (int s = 0; s < slots; ++s) {
        if (socialStacks(kind) && r.products[s][kProductId] == itemId && r.products[s][kProductKind] == kind) return s;
        // The first empty slot is only remembered, because a matching pile may still follow. With
        // slot 1 empty and the same item piled in slot 4, a stacking kind lands in 4 and a weapon
        // in 1.
        if (r.products[s][kProductId] == 0 && empty < 0) empty = s;
    }
    return empty;
}

// Adds one piece to the slot giftLandingSlot chose. A filled slot can only be a matching pile
// there, so just its count grows; an empty one takes the product's fields with count 1 and the
// worn mark off.
void giftLand(PlayerRecord& r, int slot, const int32_t (&product)[PlayerRecord::kProductFields])
{
    if (r.products[slot][kProductId] != 0) {
        // The sum is made in 64 bits, since adding 1 to INT32_MAX in 32 bits would be undefined.
        const int64_t sum = int64_t(r.products[slot][kProductCount]) + 1;
        r.products[slot][kProductCount] = sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
        return;
    }
    std::memcpy(r.products[slot], product, sizeof r.products[slot]);
    r.products[slot][kProductCount] = 1;
    r.products[slot][kProductWorn] = 0;
}
} // namespace

// Moves one piece from the sender's backpack to a friend's, on line or not. The checks come first
// and change nothing; then both records are changed in memory, saved together, and put back if the
// save fails.
void SocialService::onGift(ServerConnection& connection, const game::ProtocolPlayerFriendGiftPacket_1055& request)
{
    if (!loggedIn(connection, "gift")) return;
    PlayerRecord& me = *connection.player;
    const int slot = request.field1();
    const int64_t friendId = request.field2();
    int backpack = me.values[PlayerRecord::kBackpackSize];
    if (backpack > PlayerRecord::kProductSlots) backpack = PlayerRecord::kProductSlots;
    // The range test must stand first, because the later tests index the products array with the
    // client's slot number. A worn product cannot be given away.
    if (slot < 0 || slot >= backpack || me.products[slot][kProductId] == 0 || me.products[slot][kProductCount] <= 0 ||
        me.products[slot][kProductWorn] == 1) {
        cocos2d::log("client %llu: gift of backpack slot %d, which holds nothing to give", clientId(connection), slot);
        answerGift(connection, 1);
        return;
    }
    if (!areFriends(me.playerId, friendId)) {
        cocos2d::log("client %llu: gift to %lld, not a friend", clientId(connection), static_cast<long long>(friendId));
        answerGift(connection, 2);
        return;
    }
    int32_t product[PlayerRecord::kProductFields];
    // Copied before the sender's count goes down: giving the last piece clears the slot, and the
    // landing, the gift log and the final log line still need its fields.
    std::memcpy(product, me.products[slot], sizeof product);
    ServerConnection* friendConnection = online(friendId);
    PlayerRecord offline;
    if (!friendConnection && !loadRecord(friendId, &offline)) {
        answerGift(connection, 3);
        return;
    }
    // Refers to the friend's live record when they are on line, so the change shows there at once;
    // otherwise to the local copy, which reaches the player only through savePlayer.
    PlayerRecord& them = friendConnection ? *friendConnection->player : offline;
    const int landing = giftLandingSlot(them, product[kProductId], product[kProductKind]);
    if (landing < 0) {
        answerGift(connection, 4);
        return;
    }
    // Both records and the log change in one transaction: an item is never lost or doubled.
    const PlayerRecord meBefore = me;
    const PlayerRecord themBefore = them;
    // A count of 3 becomes 2; a count of 1 becomes 0 and the whole slot is zeroed, since an id of
    // 0 is what marks a slot as empty.
    if (--me.products[slot][kProductCount] <= 0) std::memset(me.products[slot], 0, sizeof me.products[slot]);
    giftLand(them, landing, product);
    sqlite3* db = _database.handle();
    // If the transaction cannot even begin, there is nothing to roll back, and the code goes
    // straight to restoring the records.
    bool ok = socialExec(db, "BEGIN IMMEDIATE");
    if (ok) {
        ok = _database.savePlayer(me) && _database.savePlayer(them);
        SocialStatement q(db, "INSERT INTO friends_gifts(sender, receiver, item, kind, count) VALUES(?, ?, ?, ?, 1)");
        if (ok && q) {
            sqlite3_bind_int64(q.s, 1, me.playerId);
            sqlite3_bind_int64(q.s, 2, friendId);
            sqlite3_bind_int(q.s, 3, product[kProductId]);
            sqlite3_bind_int(q.s, 4, product[kProductKind]);
            ok = sqlite3_step(q.s) == SQLITE_DONE;
        } else {
            ok = false;
        }
        ok = ok && socialExec(db, "COMMIT");
        if (!ok) socialExec(db, "ROLLBACK");
    }
    if (!ok) {
        // The rollback reaches only the database, while these records are live memory, so they are
        // set back by hand to match it.
        me = meBefore;
        them = themBefore;
        answerGift(connection, 5);
        return;
    }
    // The clients are told only after the commit, each about the one slot that changed in their
    // own backpack.
    _store.sendProducts(connection, {slot});
    if (friendConnection) _store.sendProducts(*friendConnection, {landing});
    answerGift(connection, 0);
    cocos2d::log("social: player %lld gave item %d to %lld", static_cast<long long>(me.playerId), product[kProductId],
                 static_cast<long long>(friendId));
}

// --- challenges ------------------------------------------------------------------------------

void SocialService::onChallenge(ServerConnection& connection, const game::ProtocolPlayerChallengePacketReq_5013& request)
{
    if (!loggedIn(connection, "challenge")) return;
    const int64_t me = connection.player->playerId;
    const int64_t target = request.field2();
    ServerConnection* targetConnection = areFriends(me, target) ? online(target) : nullptr;
    if (request.field1() != me || !targetConnection) {
        // No answer: the challenger's wait ends by its own time-out, as for a refusal.
        cocos2d::log("client %llu: challenge of %lld refused (not a friend on line)", clientId(connection),
                     static_cast<long long>(target));
        return;
    }
    const int64_t now = _server.clock().steadyMillis();
    // Invitations are kept by the invited player, so a player has at most one open at a time, and
    // a second challenger is turned away until it runs out. An expired entry is simply overwritten
    // below.
    auto pending = _challenges.find(target);
    if (pending != _challenges.end() && now - pending->second.atMillis < kChallengeMillis) {
        cocos2d::log("client %llu: %lld has an invitation already", clientId(connection), static_cast<long long>(target));
        return;
    }
    _challenges[target] = {me, now};
    game::ProtocolPlayerChallengePacketAck_5014 invitation;
    invitation.set_field1(0);
    invitation.set_field2(me);
    invitation.set_field3(target);
    invitation.set_field4(connection.player->name);
    _server.sendFrame(*targetConnection, ID_ProtocolPlayerChallengePacketAck_5014, invitation);
}

void SocialService::onChallengeAccept(ServerConnection& connection,
                                      const game::ProtocolPlayerChallengePacketEchoServer_5015& answer)
{
    if (!loggedIn(connection, "challenge answer")) return;
    const int64_t me = connection.player->playerId;
    auto pending = _challenges.find(me);
    const int64_t now = _server.clock().steadyMillis();
    // The answer must name this player and the stored challenger, and come within the time limit.
    // The limit is the exact counterpart of the test in onChallenge: an invitation that can no
    // longer be accepted no longer blocks a new one.
    if (answer.field2() != me || pending == _challenges.end() || pending->second.challenger != answer.field1() ||
        now - pending->second.atMillis >= kChallengeMillis) {
        cocos2d::log("client %llu: answer to no invitation of %lld: ignored", clientId(connection),
                     static_cast<long long>(answer.field1()));
        return;
    }
    // Copied out before the erase, which invalidates the iterator. Erasing before the further
    // checks means an invitation is used once, even when the challenger has left or no room can be
    // opened.
    const int64_t challenger = pending->second.challenger;
    _challenges.erase(pending);
    ServerConnection* challengerConnection = online(challenger);
    if (!challengerConnection) return;
    // Both go into one two-seat room of the room service, where the battle starts as in any room.
    const int room = _rooms ? _rooms->openChallengeRoom(*challengerConnection, connection, kChallengeMapId) : 0;
    if (room == 0) {
        cocos2d::log("client %llu: no room for the challenge of %lld", clientId(connection),
                     static_cast<long long>(challenger));
        return;
    }
    // Both players get the same message, with the challenger before the accepter, so their clients
    // agree on the room and the sides.
    game::ProtocolPlayerChallengeFightPacket_5016 fight;
    fight.set_field1(0);
    fight.set_field2(room);
    fight.set_field3(kChallengeRoomType);
    fight.set_field4(0);
    fight.set_field5(challenger);
    fight.set_field6(me);
    fight.set_field7(kChallengeMapId);
    _server.sendFrame(*challengerConnection, ID_ProtocolPlayerChallengeFightPacket_5016, fight);
    _server.sendFrame(connection, ID_ProtocolPlayerChallengeFightPacket_5016, fight);
    cocos2d::log("social: %lld accepted the challenge of %lld: room %d", static_cast<long long>(me),
                 static_cast<long long>(challenger), fight.field2());
}

// Forgets the connection's chat time and the invitation waiting for this player. One the player
// sent stays under the other player's id; accepting it then finds no challenger on line and opens
// no room.
void SocialService::onDisconnected(ServerConnection& connection)
{
    _lastChatMillis.erase(connection.id);
    if (connection.player) _challenges.erase(connection.player->playerId);
}
