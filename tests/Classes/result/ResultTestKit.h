// Shared by the result screen's tests: the screen-test fixture with the result globals kept and
// reset, small tables written as rows, and seats filled as the report answer fills them.
#pragma once
#include <string>
#include <vector>

#include "ScreenTest.h"
#include "result/BattleResultModel.h"

// A seat as the room and the battle report leave it: SeatFill(6, id).level(12).report(5, 1300, 120).
struct SeatFill {
    SeatFill(int seatIndex, int64_t id) : seat(seatIndex), playerId(id) {}
    SeatFill& named(const std::string& text) { name = text; return *this; }
    SeatFill& vip(int value) { vipLevel = value; return *this; }
    SeatFill& level(int value) { playerLevel = value; return *this; }
    SeatFill& report(int level, int exp, int expGain)
    {
        reportLevel = level;
        reportExp = exp;
        reportExpGain = expGain;
        return *this;
    }
    SeatFill& pointsA(int value, int gain)
    {
        reportPointsA = value;
        reportPointsAGain = gain;
        return *this;
    }
    SeatFill& pointsB(int value) { reportPointsB = value; return *this; }
    SeatFill& lost() { reportLost = 1; return *this; }
    SeatFill& value3(int value) { reportValue3 = value; return *this; }

    int seat;
    int64_t playerId;
    std::string name;
    int vipLevel = 0;
    int playerLevel = 0;
    int reportLevel = 0;
    int reportExp = 0;
    int reportExpGain = 0;
    int reportPointsA = 0;
    int reportPointsAGain = 0;
    int reportPointsB = 0;
    int reportLost = 0;
    int reportValue3 = 0;
};

class ResultTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // level.csv from (level, total experience) pairs, loaded.
    void useLevels(const std::vector<std::pair<int, int>>& levels);
    // pvp_exp.csv row 1 with the two caps (left B, right A), loaded; or no row at all.
    void useCaps(int capB, int capA);
    void useNoCaps();
    // Fills a seat of battleRoomInfo.
    static void fillSeat(const SeatFill& fill);
    // The local player: id and name in the player record.
    static void beLocalPlayer(int64_t playerId, const std::string& name);

private:
    int _keptOutcome = 0;
    int _keptScore = 0;
    int _keptStartLevel = 0;
    uint32_t _keptFlags = 0;
};
