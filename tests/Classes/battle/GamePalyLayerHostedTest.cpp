// The room owner's monster control: the decisions of a frame as one 2500 (decoded from what the
// sender queued), their echo (2501) carried out by every client, the packing limits, the
// client that does not own the room, and a co-op stage played by the owner and echoed into a
// second client with the monsters in the same places frame by frame.
#include "BattleTestKit.h"
#include "common/ScreenScale.h"
#include "net/GameGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace battlemsg = com::Qandorix::protocol::game;

namespace {

battlemsg::ProtocolMonsterCtrlEvent_2500 decodeBatch(const HarnessSentFrame& frame)
{
    battlemsg::ProtocolMonsterCtrlEvent_2500 batch;
    EXPECT_TRUE(batch.ParseFromString(frame.body));
    return batch;
}

std::string echoOf(const battlemsg::ProtocolMonsterCtrlEvent_2500& batch)
{
    battlemsg::ProtocolMonsterCtrlEventAck_2501 echo;
    echo.set_field1(batch.field1());
    *echo.mutable_field2() = batch.field2();
    return echo.SerializeAsString();
}

uint32_t moveWord(uint32_t index, uint32_t duration, uint32_t cells, uint32_t moveTime)
{
    return (index & 0xFF) | ((duration & 0xFF) << 8) | ((cells & 0xFF) << 16) | ((moveTime & 0xFF) << 24);
}

} // namespace

class HostedMonsterTest : public BattleTest {
protected:
    // A co-op battle on an empty map, the local seat the owner or not, one monster of hero 101
    // standing at (col, row), not deciding anything unless the test says so.
    TankSprite* startWithMonster(bool owner, int col = 8, int row = 5, int ownSeat = 0)
    {
        tables().GetPpveDataInfo(1)->maxMonsters = 0; // only the placed monster
        startRoom(kGameTypeCoopPve, 1, {{0, 6000, 1, 2, 1}, {1, 6001, 2, 4, 1}, {4, 6004, 3, 4, 9}}, ownSeat,
                  owner ? ownSeat : (ownSeat == 0 ? 1 : 0));
        BattleHarness::clearMap(layer());
        BattleHarness::setLevelMonsterCount(layer(), 1, 101);
        TankSprite* m = BattleHarness::placeMonster(layer(), 0, col, row);
        m->setDirection(TankSprite::kFacingDown);
        m->_baseSpeed = m->_speed = 40;
        m->_aiFireChance = 0;
        harness->takeSent();
        return m;
    }
    Vec2 at(int col, int row) const { return Vec2((col + 0.5f) * cell(), (row + 0.5f) * cell()); }
};

TEST_F(HostedMonsterTest, TheOwnerSendsOneBatchOfTheFramesDecisionsAndMovesOnlyWithTheEcho)
{
    TankSprite* m = startWithMonster(true);
    const Vec2 from = m->getPosition();
    // No action (chance 0); the wander: left, 3 cells.
    layer()->random().script({50, 0, 2});
    harness->step(1);
    auto sent = harness->sentOf(2500);
    ASSERT_EQ(sent.size(), 1u);
    const auto batch = decodeBatch(sent[0]);
    EXPECT_EQ(batch.field1(), battleRoomInfo.roomId);
    ASSERT_EQ(batch.field2_size(), 1);
    const auto& e = batch.field2(0);
    EXPECT_EQ(e.field1(), 1);
    EXPECT_EQ(uint32_t(e.field2()), moveWord(0, 120, 3, 40)) << "3 cells at 40: 1.2 s";
    EXPECT_EQ(e.field3(), int32_t((uint32_t(int(from.y / uiScale)) << 16) | uint32_t(int(from.x / uiScale))));
    EXPECT_EQ(e.field4(), TankSprite::kFacingLeft);
    EXPECT_FALSE(e.has_field5());
    EXPECT_TRUE(m->isMoving()) << "no second move decision while the echo is on its way";
    EXPECT_EQ(m->getPosition(), from) << "the decision alone moves nothing";

    harness->step(5);
    EXPECT_EQ(harness->sentOf(2500).size(), 1u) << "frames without a decision send nothing";

    harness->deliver(2501, echoOf(batch));
    EXPECT_EQ(m->getDirection(), TankSprite::kFacingLeft);
    harness->stepUntil([m] { return !m->isMoving(); }, 200);
    EXPECT_NEAR(m->getPositionX(), from.x - 3 * cell(), uiScale);
    EXPECT_NEAR(m->getPositionY(), from.y, uiScale);
}

