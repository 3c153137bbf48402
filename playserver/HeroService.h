// The hero house: a hero of the hero table recruited for its price in gems, once the player's
// level or VIP level reaches the hero's, kept in the record's hero list.
#pragma once
#include <map>
#include <string>

#include "Game.pb.h"

class PlayServer;
class PlayerStore;
struct ServerConnection;

class HeroService {
public:
    // The recruit reply's results, as the client reads them.
    enum Result : int {
        kRecruited = 0,
        kUserError = 1, // also: every hero entry is taken, or the record was not saved
        kNoSuchHero = 2,
        kLevelTooLow = 3,
        kOwned = 4,
        kTooFewGems = 5,
    };

    HeroService(PlayServer& server, PlayerStore& store, const std::string& csvFolder);

    void onHeroRecruit(ServerConnection& connection, const com::Qandorix::protocol::game::ProtocolHeroRecruit_2004& request);

private:
    struct Offer {
        int price = 0;
        int level = 0;
        int vipLevel = 0;
    };

    PlayServer& _server;
    PlayerStore& _store;
    std::map<int, Offer> _offers; // the listed heroes by id
};
