// Whole battles through the harness: an offline stage won and lost, an online owner's start
// with a stream of relayed events, the same battle twice, and two clients of one room fed each
// other's frames, in a plain fight and in an item battle.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "BattleItemKit.h"
#include "BattleTestKit.h"
#include "battle/InputLayer.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "net/WordPacking.h"
#include "result/BattleResultGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

TEST_F(BattleTest, AnOfflineStageIsWonWhenItsLastMonsterFalls)
{
    playerInfo.values[_PlayerInfo::kValueMainTask] = 2; // another stage's task: no report
    startOffline(kGameTypePveStage, 1);
    const int count = battleRoomInfo.levelMonsterCount;
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i) {
        BattleHarness::placeMonster(layer(), i, 3 + 2 * i, 6);
        harness->runAt(harness->frame() + 30 * (i + 1), [this, i] { layer()->destroyMonster(i); });
    }
    const int frames = harness->stepUntil([this] { return layer()->hasBattleEnded(); }, 600);
    EXPECT_EQ(frames, 30 * count) << "the frame the last monster fell";
    EXPECT_EQ(layer()->getResult(), kBattleResultWon);
    EXPECT_EQ(hud()->calls().back(), "scheduleBattleResult");
    EXPECT_EQ(hud()->count("showBattleScore 4/4"), 1);
    EXPECT_EQ(sentCount(2524), 0);
    EXPECT_NE(harness->trace().back().find("k=4/4"), std::string::npos) << harness->trace().back();
}

TEST_F(BattleTest, AnOfflineStageIsLostWhenThePlayersTankIsBeatenDown)
{
    startOffline(kGameTypePveStage, 1);
    TankSprite* own = layer()->getOwnTank();
    const int hits = own->getHp() / 1000 + 1;
    for (int i = 1; i <= hits; ++i) {
        harness->runAt(harness->frame() + 10 * i, [this] {
            TankSprite* tank = layer()->getOwnTank();
            tank->applyDamage(1000);
            if (tank->reportDeath(-1, 0) >= 1) layer()->destroyObject(tank);
        });
    }
    harness->stepUntil([this] { return layer()->hasBattleEnded(); }, 600);
    EXPECT_EQ(layer()->getResult(), kBattleResultLost);
    EXPECT_EQ(sentCount(2524), 1);
    EXPECT_EQ(hud()->count("showEndBanner 2"), 1);
}

TEST_F(BattleTest, AnOnlineOwnersBattleFromTheStartHandshakeToTheAnswer)
{
    startRoom(kGameTypeCoopPve, 1, {{0, kOwnId}, {1, 6002, 2, 6, 1}}, 0, 0, false);
    EXPECT_EQ(sentIds(), std::vector<int>{5000}) << "only the start packet while waiting";
    const int start = harness->frame() + 5;
    harness->deliverAt(start, 5001, [] {
        game::ProtocolGameStartPacketAck_5001 ack;
        ack.set_field1(0);
        ack.set_field2(0);
        return ack.SerializeAsString();
    }());
    // The server's relay of the other player's steps and of the owner's own reports.
    harness->deliverAt(start + 10, 1040, BattleHarness::controlEventBody(kBattleEventMoveRight, 1, 460, 114, 0, 1));
    // Clear of the wall below: a tank on a block's seam is pushed aside.
    harness->deliverAt(start + 20, 1040, BattleHarness::controlEventBody(kBattleEventStop, 1, 532, 120, 0, 2));
    harness->deliverAt(start + 30, 1040,
                       BattleHarness::controlEventBody(kBattleEventStateSync, 0, 0, 0, 1, 3, 0, 0, {1500}));
    harness->deliverAt(start + 40, 1040, BattleHarness::controlEventBody(kBattleEventDestroyed, 0, 0, 0, 0, 4, 0, 0, {1}));
    harness->deliverAt(start + 50, 1040, BattleHarness::controlEventBody(kBattleEventDestroyed, 0, 0, 0, 0, 5, 0, 0, {0}));
    harness->step(start + 45 - harness->frame());
    EXPECT_TRUE(layer()->isMatchRunning());
    EXPECT_EQ(battleRoomInfo.seats[1].motionKind, kBattleEventStop);
    EXPECT_EQ(layer()->findPlayerTankBySeat(1), nullptr) << "its death came after its hit points";
    EXPECT_NE(harness->trace()[size_t(start + 29)].find("p1:532.0,120.0,"), std::string::npos)
        << harness->trace()[size_t(start + 29)];
    harness->step(10);
    EXPECT_TRUE(layer()->hasBattleEnded());
    // The owner asks for the level's monsters in its first running frame.
    EXPECT_EQ(sentIds(), (std::vector<int>{5000, 1064, 2510, 2524}));
    EXPECT_EQ(layer()->getResult(), 0) << "the answer decides";

    harness->deliver(2525, [] {
        game::ProtocolBattleReportAck_2525 ack;
        ack.set_field1(0);
        ack.set_field2(0);
        ack.set_field3(0);
        ack.set_field4(0);
        return ack.SerializeAsString();
    }());
    EXPECT_EQ(layer()->getResult(), kBattleResultWon) << "no seat of the answer says lost";
}

