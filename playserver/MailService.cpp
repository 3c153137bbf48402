/*
 * Keeps a player's mail in the database and shows it to the client as a fixed set of slots,
 * reloaded and sent whole after each change. The server itself adds mail for a new player and for
 * a won stage, if server mail is switched on. Opening a mail applies its gift to a copy of the
 * player record, commits that copy together with the mail, and only then replaces the live record
 * and tells the client. Delete requests go to the database by player and mail id.
 */
#include "MailService.h"

#include <algorithm>
#include <climits>

#include "PlayDatabase.h"
#include "PlayServer.h"
#include "PlayerStore.h"
#include "ServerConnection.h"
#include "base/Log.h"
#include "tables/TableRowReader.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// The player value the client shows as gems.
constexpr int kGemValue = 5;
constexpr int kMailKindFriendGift = 1;
constexpr int kMailKindSystemGift = 2;
constexpr int kMailKindMessage = 3;
constexpr int kGiftKindItem = 3;

// Added in 64 bits and then clamped: 2147483000 + 1000 would overflow 32 bits and is held at
// 2147483647. A negative amount cannot take the gems below 0.
void addMailGems(PlayerRecord& record, int gems)
{
    const long long sum = static_cast<long long>(record.values[kGemValue]) + gems;
    record.values[kGemValue] = static_cast<int32_t>(std::clamp<long long>(sum, 0, INT32_MAX));
}
} // namespace

MailService::MailService(PlayServer& server, PlayDatabase& database, PlayerStore& store, const std::string& csvFolder,
                         bool serverMail)
    : _server(server)
    , _database(database)
    , _store(store)
    , _serverMail(serverMail)
{
    StaticDataMap rows;
    if (CStaticDataLoader::LoadStaticData(rows, csvFolder + "/reward.csv")) {
        // Keyed by the table's row key, which is what a system mail's giftId is looked up by.
        for (const auto& row : rows) _rewards[row.first] = makeRecord<_award_data_info>(row);
    } else {
        cocos2d::log("mail: reward.csv cannot be read: system gifts give gems only");
    }
}

void MailService::sendMailList(ServerConnection& connection)
{
    // Read afresh each time, so the list shows what is stored rather than what an earlier call
    // sent.
    const std::vector<StoredMail> mails = _database.loadMails(connection.player->playerId, kMailSlots);
    game::ProtocolPlayerMailDataSyncPacket_1044 sync;
    sync.set_field1(0);
    // Every slot, so a deleted mail's slot empties and the rest move up.
    sync.add_field2(-1);
    // The second word covers slots 32 and up, one bit each: 50 slots would give (1 << 18) - 1 =
    // 262143. The expression works for 32 to 62 slots only.
    sync.add_field2((1 << (kMailSlots - 32)) - 1);
    for (int slot = 0; slot < kMailSlots; ++slot) {
        game::ProtocolPlayerMailDataInfo* e = sync.add_field3();
        // Slots are filled from the front: with three mails, slots 0 to 2 carry them and the rest
        // go out with id and state 0.
        if (slot >= static_cast<int>(mails.size())) {
            e->set_field1(0);
            e->set_field7(0);
            continue;
        }
        const StoredMail& m = mails[static_cast<size_t>(slot)];
        e->set_field1(static_cast<int32_t>(m.mailId));
        e->set_field3(m.giftKind);
        e->set_field4(m.giftId);
        e->set_field5(m.amount);
        e->set_field6(m.kind);
        e->set_field7(m.state);
        e->set_field8(m.body);
        e->set_field9(m.sender);
    }
    _server.sendFrame(connection, ID_ProtocolPlayerMailDataSyncPacket_1044, sync);
}

void MailService::addServerMail(ServerConnection& connection, StoredMail mail)
{
    // The mail is this function's own copy, so callers leave the owner blank and it is set here.
    mail.playerId = connection.player->playerId;
    // A full box drops the new mail rather than pushing out an old one.
    if (_database.loadMails(mail.playerId, kMailSlots).size() >= static_cast<size_t>(kMailSlots)) {
        cocos2d::log("client %llu: mail box full, no server mail added", clientId(connection));
        return;
    }
    if (_database.addMail(&mail))
        cocos2d::log("client %llu: mail %lld (kind %d) added", clientId(connection),
                     static_cast<long long>(mail.mailId), mail.kind);
}

void MailService::onEntered(ServerConnection& connection, bool created)
{
    if (!connection.player) return;
    if (created && _serverMail) {
        StoredMail welcome;
        welcome.kind = kMailKindSystemGift;
        // Falls back to 0 when the reward table lacks the row; the mail then normally brings just
        // its gems.
        welcome.giftId = _rewards.count(kWelcomeRewardRow) ? kWelcomeRewardRow : 0;
        welcome.amount = kWelcomeGems;
        addServerMail(connection, welcome);
    }
    // Sent at every entry, whether or not a welcome mail was added.
    sendMailList(connection);
}

