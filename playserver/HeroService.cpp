/*
 * Loads the hero table once into a map of offers, then answers each recruit request from that map
 * and the player's live record. A request passes a chain of checks, the first failure giving the
 * result code; only a request that passes them all changes gems and hero list, and the change
 * stays only if the store saves it. A request from a logged-in client gets exactly one reply.
 */
#include "HeroService.h"

#include "PlayServer.h"
#include "PlayerRecord.h"
#include "PlayerStore.h"
#include "ServerConnection.h"
#include "base/Log.h"
#include "tables/HeroRecords.h"
#include "tables/TableRowReader.h"

namespace game = com::Qandorix::protocol::game;

namespace {
// The player value the client shows as gems.
constexpr int kHeroGemValue = 5;
} // namespace

HeroService::HeroService(PlayServer& server, PlayerStore& store, const std::string& csvFolder)
    : _server(server)
    , _store(store)
{
    StaticDataMap rows;
    if (!CStaticDataLoader::LoadStaticData(rows, csvFolder + "/hero.csv")) {
        cocos2d::log("heroes: hero.csv cannot be read: no hero can be recruited");
        // With no offers loaded, each later request ends in kNoSuchHero.
        return;
    }
    for (const auto& row : rows) {
        const _heroInfo hero = makeRecord<_heroInfo>(row);
        // Hidden heroes and bosses are not in the house.
        if (hero.appearanceType != 0) continue;
        _offers[hero.id] = Offer{hero.price, hero.unlockValue1, hero.unlockValue2};
    }
}

void HeroService::onHeroRecruit(ServerConnection& connection, const game::ProtocolHeroRecruit_2004& request)
{
    if (!connection.player) {
        cocos2d::log("client %llu: recruit before the log-in: ignored", clientId(connection));
        return;
    }
    PlayerRecord& p = *connection.player;
    const int heroId = request.field1();
    game::ProtocolHeroRecruitAck_2005 reply;
    reply.set_field2(heroId);
    auto offer = _offers.find(heroId);
    int freeEntry = -1;
    bool owned = false;
    // The scan runs to the end even after a free entry is found, since the hero may be owned in a
    // later one.
    for (int i = 0; i < PlayerRecord::kHeroSlots; ++i) {
        if (p.heroData[i] == heroId) owned = true;
        if (p.heroData[i] == 0 && freeEntry < 0) freeEntry = i;
    }
    // The unknown hero is tested first because the later tests read the offer. Level fails only
    // when both values are short: for an offer of level 10 or VIP 3, a level 4 player with VIP 3
    // passes.
    int result = kRecruited;
    if (offer == _offers.end())
        result = kNoSuchHero;
    else if (p.values[PlayerRecord::kLevel] < offer->second.level &&
             p.values[PlayerRecordLayout::kValueVipLevel] < offer->second.vipLevel)
        result = kLevelTooLow;
    else if (owned)
        result = kOwned;
    else if (p.values[kHeroGemValue] < offer->second.price)
        result = kTooFewGems;
    else if (freeEntry < 0)
        result = kUserError;
    if (result == kRecruited) {
        // The whole record is copied so that a failed save undoes both changes: 300 gems less a
        // price of 120 gives 180, and goes back to 300.
        const PlayerRecord before = p;
        p.values[kHeroGemValue] -= offer->second.price;
        p.heroData[freeEntry] = heroId;
        if (!_store.save(connection)) {
            p = before;
            result = kUserError;
        }
    }
    if (result != kRecruited) {
        cocos2d::log("client %llu: hero %d not recruited (%d)", clientId(connection), heroId, result);
        reply.set_field1(result);
        _server.sendFrame(connection, ID_ProtocolHeroRecruitAck_2005, reply);
        return;
    }
    cocos2d::log("client %llu: hero %d recruited", clientId(connection), heroId);
    _store.sendValues(connection, {kHeroGemValue});
    reply.set_field1(kRecruited);
    _server.sendFrame(connection, ID_ProtocolHeroRecruitAck_2005, reply);
}
