/*
 * Keeps the config word a client sends in its player record. The record is saved only when the
 * word has changed, and a failed save puts the old word back; the client gets no reply either way.
 */
#include "SettingsService.h"

#include "PlayerStore.h"
#include "ServerConnection.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;

SettingsService::SettingsService(PlayerStore& store)
    : _store(store)
{
}

void SettingsService::onSaveConfig(ServerConnection& connection, const game::ProtocolPlayerSaveConfig_1210& request)
{
    if (!connection.player) {
        cocos2d::log("client %llu: settings before the log-in: ignored", clientId(connection));
        return;
    }
    // The word is the client's to read: whatever it packed comes back unchanged.
    int32_t& stored = connection.player->values[PlayerRecord::kConfigWord];
    if (stored == request.field1()) return;
    const int32_t before = stored;
    stored = request.field1();
    if (!_store.save(connection)) stored = before;
}