TEST_F(HostedMonsterTest, EntriesCarryOnlyWhatTheirBitsHold)
{
    startWithMonster(true);
    struct Case {
        int cells, moveTime, duration;
        uint32_t word;
    };
    const Case cases[] = {
        {3, 40, 120, moveWord(3, 120, 3, 40)},
        {8, 80, 640, moveWord(3, 128, 8, 80)}, // the duration's low 8 bits, which no receiver reads
        {300, 300, 100, moveWord(3, 100, 255, 255)}, // cut to what travels
    };
    for (const Case& c : cases) {
        battlemsg::ProtocolMonsterCtrlEvent_2500 batch;
        int counter = 0;
        layer()->addMonsterCtrlEntry(1, 3, c.duration, c.cells, c.moveTime, Vec2(-10 * uiScale, 20 * uiScale), 5,
                                     &batch, &counter);
        ASSERT_EQ(counter, 1);
        EXPECT_EQ(uint32_t(batch.field2(0).field2()), c.word) << c.cells;
        EXPECT_EQ(uint32_t(batch.field2(0).field3()), (20u << 16) | 0xFFF6u) << "x -10 as 16-bit two's complement";
    }
}

TEST_F(HostedMonsterTest, EveryClientCarriesTheEchoOutAndATeamZeroClientSeesTheFacingMirrored)
{
    struct Case {
        int ownSeat;
        int facing;
    };
    for (const Case c : {Case{1, TankSprite::kFacingLeft}, Case{4, TankSprite::kFacingRight}}) {
        restartHarness();
        TankSprite* m = startWithMonster(false, 8, 5, c.ownSeat);
        battlemsg::ProtocolMonsterCtrlEvent_2500 batch;
        batch.set_field1(battleRoomInfo.roomId);
        int counter = 0;
        layer()->addMonsterCtrlEntry(1, 0, 80, 2, 40, Vec2(-10 * uiScale, 5.5f * cell()), TankSprite::kFacingLeft,
                                     &batch, &counter);
        harness->deliver(2501, echoOf(batch));
        EXPECT_EQ(m->getPositionX(), -10 * uiScale) << "a negative x comes back as sent";
        EXPECT_EQ(m->getDirection(), c.facing) << "seat " << c.ownSeat;

        batch.clear_field2();
        layer()->addMonsterCtrlEntry(1, 0, 80, 2, 40, at(8, 5), TankSprite::kFacingLeft, &batch, &counter);
        harness->deliver(2501, echoOf(batch));
        EXPECT_TRUE(m->isMoving());
        const int frames = harness->stepUntil([m] { return !m->isMoving(); }, 200);
        EXPECT_NEAR(frames, 48, 1) << "2 cells at 40: 0.8 s";
        EXPECT_NEAR(m->getPositionX(), at(6, 5).x, uiScale);
        EXPECT_EQ(sentCount(2500), 0) << "a client that does not own the room decides nothing";
    }
}

TEST_F(HostedMonsterTest, AUnionPvpBattleAppliesNoMonsterDecision)
{
    TankSprite* m = startWithMonster(true);
    GameType = kGameTypeUnionPvp;
    battlemsg::ProtocolMonsterCtrlEvent_2500 batch;
    int counter = 0;
    layer()->addMonsterCtrlEntry(1, 0, 80, 2, 40, m->getPosition(), TankSprite::kFacingLeft, &batch, &counter);
    const Vec2 from = m->getPosition();
    m->setMoving(0);
    harness->deliver(2501, echoOf(batch));
    EXPECT_FALSE(m->isMoving());
    EXPECT_EQ(m->getPosition(), from);
    GameType = kGameTypeCoopPve;
}

