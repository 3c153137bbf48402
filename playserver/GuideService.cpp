/*
 * Takes a guide step from a logged-in client, puts it in the live player record and saves that
 * record, sending no reply.
 */
#include "GuideService.h"

#include "PlayerStore.h"
#include "ServerConnection.h"
#include "base/Log.h"

namespace game = com::Qandorix::protocol::game;

GuideService::GuideService(PlayerStore& store)
    : _store(store)
{
}

void GuideService::onSaveUserGuide(ServerConnection& connection, const game::ProtocolPlayerSaveUserGuide_1076& request)
{
    if (!connection.player) {
        cocos2d::log("client %llu: guide step before the log-in: ignored", clientId(connection));
        return;
    }
    // Step ids are guide rows; one the client may not hold (0 closes its guide) is still kept.
    const int step = request.field1();
    if (step < 0) {
        cocos2d::log("client %llu: guide step %d refused", clientId(connection), step);
        return;
    }
    int32_t& stored = connection.player->values[PlayerRecord::kGuideStep];
    if (stored == step) return;
    const int32_t before = stored;
    stored = step;
    // The save is given the connection, not the step, so the record must change first; when saving
    // fails, the earlier step is put back.
    if (!_store.save(connection)) stored = before;
}
