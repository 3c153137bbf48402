// battle_sim: runs one battle headless from a data folder and writes its trace.
//
//   battle_sim --data DIR --type N --level N [--map N] [--seed N] [--frames N]
//              [--script FILE] [--trace FILE] [--player ID] [--hero ID]
//              [--seat INDEX,PLAYER,HERO[,owner]]... [--outlines]
//
// The battle runs until it ends with a result or --frames frames (default 3600) have run. Offline game types
// (0 stage, 1 training) need no seats; the online ones play the seats given, the local player
// being --player. The trace holds one line per frame and the hash of them all; the last line
// printed names the frames run, the result and the hash.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BattleHarness.h"
#include "BattleScript.h"
#include "audio/SilentAudioBackend.h"
#include "battle/BattleLevelRow.h"
#include "battle/GamePalyLayer.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/GameState.h"
#include "net/PlayerInfo.h"
#include "net/SocketConnection.h"
#include "net/SocketManager.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

struct Options {
    std::string data;
    int type = 0;
    int level = 0;
    int map = -1;
    uint32_t seed = 1;
    int frames = 3600;
    std::string script;
    std::string trace;
    int64_t player = 1000;
    int hero = 0;
    std::vector<std::string> seats;
    bool outlines = false;
};

int usage(const char* why)
{
    std::fprintf(stderr, "battle_sim: %s\nusage: battle_sim --data DIR --type N --level N [--map N] [--seed N] "
                         "[--frames N] [--script FILE] [--trace FILE] [--player ID] [--hero ID] "
                         "[--seat INDEX,PLAYER,HERO[,owner]]... [--outlines]\n", why);
    return 2;
}

bool readOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--outlines") o->outlines = true;
        else if (!value(&v)) return false;
        else if (a == "--data") o->data = v;
        else if (a == "--type") o->type = std::atoi(v.c_str());
        else if (a == "--level") o->level = std::atoi(v.c_str());
        else if (a == "--map") o->map = std::atoi(v.c_str());
        else if (a == "--seed") o->seed = uint32_t(std::strtoul(v.c_str(), nullptr, 10));
        else if (a == "--frames") o->frames = std::atoi(v.c_str());
        else if (a == "--script") o->script = v;
        else if (a == "--trace") o->trace = v;
        else if (a == "--player") o->player = std::atoll(v.c_str());
        else if (a == "--hero") o->hero = std::atoi(v.c_str());
        else if (a == "--seat") o->seats.push_back(v);
        else return false;
    }
    return !o->data.empty();
}

bool seatPlayers(const Options& o)
{
    for (const std::string& text : o.seats) {
        std::stringstream in(text);
        std::string index, player, hero, owner;
        std::getline(in, index, ',');
        std::getline(in, player, ',');
        std::getline(in, hero, ',');
        std::getline(in, owner, ',');
        _RoomSeatInfo* seat = battleRoomInfo.seatAt(std::atoi(index.c_str()));
        if (!seat || player.empty() || hero.empty()) return false;
        seat->playerId = std::atoll(player.c_str());
        seat->heroId = std::atoi(hero.c_str());
        seat->seatIndex = std::atoi(index.c_str());
        // Seats 0..3 start at the bottom of the map, 4..7 at the top.
        const int column = 2 + (seat->seatIndex % 4) * 3;
        const int row = seat->seatIndex < 4 ? 1 : 10;
        seat->spawnCell = int32_t((uint32_t(row) << 16) | uint32_t(column));
        if (owner == "owner") battleRoomInfo.setOwner(seat->seatIndex);
    }
    return true;
}

// The senders queue frames only for an open game connection: one on a socket pair whose other
// end nobody reads; the harness takes the frames off the send ring.
std::unique_ptr<SocketConnection> openRecordingConnection(int* peer)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return nullptr;
    SocketManager* manager = SocketManager::GetInstance();
    auto connection = std::make_unique<SocketConnection>(ConnectionRole::Game, "", 0, manager->Generation());
    connection->socket = fds[0];
    *peer = fds[1];
    if (!manager->PublishSocket(*connection) || manager->AddConnection(connection.get()) != 0) return nullptr;
    return connection;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!readOptions(argc, argv, &o)) return usage("missing or unknown option");
    std::string scriptText;
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) return usage("script cannot be read");
        std::stringstream all;
        all << in.rdbuf();
        scriptText = all.str();
    }
    BattleScript script;
    std::string error;
    if (!script.parse(scriptText, &error)) return usage(("script: " + error).c_str());

    char folder[] = "/tmp/battle_simXXXXXX";
    if (!mkdtemp(folder)) return usage("no temporary folder");
    const std::string writable = std::string(folder) + "/";

    Director* director = Director::getInstance();
    GLView* view = GLView::create("battle_sim");
    view->setFrameSize(1136, 640);
    director->setOpenGLView(view);
    applyScreenScale(1136, 640);
    CocosDenshion::SimpleAudioEngine::getInstance()->setBackend(std::make_unique<CocosDenshion::SilentAudioBackend>());
    FileUtils::getInstance()->setResourceRoot(o.data.back() == '/' ? o.data : o.data + "/");
    FileUtils::getInstance()->setWritablePath(writable);
    writableRoot = writable;
    TablesManager::getInstance()->LoadAll();

    resetGameState();
    GameType = o.type;
    playerInfo.playerId = o.player;
    playerInfo.heroId = o.hero;
    if (o.type == kGameTypePveStage) pveStageId = o.level;
    roomLevelId = pvpMapId = o.level;
    battleMapId = o.map >= 0 ? o.map : findBattleLevelRow(o.type, o.type == kGameTypeTraining ? trainingLevelCounter : o.level).mapId;
    if (!seatPlayers(o)) return usage("a --seat reads INDEX,PLAYER,HERO[,owner]");
    GamePalyLayer::setPhysicsOutlines(o.outlines);

    int peer = -1;
    std::unique_ptr<SocketConnection> connection = openRecordingConnection(&peer);
    int result = 0;
    uint64_t hash = 0;
    int frames = 0;
    bool ended = false;
    {
        BattleHarness harness(o.seed);
        script.schedule(harness);
        GamePalyLayer* layer = harness.start();
        if (!layer) {
            std::fprintf(stderr, "battle_sim: no battle could be built\n");
            return 1;
        }
        // Online the report's answer brings the result some frames after the end.
        harness.stepUntil([&harness] {
            GamePalyLayer* battle = harness.layer();
            return battle && battle->hasBattleEnded() && battle->getResult() > 0;
        }, o.frames - harness.frame());
        frames = harness.frame();
        result = harness.layer() ? harness.layer()->getResult() : -1;
        ended = harness.layer() && harness.layer()->hasBattleEnded();
        hash = harness.traceHash();
        if (!o.trace.empty()) {
            std::ofstream out(o.trace);
            for (const std::string& line : harness.trace()) out << line << "\n";
            char last[40];
            std::snprintf(last, sizeof last, "hash=%016llx\n", static_cast<unsigned long long>(hash));
            out << last;
        }
        director->getRunningScene()->removeAllChildren();
        director->reset();
    }
    if (connection) SocketManager::GetInstance()->CloseConnection(*connection);
    if (peer >= 0) close(peer);
    std::error_code ignored;
    std::filesystem::remove_all(writable, ignored);
    std::printf("battle_sim: %d frames, result %d, ended %s, hash %016llx\n", frames, result, ended ? "yes" : "no",
                static_cast<unsigned long long>(hash));
    return 0;
}