TEST_F(HostedMonsterTest, WithTheGameConnectionDownTheOwnersMonstersGoOnByThemselves)
{
    TankSprite* m = startWithMonster(true);
    closeConnections();
    int movingFrames = 0;
    Vec2 last = m->getPosition();
    for (int f = 0; f < 600; ++f) {
        harness->step(1);
        movingFrames += last != m->getPosition();
        last = m->getPosition();
    }
    EXPECT_EQ(sentCount(2500), 0);
    // One move lasts at most 8 cells at 40, 192 frames: more means its moves end and it decides
    // again, by this client's decisions.
    EXPECT_GT(movingFrames, 200);
    EXPECT_EQ(log.count("the game connection is down"), 1) << "said once";
}

TEST_F(HostedMonsterTest, ACoopStageEchoedIntoASecondClientKeepsTheMonstersInStepFrameByFrame)
{
    // The owner's side: every 2510 and 2500 it sends comes back the next frame as 2511 and 2501,
    // as the server answers every client of the room.
    _ppve_data_Info* row = tables().GetPpveDataInfo(1);
    row->maxMonsters = 3;
    for (int k = 0; k < 6; ++k) row->blocks[k].count = k == 0 ? 5 : 0;
    row->blocks[0].heroId = 101;
    row->blocks[0].aiChance = 70;
    row->blocks[0].speed = 40;
    const std::vector<RoomSeat> seats = {{0, 6000, 1, 2, 1}, {1, 6001, 2, 4, 1}};
    const int kFrames = 600;

    struct Echo {
        int frame;
        int id;
        std::string body;
    };
    std::vector<Echo> echoes;
    std::vector<std::string> ownerTrace;
    auto monsters = [this] {
        std::string line;
        char part[64];
        for (TankSprite* t : layer()->getComputerTanks()) {
            // The owner turns a monster when it decides, the others when the echo comes: the
            // places are what every client must share.
            std::snprintf(part, sizeof part, " m%d:%.2f,%.2f", t->getMonsterId(), t->getPositionX(), t->getPositionY());
            line += part;
        }
        return line;
    };

    startRoom(kGameTypeCoopPve, 1, seats, 0, 0);
    harness->takeSent();
    const int start = harness->frame();
    for (int f = 1; f <= kFrames; ++f) {
        harness->step(1);
        for (const HarnessSentFrame& s : harness->takeSent()) {
            if (s.msgId == 2510) {
                battlemsg::ProtocolMonsterShowEvent_2510 request;
                ASSERT_TRUE(request.ParseFromString(s.body));
                battlemsg::ProtocolMonsterShowEventAck_2511 answer;
                answer.set_field1(0);
                answer.set_field2(request.field2());
                answer.set_field3(request.field3());
                *answer.mutable_field4() = request.field4();
                echoes.push_back({f + 1, 2511, answer.SerializeAsString()});
            } else if (s.msgId == 2500) {
                battlemsg::ProtocolMonsterCtrlEvent_2500 batch;
                ASSERT_TRUE(batch.ParseFromString(s.body));
                echoes.push_back({f + 1, 2501, echoOf(batch)});
            } else {
                continue;
            }
            harness->deliverAt(start + f + 1, echoes.back().id, echoes.back().body);
        }
        ownerTrace.push_back(monsters());
    }
    ASSERT_GE(layer()->getComputerTanks().size(), 1u);
    int decisions = 0;
    for (const Echo& e : echoes) decisions += e.id == 2501;
    ASSERT_GT(decisions, 3) << "the monsters decided";

    // The second client: the other seat, not the owner, fed the same answers in the same frames.
    restartHarness();
    startRoom(kGameTypeCoopPve, 1, seats, 1, 0);
    harness->takeSent();
    const int start2 = harness->frame();
    for (const Echo& e : echoes) harness->deliverAt(start2 + e.frame, e.id, e.body);
    for (int f = 1; f <= kFrames; ++f) {
        harness->step(1);
        ASSERT_EQ(monsters(), ownerTrace[size_t(f - 1)]) << "frame " << f;
    }
    EXPECT_EQ(sentCount(2500) + sentCount(2510), 0);
}
