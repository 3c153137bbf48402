#include "PlayServices.h"

#include "AccountService.h"
#include "BattleRelayService.h"
#include "BattleReportService.h"
#include "GameLoginService.h"
#include "GuideService.h"
#include "PlayServer.h"
#include "PlayerStore.h"
#include "RewardService.h"
#include "SettingsService.h"
#include "StageRules.h"
#include "tables/TableRowReader.h"

namespace {
// The role screen's cards name heroes whose rows the client looks up when the log-in reply
// comes; a card without a row would leave the new player's hero blank.
bool roleHeroesHaveRows(const std::string& csvFolder, std::string* error)
{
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
} // namespace

PlayServices::PlayServices(PlayServer& server, PlayDatabase& database)
    : _server(server)
    , _database(database)
{
}

PlayServices::~PlayServices() = default;

bool PlayServices::start(std::string* error)
{
    const PlayServerSettings& settings = _server.settings();
    const std::string csv = settings.bundleFolder + "/data/csv";
    StageRules rules;
    if (!rules.load(csv, error) || !roleHeroesHaveRows(csv, error)) return false;
    _store = std::make_unique<PlayerStore>(_server, _database);
    const int firstTask = rules.firstTask();
    std::get<std::unique_ptr<AccountService>>(_services) = std::make_unique<AccountService>(
        _server, _database, PasswordHasher(settings.hashOpsLimit, settings.hashMemLimit));
    std::get<std::unique_ptr<GameLoginService>>(_services) =
        std::make_unique<GameLoginService>(_server, _database, *_store, firstTask);
    std::get<std::unique_ptr<BattleRelayService>>(_services) = std::make_unique<BattleRelayService>(_server);
    std::get<std::unique_ptr<BattleReportService>>(_services) =
        std::make_unique<BattleReportService>(_server, *_store, std::move(rules), settings.stageWinExperience);
    std::get<std::unique_ptr<GuideService>>(_services) = std::make_unique<GuideService>(*_store);
    std::get<std::unique_ptr<SettingsService>>(_services) = std::make_unique<SettingsService>(*_store);
    RewardService::Tables rewardTables;
    if (!RewardService::loadTables(csv, &rewardTables, error)) return false;
    auto& rewards = std::get<std::unique_ptr<RewardService>>(_services);
    rewards = std::make_unique<RewardService>(_server, _database, *_store, std::move(rewardTables),
                                              settings.systemNotice);
    RewardService* r = rewards.get();
    std::get<std::unique_ptr<GameLoginService>>(_services)->setSessionHooks(
        [r](ServerConnection& c) { r->onEntered(c); }, [r](ServerConnection& c) { r->onBeat(c); });
    return true;
}

void PlayServices::onDisconnected(ServerConnection& connection)
{
    if (auto& rewards = std::get<std::unique_ptr<RewardService>>(_services)) rewards->onDisconnected(connection);
    if (auto& login = std::get<std::unique_ptr<GameLoginService>>(_services)) login->onDisconnected(connection);
}