TEST_F(BattleTest, TheSameSeedAndInputsGiveTheSameTrace)
{
    auto play = [this] {
        restartHarness();
        startDuel(kGameTypePvpRoom);
        for (int i = 0; i < 20; ++i)
            harness->deliverAt(harness->frame() + 3 * i + 1, 1040,
                               BattleHarness::controlEventBody(i % 2 ? kBattleEventStop : kBattleEventMoveUp, 4,
                                                               100 + i, 300 - i, 0, i + 1));
        harness->deliverAt(harness->frame() + 80, 1040,
                           BattleHarness::controlEventBody(kBattleEventStateSync, 0, 0, 0, 4, 99, 0, 0, {700}));
        harness->step(200);
        return std::make_pair(harness->traceHash(), harness->trace().size());
    };
    const auto first = play();
    const auto second = play();
    EXPECT_EQ(first, second);
}

// ---- two clients of one room ----------------------------------------------------------------

namespace {

// A frame on the pipe: id, length, bytes. Negative ids are the test's own commands to a client.
struct PipeFrame {
    int32_t id = 0;
    std::string body;
};

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = read(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

bool sendFrames(int fd, const std::vector<PipeFrame>& frames)
{
    uint32_t count = uint32_t(frames.size());
    if (!writeAll(fd, &count, sizeof count)) return false;
    for (const PipeFrame& f : frames) {
        uint32_t size = uint32_t(f.body.size());
        if (!writeAll(fd, &f.id, sizeof f.id) || !writeAll(fd, &size, sizeof size) ||
            !writeAll(fd, f.body.data(), size))
            return false;
    }
    return true;
}

bool receiveFrames(int fd, std::vector<PipeFrame>* frames)
{
    uint32_t count = 0;
    if (!readAll(fd, &count, sizeof count)) return false;
    frames->clear();
    for (uint32_t i = 0; i < count; ++i) {
        PipeFrame f;
        uint32_t size = 0;
        if (!readAll(fd, &f.id, sizeof f.id) || !readAll(fd, &size, sizeof size)) return false;
        f.body.resize(size);
        if (size && !readAll(fd, &f.body[0], size)) return false;
        frames->push_back(std::move(f));
    }
    return true;
}

constexpr int32_t kCommandStopAt = -1;  // "x y": the player stops the own tank there
constexpr int32_t kCommandDamage = -2;  // "seat amount": the owner's client hits that tank
constexpr int32_t kCommandFinish = -3;  // answer with the tanks' state and end
constexpr int32_t kCommandUseItem = -4; // "kind item": the player presses that item button
constexpr int32_t kCommandTurn = -5;    // "facing": the player turns the own tank (map's facing)
constexpr int32_t kCommandFire = -6;    // "weapon": the player presses fire

// One client in its own process: steps a frame for each batch of frames it is handed and hands
// back the frames its battle sent in it.
class ForkedClient {
public:
    ForkedClient(const std::function<void()>& setUp, BattleHarness* harness)
    {
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(down[1]);
            close(up[0]);
            setUp();
            run(down[0], up[1], *harness);
            _exit(0);
        }
        close(down[0]);
        close(up[1]);
        _to = down[1];
        _from = up[0];
    }
    ~ForkedClient()
    {
        if (_to >= 0) close(_to);
        if (_from >= 0) close(_from);
        if (_pid > 0) waitpid(_pid, nullptr, 0);
    }
    bool ok() const { return _pid > 0; }
    bool step(const std::vector<PipeFrame>& in, std::vector<PipeFrame>* out)
    {
        return sendFrames(_to, in) && receiveFrames(_from, out);
    }

private:
    static void run(int in, int out, BattleHarness& harness)
    {
        std::vector<PipeFrame> frames;
        while (receiveFrames(in, &frames)) {
            GamePalyLayer* layer = harness.layer();
            for (const PipeFrame& f : frames) {
                int a = 0, b = 0;
                std::sscanf(f.body.c_str(), "%d %d", &a, &b);
                if (f.id == kCommandFinish) {
                    sendFrames(out, {{0, harness.describe()}});
                    return;
                }
                if (f.id == kCommandStopAt && layer->getOwnTank()) layer->getOwnTank()->setPosition(Vec2(a, b));
                if (f.id == kCommandDamage)
                    if (TankSprite* t = layer->findPlayerTankBySeat(a)) t->applyDamage(b);
                if (f.id == kCommandUseItem) pressItemButton(layer, a, b);
                if (f.id == kCommandTurn) turnOwnTank(layer, a);
                if (f.id == kCommandFire) pressFire(layer, a);
                if (f.id > 0) harness.deliver(f.id, f.body);
            }
            harness.step(1);
            std::vector<PipeFrame> sent;
            for (const HarnessSentFrame& s : harness.takeSent()) sent.push_back({s.msgId, s.body});
            if (!sendFrames(out, sent)) return;
        }
    }

    // What an item button sends online: the use with its words, as the command goes out.
    static void pressItemButton(GamePalyLayer* layer, int kind, int itemId)
    {
        TankSprite* own = layer->getOwnTank();
        if (!own) return;
        std::vector<int32_t> words;
        layer->makeActionArguments(kind, itemId, words);
        MessageCommand::getInstance()->SendUserCtrlEventCommand(
            kind, layer->getOwnSeat(), toDesignUnits(own->getPositionX(), uiScale),
            toDesignUnits(own->getPositionY(), uiScale), itemId,
            InputLayer::directionForTeam(own->getDirection(), layer->getOwnTeam()), own->_speed, words);
    }

    // What the fire button sends online: the weapon and the facing in the map's terms.
    static void pressFire(GamePalyLayer* layer, int weaponId)
    {
        TankSprite* own = layer->getOwnTank();
        if (!own) return;
        MessageCommand::getInstance()->SendUserCtrlEventCommand(
            kBattleEventFire, layer->getOwnSeat(), toDesignUnits(own->getPositionX(), uiScale),
            toDesignUnits(own->getPositionY(), uiScale), weaponId,
            InputLayer::directionForTeam(own->getDirection(), layer->getOwnTeam()), own->_speed, {});
    }

    // What the stick does for a turn: the own tank faces it on this client's screen and the move
    // goes out in the map's terms, so the other client turns the seat the same way.
    static void turnOwnTank(GamePalyLayer* layer, int facing)
    {
        TankSprite* own = layer->getOwnTank();
        if (!own) return;
        own->setDirection(InputLayer::directionForTeam(facing, layer->getOwnTeam()));
        MessageCommand::getInstance()->SendUserCtrlEventCommand(
            facing, layer->getOwnSeat(), toDesignUnits(own->getPositionX(), uiScale),
            toDesignUnits(own->getPositionY(), uiScale), 0, facing, own->_speed, {});
    }

    pid_t _pid = -1;
    int _to = -1;
    int _from = -1;
};

// What the server does with a client's frame: the answers it sends to whom.
void relayAsServer(const PipeFrame& f, int from, std::vector<PipeFrame> (&next)[2])
{
    if (f.id == 5000) {
        game::ProtocolGameStartPacketAck_5001 ack;
        ack.set_field1(0);
        ack.set_field2(0);
        next[from].push_back({5001, ack.SerializeAsString()});
    } else if (f.id == 1039) {
        game::ProtocolUserCtrlEvent_1039 event;
        if (!event.ParseFromString(f.body)) return;
        game::ProtocolUserCtrlEventAck_1040 ack;
        ack.set_field1(event.field1());
        ack.set_field2(event.field2());
        ack.set_field3(event.field3());
        for (int32_t v : event.field4()) ack.add_field4(v);
        for (auto& client : next) client.push_back({1040, ack.SerializeAsString()});
    }
}

// Seat 0 is the room owner's client, seat 4 the other's; the same room on both.
std::function<void()> twoSeatRoom(BattleHarness* harness, int64_t self)
{
    return [harness, self] {
        GameType = kGameTypePvpRoom;
        roomLevelId = pvpMapId = 1;
        battleMapId = 1001;
        battleRoomInfo.setRoomId(77);
        const int64_t ids[] = {5001, 5004};
        const int seats[] = {0, 4};
        for (int i = 0; i < 2; ++i) {
            _RoomSeatInfo& seat = battleRoomInfo.seats[seats[i]];
            seat.playerId = ids[i];
            seat.heroId = 1 + i;
            seat.seatIndex = seats[i];
            seat.spawnCell = int32_t((uint32_t(1 + 5 * i) << 16) | uint32_t(2 + 2 * i));
        }
        battleRoomInfo.setOwner(0);
        playerInfo.playerId = self;
        harness->start();
    };
}

// The players' own commands, by frame: the client that acts and what it does. A stop moves the
// own tank at once and goes to the server, which relays it to both.
struct Command {
    int frame, client;
    int32_t id;
    std::string text;
    int seat, x, y;
};

// Runs both clients for the frames, the server relaying what they send, and gives back each
// one's state at the end.
constexpr int kInjectedStopSeq = 30000;

void playTwoClients(ForkedClient* (&clients)[2], const std::vector<Command>& commands, int frames,
                    std::string (&state)[2])
{
    std::vector<PipeFrame> next[2];
    for (int frame = 1; frame <= frames; ++frame) {
        for (const Command& c : commands) {
            if (c.frame != frame) continue;
            if (c.id != kCommandStopAt) {
                next[c.client].push_back({c.id, c.text});
                continue;
            }
            next[c.client].push_back({c.id, std::to_string(c.x) + " " + std::to_string(c.y)});
            // Numbered far from the client's own (which count up from 0), so the event list
            // takes them as neither late nor early beside its moves.
            const std::string stop = BattleHarness::controlEventBody(
                kBattleEventStop, c.seat, int(c.x / uiScale), int(c.y / uiScale), 0, kInjectedStopSeq + frame);
            for (auto& client : next) client.push_back({1040, stop});
        }
        std::vector<PipeFrame> in[2] = {std::move(next[0]), std::move(next[1])};
        next[0].clear();
        next[1].clear();
        for (int i = 0; i < 2; ++i) {
            std::vector<PipeFrame> sent;
            ASSERT_TRUE(clients[i]->step(in[i], &sent)) << "client " << i << " at frame " << frame;
            for (const PipeFrame& f : sent) relayAsServer(f, i, next);
        }
    }
    for (int i = 0; i < 2; ++i) {
        std::vector<PipeFrame> out;
        ASSERT_TRUE(clients[i]->step({{kCommandFinish, ""}}, &out));
        ASSERT_EQ(out.size(), 1u);
        state[i] = out[0].body;
    }
}

} // namespace

