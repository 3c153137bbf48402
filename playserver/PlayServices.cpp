/*
 * Builds the play server's services, connects them and passes the server's events on to them.
 * start first reads the tables that can refuse the start, then creates the services in order of
 * need: the store before those that use it, the log-in before those that hook into it, the rooms
 * before those that are handed them. Services reach each other through hooks and pointers set
 * here. Afterwards disconnects, ticks and datagrams go to the services concerned, skipping any
 * slot that start never filled.
 */
#include "PlayServices.h"

#include <set>

#include "AccountService.h"
#include "BattleReportService.h"
#include "GameLoginService.h"
#include "GoodsCatalog.h"
#include "GuideService.h"
#include "HeroService.h"
#include "MailService.h"
#include "MapService.h"
#include "PlayServer.h"
#include "PlayerStore.h"
#include "RewardService.h"
#include "RoomService.h"
#include "SettingsService.h"
#include "SocialService.h"
#include "ShopService.h"
#include "StageRules.h"
#include "base/Log.h"
#include "tables/ServerRecords.h"
#include "tables/TableRowReader.h"

namespace {
// The role screen's cards name heroes whose rows the client looks up when the log-in reply
// comes; a card without a row would leave the new player's hero blank.
bool roleHeroesHaveRows(const std::string& csvFolder, std::string* error)
{
    // The role heroes have consecutive ids from kFirstRoleHero on. The first id without a row ends
    // the check and is named in the error.
    StaticDataMap heroes;
    if (!CStaticDataLoader::LoadStaticData(heroes, csvFolder + "/hero.csv")) {
        *error = "cannot read hero.csv";
        return false;
    }
    for (int i = 0; i < GameLoginService::kRoleHeroCount; ++i) {
        const int hero = GameLoginService::kFirstRoleHero + i;
        if (heroes.find(hero) == heroes.end()) {
            *error = "hero.csv has no row for the role hero " + std::to_string(hero);
            return false;
        }
    }
    return true;
}

// The game servers of the list the clients choose from (server.csv column 1, the number a log-in
// names): the game ports serve these and no other.
bool servedServerIds(const std::string& csvFolder, std::set<int>* ids, std::string* error)
{
    StaticDataMap servers;
    if (!CStaticDataLoader::LoadStaticData(servers, csvFolder + "/server.csv")) {
        *error = "cannot read server.csv";
        return false;
    }
    // The number comes from the row's record, not from the key the map files it under. Rows with
    // the same number fall together in the set.
    for (const auto& row : servers) ids->insert(makeRecord<_serverInfo>(row).serverNumber);
    // An empty list is logged but is no error: the other services can still work, so the start
    // goes on.
    if (ids->empty()) cocos2d::log("server.csv lists no game server: every game log-in is refused");
    return true;
}

// The obstacles a map may name: obstacle.csv's ids.
bool obstacleIds(const std::string& csvFolder, std::set<int>* ids, std::string* error)
{
    StaticDataMap obstacles;
    if (!CStaticDataLoader::LoadStaticData(obstacles, csvFolder + "/obstacle.csv")) {
        *error = "cannot read obstacle.csv";
        return false;
    }
    // Here the map's key is itself the id, so no record has to be built from the row.
    for (const auto& row : obstacles) ids->insert(row.first);
    return true;
}
} // namespace

// Only keeps the references, so server and database must outlive this object. No service exists
// until start has run.
PlayServices::PlayServices(PlayServer& server, PlayDatabase& database)
    : _server(server)
    , _database(database)
{
}

// Defined here, where the service headers are included: a unique_ptr needs the complete type to
// delete what it owns.
PlayServices::~PlayServices() = default;

