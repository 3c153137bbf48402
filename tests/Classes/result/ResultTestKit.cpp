/*
 * Sets up the global state that the result model reads, so tests can run in any order. SetUp saves
 * four result globals before resetting them, and TearDown puts them back before the base fixture
 * cleans up. The table helpers write a small CSV file and load it at once, so the model sees the
 * new rows on its next read.
 */
#include "ResultTestKit.h"

#include <algorithm>
#include <cstring>

#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

void ResultTest::SetUp()
{
    ScreenTest::SetUp();
    _keptOutcome = battleResultCode;
    _keptScore = trainingScore;
    _keptStartLevel = levelAtBattleStart;
    _keptFlags = newContentFlags;
    resetBattleResultGlobals();
}

void ResultTest::TearDown()
{
    battleResultCode = _keptOutcome;
    trainingScore = _keptScore;
    levelAtBattleStart = _keptStartLevel;
    newContentFlags = _keptFlags;
    ScreenTest::TearDown();
}

void ResultTest::useLevels(const std::vector<std::pair<int, int>>& levels)
{
    std::string csv = "id,experience\n";
    for (const auto& [level, experience] : levels) csv += csvRow(level, {{1, std::to_string(experience)}});
    writeWritableCsv("level.csv", csv);
    ASSERT_EQ(tables().LoadGameLevelTables(), 0);
}

void ResultTest::useCaps(int capB, int capA)
{
    // The caps go into row 1, B in column 5 and A in column 6, the same order as the parameters.
    writeWritableCsv("pvp_exp.csv", "id,values\n" + csvRow(1, {{5, std::to_string(capB)}, {6, std::to_string(capA)}}));
    ASSERT_EQ(tables().LoadExprienceDataInfoTables(), 0);
}

void ResultTest::useNoCaps()
{
    // Row 2 has caps, but row 1 is absent, so the file loads and the model still finds none.
    writeWritableCsv("pvp_exp.csv", "id,values\n" + csvRow(2, {{5, "100"}, {6, "100"}}));
    ASSERT_EQ(tables().LoadExprienceDataInfoTables(), 0);
}

void ResultTest::fillSeat(const SeatFill& fill)
{
    // Fields not set on the SeatFill are written as well, with their defaults.
    _RoomSeatInfo& seat = battleRoomInfo.seats[fill.seat];
    seat.playerId = fill.playerId;
    seat.setName(fill.name);
    seat.seatValue20 = fill.vipLevel;
    seat.seatValue21 = fill.playerLevel;
    seat.reportValue13 = fill.reportLevel;
    seat.reportValue12 = fill.reportExp;
    seat.reportValue7 = fill.reportExpGain;
    seat.reportValue14 = fill.reportPointsA;
    seat.reportValue6 = fill.reportPointsAGain;
    seat.reportValue15 = fill.reportPointsB;
    seat.lostFlag = fill.reportLost;
    seat.reportValue3 = fill.reportValue3;
}

void ResultTest::beLocalPlayer(int64_t playerId, const std::string& name)
{
    playerInfo.playerId = playerId;
    playerInfo.setName(name);
}