TEST_F(BattleTest, TwoClientsFedEachOthersFramesEndWithTheSamePositionsAndHitPoints)
{
    ForkedClient owner(twoSeatRoom(harness.get(), 5001), harness.get());
    ForkedClient other(twoSeatRoom(harness.get(), 5004), harness.get());
    ASSERT_TRUE(owner.ok() && other.ok());
    ForkedClient* clients[] = {&owner, &other};

    const int s = int(76 * uiScale);
    const std::vector<Command> commands = {
        // Stops in open cells: a tank stopped on a block is pushed off it.
        {200, 1, kCommandStopAt, "", 4, 15 * s / 2, 15 * s / 2},
        {230, 0, kCommandStopAt, "", 0, 3 * s, 2 * s},
        {260, 0, kCommandDamage, "4 700", 0, 0, 0},
        {290, 1, kCommandStopAt, "", 4, 19 * s / 2, 15 * s / 2},
        {320, 0, kCommandDamage, "0 300", 0, 0, 0},
    };
    std::string state[2];
    playTwoClients(clients, commands, 400, state);
    if (HasFatalFailure()) return;
    const std::string tanks0 = state[0].substr(state[0].find(" p0:"));
    const std::string tanks1 = state[1].substr(state[1].find(" p0:"));
    EXPECT_EQ(tanks0, tanks1) << "owner: " << state[0] << "\nother: " << state[1];
    EXPECT_NE(tanks0.find("p4:" + std::to_string(19 * s / 2) + ".0," + std::to_string(15 * s / 2) + ".0,"), std::string::npos)
        << tanks0;
    // The owner's hits reach the other client only as the owner's reports.
    const int hp4 = tables().GetHeroInfo(2)->life - 700;
    const int hp0 = tables().GetHeroInfo(1)->life - 300;
    EXPECT_NE(tanks1.find(".0," + std::to_string(hp4) + ",0,0"), std::string::npos) << tanks1;
    EXPECT_NE(tanks1.find("p0:" + std::to_string(3 * s) + ".0," + std::to_string(2 * s) + ".0," + std::to_string(hp0)),
              std::string::npos)
        << tanks1;
}

