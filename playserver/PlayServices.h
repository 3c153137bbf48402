// Every feature service of the play server, made and held in one place, so the loop and the
// connections know none of them: the request table reaches a service through get<Service>(),
// and the loop only says when a connection goes. A new feature adds its service here and its
// rows to the request table.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

class AccountService;
class BattleReportService;
class GameLoginService;
class GoodsCatalog;
class GuideService;
class HeroService;
class MailService;
class MapService;
class PlayDatabase;
class PlayServer;
class PlayerStore;
class RewardService;
class RoomService;
class SettingsService;
class SocialService;
class ShopService;
struct ServerConnection;

class PlayServices {
public:
    PlayServices(PlayServer& server, PlayDatabase& database);
    ~PlayServices();
    PlayServices(const PlayServices&) = delete;
    PlayServices& operator=(const PlayServices&) = delete;

    // Reads what the services need from the bundle's tables and makes them. False with *error
    // set when a table cannot be read or does not hold what the client relies on.
    bool start(std::string* error);

    template <class Service>
    Service& get()
    {
        return *std::get<std::unique_ptr<Service>>(_services);
    }

    void onDisconnected(ServerConnection& connection);
    // Once a second from the loop, and a datagram on the battle's UDP port.
    void onTick(int64_t nowMs);
    void onDatagram(const uint8_t* bytes, size_t size, uint32_t fromAddress, uint16_t fromPort);

private:
    PlayServer& _server;
    PlayDatabase& _database;
    std::unique_ptr<PlayerStore> _store;
    // What the shop, the offers and the exchange sell and the backpack buys back.
    std::unique_ptr<GoodsCatalog> _catalog;
    std::tuple<std::unique_ptr<AccountService>, std::unique_ptr<GameLoginService>,
               std::unique_ptr<BattleReportService>, std::unique_ptr<GuideService>,
               std::unique_ptr<SettingsService>, std::unique_ptr<RoomService>,
               std::unique_ptr<MapService>,
               std::unique_ptr<SocialService>,
               std::unique_ptr<HeroService>, std::unique_ptr<MailService>,
               std::unique_ptr<ShopService>,
               std::unique_ptr<RewardService>>
        _services;
};