void MailService::onStageWon(ServerConnection& connection, int task)
{
    if (!connection.player || !_serverMail) return;
    StoredMail mail;
    mail.kind = kMailKindMessage;
    mail.body = "恭喜首次通关第" + std::to_string(task) + "关";
    addServerMail(connection, mail);
    sendMailList(connection);
}

// Changes the record as it goes and may stop halfway: gems and some items can already be in when a
// later item finds no room. Callers must pass a copy and throw it away on false.
bool MailService::giveGift(const StoredMail& mail, PlayerRecord& record) const
{
    if (mail.kind == kMailKindSystemGift) {
        addMailGems(record, mail.amount);
        auto row = _rewards.find(mail.giftId);
        // A system gift without a reward row is still a success, with its gems given.
        if (row == _rewards.end()) return true;
        for (const _reward_pair& pair : row->second.pairs) {
            if (pair.itemId > 0 && pair.count > 0 && record.addItem(pair.itemId, pair.count) < 0) return false;
        }
        if (row->second.itemId > 0 && record.addItem(row->second.itemId, 1) < 0) return false;
        return true;
    }
    if (mail.kind == kMailKindFriendGift && mail.giftKind == kGiftKindItem && mail.giftId > 0 && mail.amount > 0)
        return record.addItem(mail.giftId, mail.amount) >= 0;
    // Mail with nothing to hand over, such as a plain message, also succeeds, so that it can be
    // marked as received.
    return true;
}

void MailService::onOpenMail(ServerConnection& connection, const game::ProtocolOpenMailPacket_3100& request)
{
    if (!connection.player) {
        cocos2d::log("client %llu: mail before the log-in: ignored", clientId(connection));
        return;
    }
    game::ProtocolOpenMailPacketAck_3101 reply;
    reply.set_field2(request.field1());
    const std::vector<StoredMail> mails = _database.loadMails(connection.player->playerId, kMailSlots);
    // Searched only among this player's own mails, so another player's id ends in kNoSuchMail.
    auto mail = std::find_if(mails.begin(), mails.end(), [&](const StoredMail& m) { return m.mailId == request.field1(); });
    int result = kDone;
    // The live record stays untouched until the database has accepted the gift; each failure below
    // simply drops this copy.
    PlayerRecord updated = *connection.player;
    // The state test keeps a gift from being given twice when the client repeats the request.
    if (mail == mails.end() || mail->state != StoredMail::kNotReceived) {
        result = kNoSuchMail;
    } else if (!giveGift(*mail, updated)) {
        result = kBackpackFull;
    } else if (!_database.takeMailGift(updated, mail->mailId)) {
        result = kNotSaved;
    }
    if (result != kDone) {
        cocos2d::log("client %llu: mail %d not received (%d)", clientId(connection), request.field1(), result);
        reply.set_field1(result);
        _server.sendFrame(connection, ID_ProtocolOpenMailPacketAck_3101, reply);
        return;
    }
    // Committed: now the client is told what changed.
    std::vector<int> changedSlots;
    // Compared while the live record still holds the old products, so only slots the gift changed
    // are sent.
    for (int s = 0; s < PlayerRecord::kProductSlots; ++s) {
        if (std::equal(std::begin(updated.products[s]), std::end(updated.products[s]),
                       std::begin(connection.player->products[s])))
            continue;
        changedSlots.push_back(s);
    }
    const bool gemsChanged = updated.values[kGemValue] != connection.player->values[kGemValue];
    *connection.player = updated;
    // Gems, products and the mail list go out before the reply, so the client already has the new
    // state when it reads the result.
    if (gemsChanged) _store.sendValues(connection, {kGemValue});
    if (!changedSlots.empty()) _store.sendProducts(connection, changedSlots);
    sendMailList(connection);
    reply.set_field1(kDone);
    _server.sendFrame(connection, ID_ProtocolOpenMailPacketAck_3101, reply);
}

void MailService::onDeleteMail(ServerConnection& connection, const game::ProtocolDeleteMailPacket_3102& request)
{
    if (!connection.player) {
        cocos2d::log("client %llu: mail before the log-in: ignored", clientId(connection));
        return;
    }
    game::ProtocolDeleteMailPacketAck_3103 reply;
    reply.set_field2(request.field1());
    // The player's id goes with the mail id, which limits the deletion to the player's own mail.
    if (!_database.deleteMail(connection.player->playerId, request.field1())) {
        cocos2d::log("client %llu: mail %d not deleted: not the player's", clientId(connection), request.field1());
        reply.set_field1(kNoSuchMail);
        _server.sendFrame(connection, ID_ProtocolDeleteMailPacketAck_3103, reply);
        return;
    }
    // The fresh list goes first, closing the gap the deleted mail left, and then the result.
    sendMailList(connection);
    reply.set_field1(kDone);
    _server.sendFrame(connection, ID_ProtocolDeleteMailPacketAck_3103, reply);
}