TEST_F(BattleTest, TwoClientsOfAnItemBattleEndWithTheSameTanks)
{
    // Each seat presses an item button facing the other across open cells: the use goes out,
    // comes back relayed to both clients and each replays it; the owner's client reports the hits.
    constexpr int kItemId = 104;
    RowGuard item(kItemId);
    item->useType = 0;
    item->bodyKind = 1;
    item->effectValue21 = 100;
    ForkedClient owner(twoSeatRoom(harness.get(), 5001), harness.get());
    ForkedClient other(twoSeatRoom(harness.get(), 5004), harness.get());
    ASSERT_TRUE(owner.ok() && other.ok());
    ForkedClient* clients[] = {&owner, &other};

    const int s = int(76 * uiScale);
    const std::string use1 = std::to_string(kBattleEventItem1) + " " + std::to_string(kItemId);
    const std::string use2 = std::to_string(kBattleEventItem2) + " " + std::to_string(kItemId);
    const std::vector<Command> commands = {
        // Four open cells apart in one row, facing each other.
        {200, 0, kCommandStopAt, "", 0, 11 * s / 2, 15 * s / 2},
        {200, 1, kCommandStopAt, "", 4, 19 * s / 2, 15 * s / 2},
        {210, 0, kCommandTurn, std::to_string(kBattleEventMoveRight), 0, 0, 0},
        {210, 1, kCommandTurn, std::to_string(kBattleEventMoveLeft), 0, 0, 0},
        {212, 0, kCommandStopAt, "", 0, 11 * s / 2, 15 * s / 2},
        {212, 1, kCommandStopAt, "", 4, 19 * s / 2, 15 * s / 2},
        {240, 0, kCommandUseItem, use1, 0, 0, 0},
        {300, 1, kCommandUseItem, use2, 0, 0, 0},
    };
    std::string state[2];
    playTwoClients(clients, commands, 420, state);
    if (HasFatalFailure()) return;
    const std::string tanks0 = state[0].substr(state[0].find(" p0:"));
    const std::string tanks1 = state[1].substr(state[1].find(" p0:"));
    EXPECT_EQ(tanks0, tanks1) << "owner: " << state[0] << "\nother: " << state[1];
    // Each use hit the other seat once, on both clients: the replay flew the same way on both
    // and only the owner's report took the hit points.
    const std::string hp0 = std::to_string(tables().GetHeroInfo(1)->life - item->projectileValue);
    const std::string hp4 = std::to_string(tables().GetHeroInfo(2)->life - item->projectileValue);
    const std::string row = std::to_string(15 * s / 2) + ".0,";
    EXPECT_NE(tanks1.find("p0:" + std::to_string(11 * s / 2) + ".0," + row + hp0 + ",0,0"), std::string::npos) << tanks1;
    EXPECT_NE(tanks1.find("p4:" + std::to_string(19 * s / 2) + ".0," + row + hp4 + ",0,0"), std::string::npos) << tanks1;
}