// False can come after some services have been created, as the catalog and reward tables load
// late. The slots not reached stay null, which is why the event functions below test each one.
bool PlayServices::start(std::string* error)
{
    const PlayServerSettings& settings = _server.settings();
    const std::string csv = settings.bundleFolder + "/data/csv";
    StageRules rules;
    std::set<int> obstacles, serverIds;
    // Stops at the first table that fails, so *error names that one, and no service has been
    // created yet.
    if (!rules.load(csv, error) || !roleHeroesHaveRows(csv, error) || !obstacleIds(csv, &obstacles, error) ||
        !servedServerIds(csv, &serverIds, error))
        return false;
    _store = std::make_unique<PlayerStore>(_server, _database);
    // Read now, because rules is moved away further down.
    const int firstTask = rules.firstTask();
    std::get<std::unique_ptr<AccountService>>(_services) = std::make_unique<AccountService>(
        _server, _database, PasswordHasher(settings.hashOpsLimit, settings.hashMemLimit));
    std::get<std::unique_ptr<GameLoginService>>(_services) =
        std::make_unique<GameLoginService>(_server, _database, *_store, firstTask, std::move(serverIds));
    // Two owners need the rules: the battle reports take the original by move, and the room
    // service's level rule takes this copy. It has to be made before the move, or the level rule
    // would work on emptied rules.
    StageRules levelRules = rules;
    std::get<std::unique_ptr<BattleReportService>>(_services) =
        std::make_unique<BattleReportService>(_server, *_store, std::move(rules), settings.stageWinExperience);
    std::get<std::unique_ptr<GuideService>>(_services) = std::make_unique<GuideService>(*_store);
    std::get<std::unique_ptr<SettingsService>>(_services) = std::make_unique<SettingsService>(*_store);
    std::get<std::unique_ptr<MapService>>(_services) =
        std::make_unique<MapService>(_server, _database, std::move(obstacles));
    // Takes the log-in service by reference, so that one must already be in its slot.
    auto& social = std::get<std::unique_ptr<SocialService>>(_services);
    social = std::make_unique<SocialService>(_server, _database, *_store, get<GameLoginService>());
    // The hook runs for returning players only; a role created just now is skipped.
    get<GameLoginService>().addEnteredHook([s = social.get()](ServerConnection& c, bool created) {
        if (!created) s->onEntered(c);
    });
    std::get<std::unique_ptr<HeroService>>(_services) = std::make_unique<HeroService>(_server, *_store, csv);
    auto& mail = std::get<std::unique_ptr<MailService>>(_services) =
        std::make_unique<MailService>(_server, _database, *_store, csv, settings.mailGifts);
    // The hooks below keep this pointer by value. Capturing the local reference instead would
    // leave them with a dangling one once start returns.
    MailService* mailService = mail.get();
    // Unlike the social hook, this one runs for new roles too and hands the flag on, so the mail
    // service can tell them from returning players.
    get<GameLoginService>().addEnteredHook(
        [mailService](ServerConnection& c, bool created) { mailService->onEntered(c, created); });
    get<BattleReportService>().setStageWonHook(
        [mailService](ServerConnection& c, int task) { mailService->onStageWon(c, task); });
    // Created before the shop and the rewards, which both hold a reference to this one catalog, so
    // it must stay in place as long as they do.
    _catalog = std::make_unique<GoodsCatalog>();
    if (!_catalog->load(csv, error)) return false;
    auto shop = std::make_unique<ShopService>(_server, _database, *_store, *_catalog);
    // A file named in the settings is used as given; otherwise a data folder "play" gives
    // "play/giftcodes.csv". Unlike the tables, this file can't make start fail.
    shop->loadGiftCodes(settings.giftCodeFile.empty() ? settings.dataFolder + "/giftcodes.csv" : settings.giftCodeFile);
    std::get<std::unique_ptr<ShopService>>(_services) = std::move(shop);
    std::get<std::unique_ptr<RoomService>>(_services) =
        std::make_unique<RoomService>(_server, _database, *_store, settings.bundleFolder);
    // The lambda owns its rules, so they live as long as the hook does and don't depend on this
    // function's locals.
    get<RoomService>().setLevelRule([levels = std::move(levelRules)](int experience) {
        return levels.levelForExperience(experience);
    });
    // Set afterwards and not through the constructors, because both services were created before
    // the rooms.
    get<SocialService>().setRoomService(&get<RoomService>());
    get<ShopService>().setRoomService(&get<RoomService>());
    RewardService::Tables rewardTables;
    // Filled into a local first, so the reward service is created only with complete tables, which
    // it then takes over by move.
    if (!RewardService::loadTables(csv, &rewardTables, error)) return false;
    auto& rewards = std::get<std::unique_ptr<RewardService>>(_services);
    rewards = std::make_unique<RewardService>(_server, _database, *_store, std::move(rewardTables), *_catalog,
                                              settings.systemNotice);
    RewardService* r = rewards.get();
    // Runs for new and returning players alike, so the flag is ignored.
    get<GameLoginService>().addEnteredHook([r](ServerConnection& c, bool) { r->onEntered(c); });
    get<GameLoginService>().setBeatHook([r](ServerConnection& c) { r->onBeat(c); });
    return true;
}

void PlayServices::onDisconnected(ServerConnection& connection)
{
    // The room first: its players are told while the leaver's record is still there.
    if (auto& rooms = std::get<std::unique_ptr<RoomService>>(_services)) rooms->onDisconnected(connection);
    if (auto& social = std::get<std::unique_ptr<SocialService>>(_services)) social->onDisconnected(connection);
    if (auto& rewards = std::get<std::unique_ptr<RewardService>>(_services)) rewards->onDisconnected(connection);
    // Last, so that the services before it run while the log-in service still has this
    // connection's state.
    if (auto& login = std::get<std::unique_ptr<GameLoginService>>(_services)) login->onDisconnected(connection);
}

// Only the rooms do timed work through this call; a tick before they exist does nothing.
void PlayServices::onTick(int64_t nowMs)
{
    if (auto& rooms = std::get<std::unique_ptr<RoomService>>(_services)) rooms->onTick(nowMs);
}

// Nothing here ties the datagram to a connection: the room service gets the raw bytes with the
// sender's address and port and has to match them itself.
void PlayServices::onDatagram(const uint8_t* bytes, size_t size, uint32_t fromAddress, uint16_t fromPort)
{
    if (auto& rooms = std::get<std::unique_ptr<RoomService>>(_services)) rooms->onDatagram(bytes, size, fromAddress, fromPort);
}
