/*
 * Implements the shared fixture for battle tests and a recorder of physics contacts. A test
 * optionally writes its own map, then starts an offline stage or a room; the start helpers fill
 * the global game state before harness->start(), and step frames until the battle runs or waits
 * for its acknowledgement. After that, relay delivers control events as message 1040 and replayAll
 * steps until they are consumed. The counting helpers read back what the harness sent and which
 * sounds were played.
 */
#include "BattleTestKit.h"

#include <algorithm>

#include "battle/BattleHud.h"
#include "net/GameGlobals.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

void BattleTest::SetUp()
{
    ScreenTest::SetUp();
    // The same argument is used in restartHarness, so a restarted battle begins like the first
    // one.
    harness = std::make_unique<BattleHarness>(7);
    playerInfo.playerId = kOwnId;
    playerInfo.heroId = kHero;
}

void BattleTest::TearDown()
{
    // The harness goes before the base fixture is torn down, the reverse of SetUp.
    harness.reset();
    ScreenTest::TearDown();
}

// Call this before starting a battle. It writes a one-row map table and a grid of "000" values,
// which hold no obstacles; 3 columns give "000,000,000," on each line.
void BattleTest::useOpenMap(int mapId, int columns, int rows)
{
    writeWritableCsv("map.csv", "id,scene,file\n" + std::to_string(mapId) + ",1,openfield.txt,\n");
    std::string text = std::to_string(columns) + "," + std::to_string(rows) + ",bg,\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) text += "000,";
        text += "\n";
    }
    cocos2d::FileUtils::getInstance()->createDirectory(writable + "data/map");
    cocos2d::FileUtils::getInstance()->writeStringToFile(text, writable + "data/map/openfield.txt");
    // Loading comes after the writing, so that the tables take in the new map.csv.
    tables().LoadAll();
}

void BattleTest::restartHarness()
{
    // Resetting first destroys the old harness before the new one is built; assigning directly
    // would have both alive for a moment. Room data and sequence numbers are global to the
    // fixture, so they are put back separately.
    harness.reset();
    harness = std::make_unique<BattleHarness>(7);
    battleRoomInfo.clear();
    nextSeq = 1;
}

GamePalyLayer* BattleTest::startOffline(int gameType, int level)
{
    GameType = gameType;
    pveStageId = level;
    if (gameType == kGameTypePveStage) {
        // Without a matching row battleMapId keeps its previous value. In the other branch the row
        // is chosen by trainingLevelCounter, not by level.
        if (const _pve_data_Info* row = tables().GetPveDataInfo(level)) battleMapId = row->mapId;
    } else if (const _pve_lilian_data_Info* row = tables().GetPveLilianDataInfoForCounter(trainingLevelCounter)) {
        battleMapId = row->mapId;
    }
    harness->start();
    harness->stepUntilRunning();
    return layer();
}

GamePalyLayer* BattleTest::startRoom(int gameType, int level, const std::vector<RoomSeat>& seats, int ownSeat,
                                     int ownerSeat, bool ack)
{
    GameType = gameType;
    roomLevelId = pvpMapId = level;
    battleRoomInfo.setRoomId(77);
    // Indexed by the game type itself, so gameType must lie in 0 to 6; types 0 and 1 get map id 0.
    const int mapByType[] = {0, 0, 1001, 1201, 1401, 3001, 1301};
    battleMapId = mapByType[gameType];
    for (const RoomSeat& s : seats) {
        _RoomSeatInfo& seat = battleRoomInfo.seats[s.seat];
        // The own seat takes kOwnId whatever id its entry carries, matching the playerInfo set in
        // SetUp.
        seat.playerId = s.seat == ownSeat ? kOwnId : s.playerId;
        seat.heroId = s.heroId;
        seat.seatIndex = s.seat;
        // The row goes in the upper 16 bits and the column in the lower: row 4, column 6 gives 4 *
        // 65536 + 6 = 262150.
        seat.spawnCell = int32_t((uint32_t(s.row) << 16) | uint32_t(s.column));
    }
    if (ownerSeat >= 0) battleRoomInfo.setOwner(ownerSeat);
    harness->start();
    harness->stepUntil([this] { return layer()->hasStartBeenSent(); }, 600);
    // With ack false the battle is returned still waiting, and the test delivers the 5001 answer
    // itself.
    if (ack) {
        com::Qandorix::protocol::game::ProtocolGameStartPacketAck_5001 start;
        start.set_field1(0);
        start.set_field2(0);
        harness->deliver(5001, start);
        harness->stepUntilRunning();
    }
    return layer();
}

GamePalyLayer* BattleTest::startDuel(int gameType, int level, bool ownIsOwner)
{
    return startRoom(gameType, level, {{0, kOwnId, kHero, 2, 1}, {4, 6001, 2, 4, 6}}, 0, ownIsOwner ? 0 : 4);
}

void BattleTest::relay(int kind, int seat, int x, int y, int value, int seq, int low, const std::vector<int32_t>& args)
{
    harness->deliver(1040, BattleHarness::controlEventBody(kind, seat, x, y, value, seq, low, 0, args));
}

// Gives up after 10000 frames without reporting a failure, so a queue that does not drain cannot
// hang the test.
void BattleTest::replayAll()
{
    // The replay stops with the battle's end; so does the wait.
    for (int guard = 0; guard < 10000 && !layer()->getEventQueue().empty() && !layer()->hasBattleEnded(); ++guard)
        harness->step(1);
}

std::vector<int> BattleTest::sentIds() const
{
    std::vector<int> ids;
    for (const HarnessSentFrame& f : harness->sent()) ids.push_back(f.msgId);
    return ids;
}

int BattleTest::sentCount(int msgId) const
{
    return int(harness->sentOf(msgId).size());
}

int BattleTest::soundPlays(int soundId) const
{
    const _sound_data_Info* row = tables().GetSoundDataInfo(soundId);
    if (!row) return 0;
    int n = 0;
    for (const auto& call : audio->effectsPlayed()) {
        // Matches the end of the played path, whatever folder precedes it: for "sound/hit.mp3" and
        // "hit.mp3" the comparison starts at 13 - 7 = 6. The size check comes first because the
        // unsigned subtraction would wrap for a shorter path.
        if (call.path.size() >= row->fileName.size() &&
            call.path.compare(call.path.size() - row->fileName.size(), row->fileName.size(), row->fileName) == 0)
            ++n;
    }
    return n;
}

ContactRecorder::ContactRecorder()
{
    _listener = cocos2d::EventListenerPhysicsContact::create();
    _listener->onContactBegin = [this](cocos2d::PhysicsContact& contact) {
        const int a = contact.getShapeA()->getBody()->getTag(), b = contact.getShapeB()->getBody()->getTag();
        // The smaller tag is stored first, so saw(5, 2) and saw(2, 5) both look for (2, 5).
        // Returning true lets the contact proceed as usual.
        _pairs.emplace_back(std::min(a, b), std::max(a, b));
        return true;
    };
    cocos2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, 1);
}

ContactRecorder::~ContactRecorder()
{
    // A fixed-priority listener is not tied to a node's lifetime, and its callback captures this,
    // so it must be removed before the recorder is gone.
    cocos2d::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
}

bool ContactRecorder::saw(int tagA, int tagB) const
{
    const std::pair<int, int> pair(std::min(tagA, tagB), std::max(tagA, tagB));
    return std::find(_pairs.begin(), _pairs.end(), pair) != _pairs.end();
}