TEST_F(BattleTest, TwoClientsShootingEachOtherBothTakeTheHits)
{
    // The owner's seat fires its bullets, the other seat its beam, each at the other across open
    // cells of one row: both shots come back relayed, and the owner's client reports both hits.
    ForkedClient owner(twoSeatRoom(harness.get(), 5001), harness.get());
    ForkedClient other(twoSeatRoom(harness.get(), 5004), harness.get());
    ASSERT_TRUE(owner.ok() && other.ok());
    ForkedClient* clients[] = {&owner, &other};

    const int s = int(76 * uiScale);
    const int weapon0 = tables().GetHeroInfo(1)->weaponId, weapon4 = tables().GetHeroInfo(2)->weaponId;
    const std::vector<Command> commands = {
        {200, 0, kCommandStopAt, "", 0, 11 * s / 2, 15 * s / 2},
        {200, 1, kCommandStopAt, "", 4, 17 * s / 2, 15 * s / 2},
        {210, 0, kCommandTurn, std::to_string(kBattleEventMoveRight), 0, 0, 0},
        {210, 1, kCommandTurn, std::to_string(kBattleEventMoveLeft), 0, 0, 0},
        {212, 0, kCommandStopAt, "", 0, 11 * s / 2, 15 * s / 2},
        {212, 1, kCommandStopAt, "", 4, 17 * s / 2, 15 * s / 2},
        {240, 0, kCommandFire, std::to_string(weapon0), 0, 0, 0},
        {300, 1, kCommandFire, std::to_string(weapon4), 0, 0, 0},
    };
    std::string state[2];
    playTwoClients(clients, commands, 420, state);
    if (HasFatalFailure()) return;
    const std::string tanks0 = state[0].substr(state[0].find(" p0:"));
    const std::string tanks1 = state[1].substr(state[1].find(" p0:"));
    EXPECT_EQ(tanks0, tanks1) << "owner: " << state[0] << "\nother: " << state[1];
    // Three cells apart: within the bullet's flight and within the beam's picture, which is as
    // long as the beam reaches.
    const std::string row = std::to_string(15 * s / 2) + ".0,";
    const std::string hp0 = std::to_string(tables().GetHeroInfo(1)->life - tables().GetWeaponDataInfo(weapon4)->damage);
    const std::string hp4 = std::to_string(tables().GetHeroInfo(2)->life - tables().GetWeaponDataInfo(weapon0)->damage);
    EXPECT_NE(tanks1.find("p0:" + std::to_string(11 * s / 2) + ".0," + row + hp0 + ",0,0"), std::string::npos) << tanks1;
    EXPECT_NE(tanks1.find("p4:" + std::to_string(17 * s / 2) + ".0," + row + hp4 + ",0,0"), std::string::npos) << tanks1;
}
