// The result screen's logic without drawing: targets by game type, the standing read from a
// report or the player record, the roll-up step by step, rewards, rows, training and unlocks.
#include <gtest/gtest.h>

#include <climits>

#include "ResultTestKit.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultModel.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

namespace {

using Model = BattleResultModel;

// Fixture of the tests below. The tables loaded in SetUp are defaults: a test that needs other
// levels or caps loads its own before the model reads them.
class ResultModelTest : public ResultTest {
protected:
    void SetUp() override
    {
        ResultTest::SetUp();
        // Pairs of level and total experience, so a level's span is the difference to the next
        // row: 5 to 6 is 600, 6 to 7 is 700, 49 to 50 is 10000. The gaps are used too: levels 3, 8
        // and 31 have no row, which shows what happens when the next level is missing.
        useLevels({{1, 0}, {2, 50}, {5, 1000}, {6, 1600}, {7, 2300}, {49, 90000}, {50, 100000}});
        useCaps(100, 600);
    }

    // A standing ready to roll, as the panel leaves it.
    static ResultRollUp rolling(int span, int progress, int gain, int nextLevel)
    {
        // Points stay at their defaults here; a test that rolls points sets them on the returned
        // value before setRollUp.
        ResultRollUp r;
        r.hasExpBar = true;
        r.expSpan = span;
        r.expProgress = progress;
        r.expGainLeft = gain;
        r.nextLevel = nextLevel;
        return r;
    }

    // Steps frames until no roll-up runs; the level-up effects asked for on the way.
    static int rollToEnd(Model& model, int gameType, int* frames = nullptr)
    {
        int effects = 0;
        int n = 0;
        // The limit keeps a roll-up that never finishes from hanging the test. The longest
        // count-up here, 720 steps at two frames each, needs 1440 frames and stays well below it.
        for (; n < 10000; ++n) {
            const ResultRollUp& r = model.rollUp();
            // Checked before update, so n is the number of frames really played and a model with
            // nothing to roll gives 0.
            if (!r.rollExp && !r.rollPointsA && !r.rollPointsB) break;
            effects += model.update(gameType).levelUpEffect ? 1 : 0;
        }
        if (frames) *frames = n;
        return effects;
    }
};

TEST_F(ResultModelTest, ReturnLeadsByGameType)
{
    // One row per game type, one column per question asked of the model. The last two rows, 7 and
    // -1, are types without a result panel: they still lead to the stage choice, and the other
    // answers are all false.
    struct Case {
        int type;
        int target;
        bool exitRoom;
        bool byItself;
        bool panel;
        bool pvp;
        bool rows;
    };
    const Case cases[] = {
        {kGameTypePveStage, kScreenStageChoice, false, false, true, false, true},
        {kGameTypeTraining, kScreenStageChoice, false, false, true, false, false},
        {kGameTypePvpRoom, kScreenPvpRoom, false, true, true, true, true},
        {kGameTypeCoopPve, kScreenStageChoice, true, false, true, false, true},
        {kGameTypeUnionPvp, kScreenStageChoice, true, false, true, true, true},
        {kGameTypeBossWar, kScreenStageChoice, true, false, true, false, true},
        {kGameTypeUnionPve, kScreenStageChoice, true, false, true, false, true},
        {7, kScreenStageChoice, false, false, false, false, false},
        {-1, kScreenStageChoice, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Model::returnTarget(c.type), c.target) << "type " << c.type;
        EXPECT_EQ(Model::sendsExitRoom(c.type), c.exitRoom) << "type " << c.type;
        EXPECT_EQ(Model::returnsByItself(c.type), c.byItself) << "type " << c.type;
        EXPECT_EQ(Model::hasPanel(c.type), c.panel) << "type " << c.type;
        EXPECT_EQ(Model::isPvpPanel(c.type), c.pvp) << "type " << c.type;
        EXPECT_EQ(Model::hasPlayerRows(c.type), c.rows) << "type " << c.type;
    }
}

TEST_F(ResultModelTest, LocalSeatIsSearchedInTheSeatsOfThePanel)
{
    beLocalPlayer(77, "me");
    fillSeat(SeatFill(1, 12));
    // Seat 6 lies in the second half of the room, so only a search through more than the first
    // four seats can find the local player there.
    fillSeat(SeatFill(6, 77));
    EXPECT_EQ(Model::localSeat(kGameTypePvpRoom), 6);
    EXPECT_EQ(Model::localSeat(kGameTypeUnionPvp), 6);
    // Co-op, boss war and union PvE read seats 0 to 3 only.
    EXPECT_EQ(Model::localSeat(kGameTypeCoopPve), -1);
    EXPECT_EQ(Model::localSeat(kGameTypeBossWar), -1);
    fillSeat(SeatFill(2, 77));
    EXPECT_EQ(Model::localSeat(kGameTypeUnionPve), 2);
    // The local id now sits in seats 2 and 6, and the lower seat wins because the search stops at
    // the first match.
    EXPECT_EQ(Model::localSeat(kGameTypePvpRoom), 2);
    // The PvE stage searches no seats: the answer is -1 although two seats hold the local id.
    EXPECT_EQ(Model::localSeat(kGameTypePveStage), -1);
    // Nobody logged in: an empty seat's id 0 is no match.
    beLocalPlayer(0, "");
    EXPECT_EQ(Model::localSeat(kGameTypePvpRoom), -1);
}

TEST_F(ResultModelTest, StandingFromAReport)
{
    // Inputs are the reported level and total experience; the rest is the standing expected from
    // them. pveStage is the second argument of loadReport and decides whether progress below the
    // level start is raised to 0.
    struct Case {
        const char* what;
        int level;
        int exp;
        bool pveStage;
        bool bar;
        int nextLevel;
        int span;
        int progress;
        int percent;
    };
    // The span is the next level's total minus this level's, the progress is the reported total
    // minus this level's. For level 5 with 1300 that is 1600 - 1000 = 600 and 1300 - 1000 = 300,
    // so 50 percent. With 900 the progress is -100: a stage shows 0, PvP keeps -100, and percent
    // gives 0 for both.
    const Case cases[] = {
        {"inside the level", 5, 1300, true, true, 6, 600, 300, 50},
        {"below the level start, stage", 5, 900, true, true, 6, 600, 0, 0},
        {"below the level start, PvP", 5, 900, false, true, 6, 600, -100, 0},
        {"level 0: no base row", 0, 30, true, true, 1, 0, 0, 0},
        {"level 1", 1, 30, true, true, 2, 50, 30, 60},
        {"level 49", 49, 95000, true, true, 50, 10000, 5000, 50},
        {"level 50 fills towards itself", 50, 100000, true, true, 50, 0, 0, 0},
        {"no row of the next level", 2, 60, true, false, 3, 0, 0, 0},
        {"no row at all", 30, 60, false, false, 31, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Model model;
        ResultSeatReport report;
        report.reportLevel = c.level;
        report.reportExp = c.exp;
        report.reportExpGain = 120;
        report.reportPointsA = 40;
        report.reportPointsAGain = 7;
        report.reportPointsB = 30;
        model.loadReport(report, c.pveStage);
        const ResultRollUp& r = model.rollUp();
        EXPECT_EQ(r.hasExpBar, c.bar) << c.what;
        EXPECT_EQ(r.nextLevel, c.nextLevel) << c.what;
        EXPECT_EQ(r.expSpan, c.span) << c.what;
        EXPECT_EQ(r.expProgress, c.progress) << c.what;
        // Without a bar the reported gain is dropped, so no experience is left waiting for a bar
        // that can't show it. Points don't depend on the level table and are loaded either way.
        EXPECT_EQ(r.expGainLeft, c.bar ? 120 : 0) << c.what;
        EXPECT_EQ(Model::percent(r.expProgress, r.expSpan), c.percent) << c.what;
        EXPECT_EQ(r.pointsA, 40) << c.what;
        EXPECT_EQ(r.pointsAGainLeft, 7) << c.what;
        EXPECT_EQ(r.pointsB, 30) << c.what;
        EXPECT_EQ(r.pointsBGainLeft, 0) << c.what;
        // Loading only sets the standing. Nothing moves until startRollUp is called.
        EXPECT_FALSE(r.rollExp || r.rollPointsA || r.rollPointsB) << c.what;
    }
}

TEST_F(ResultModelTest, TheSecondPointsGainComesFromNoMessageAndStaysZero)
{
    fillSeat(SeatFill(0, 5).pointsB(80));
    // Three other report fields of the seat get a value that isn't zero, so a gain read from one
    // of them by mistake would show up as 9.
    battleRoomInfo.seats[0].reportValue2 = 9;
    battleRoomInfo.seats[0].reportValue8 = 9;
    battleRoomInfo.seats[0].reportValue10 = 9;
    const ResultSeatReport report = ResultSeatReport::of(battleRoomInfo.seats[0]);
    EXPECT_EQ(report.reportPointsB, 80);
    EXPECT_EQ(report.reportPointsBGain, 0);
}

TEST_F(ResultModelTest, ALostStageStandsOnThePlayerRecordWithNothingToRoll)
{
    // Level 5 starts at 1000 and level 6 at 1600, so 1450 stands at 450 of 600.
    playerInfo.values[_PlayerInfo::kValueLevel] = 5;
    playerInfo.values[_PlayerInfo::kValueExperience] = 1450;
    playerInfo.values[_PlayerInfo::kValuePointsA] = 321;
    playerInfo.values[_PlayerInfo::kValuePointsB] = 45;
    Model model;
    model.loadPlayerRecord();
    const ResultRollUp& r = model.rollUp();
    EXPECT_TRUE(r.hasExpBar);
    EXPECT_EQ(r.expProgress, 450);
    EXPECT_EQ(r.expSpan, 600);
    EXPECT_EQ(r.pointsA, 321);
    EXPECT_EQ(r.pointsB, 45);
    EXPECT_EQ(r.expGainLeft + r.pointsAGainLeft + r.pointsBGainLeft, 0);
    // startRollUp isn't called, so the frames pass without effect and the bar keeps its 450.
    for (int frame = 0; frame < 10; ++frame) model.update(kGameTypePveStage);
    EXPECT_EQ(model.rollUp().expProgress, 450);
}

// Follows a single roll-up frame by frame. Experience and both points advance on the same steps
// but end separately, so each has its own flag and the panel must not take the end of one for the
// end of all.
TEST_F(ResultModelTest, RollUpStepsEverySecondFrameUntilEachGainIsUsed)
{
    Model model;
    ResultRollUp start = rolling(600, 0, 90, 6);
    start.pointsA = 10;
    start.pointsAGainLeft = 3;
    model.setRollUp(start);
    model.startRollUp();
    // The first frame only counts; the second steps.
    EXPECT_FALSE(model.update(kGameTypePveStage).expChanged);
    RollUpStep step = model.update(kGameTypePveStage);
    // pointsB counts as changed although it has no gain: its first step reports a change once, so
    // the number is refreshed.
    EXPECT_TRUE(step.expChanged && step.pointsAChanged && step.pointsBChanged);
    EXPECT_EQ(model.rollUp().expProgress, 1);
    EXPECT_EQ(model.rollUp().pointsA, 11);
    // Each roll-up ends with its own gain: the points after 3 steps, experience after 90.
    EXPECT_FALSE(model.rollUp().rollPointsB); // nothing to gain: one refresh, then done
    // Four frames are two more steps: pointsA goes from 11 to 13 and uses up its gain of 3, while
    // experience goes from 1 to 3.
    for (int frame = 0; frame < 4; ++frame) model.update(kGameTypePveStage);
    EXPECT_FALSE(model.rollUp().rollPointsA);
    EXPECT_EQ(model.rollUp().pointsA, 13);
    EXPECT_TRUE(model.rollUp().rollExp);
    int frames = 0;
    EXPECT_EQ(rollToEnd(model, kGameTypePveStage, &frames), 0);
    // Three of the 90 experience steps are already done, so 87 remain at two frames each, 174
    // frames in all.
    EXPECT_EQ(frames, 2 * (90 - 3));
    EXPECT_EQ(model.rollUp().expProgress, 90);
    EXPECT_EQ(model.rollUp().expGainLeft, 0);
}

TEST_F(ResultModelTest, AFilledBarPlaysTheLevelUpEffectOnceAndFillsTowardsTheNextLevel)
{
    // playerLevel goes into the player record, apart from the nextLevel of the roll-up: the record
    // decides whether the effect plays, the roll-up decides which level the bar fills towards.
    struct Case {
        const char* what;
        ResultRollUp start;
        int playerLevel;
        int effects;
        int progress;
        int span;
        int nextLevel;
    };
    // For two levels, 10 steps fill the first bar, 700 fill the bar from 6 to 7, and 10 are left:
    // two effects and a progress of 10. The next level is then 8, which has no row, so the span
    // stays 700. A bar that is full with no gain left still plays its effect and restarts at 0 on
    // the first step.
    const Case cases[] = {
        // 590 of 600 with 20 to gain: full after 10 steps, then 10 into level 6 to 7 (700).
        {"one level", rolling(600, 590, 20, 6), 5, 1, 10, 700, 7},
        {"two levels", rolling(600, 590, 720, 6), 5, 2, 10, 700, 8},
        // At the top the span stays as it was.
        {"top level", rolling(600, 590, 20, 50), 49, 1, 10, 600, 50},
        // A player at or above the level cap gets no effect, the bar still restarts.
        {"at the level cap", rolling(600, 590, 20, 6), 100, 0, 10, 700, 7},
        {"exactly full at the start", rolling(600, 600, 0, 6), 5, 1, 0, 700, 7},
    };
    for (const Case& c : cases) {
        playerInfo.values[_PlayerInfo::kValueLevel] = c.playerLevel;
        Model model;
        model.setRollUp(c.start);
        model.startRollUp();
        EXPECT_EQ(rollToEnd(model, kGameTypeCoopPve), c.effects) << c.what;
        EXPECT_EQ(model.rollUp().expProgress, c.progress) << c.what;
        EXPECT_EQ(model.rollUp().expSpan, c.span) << c.what;
        EXPECT_EQ(model.rollUp().nextLevel, c.nextLevel) << c.what;
    }
}

TEST_F(ResultModelTest, NothingRollsWithoutALevelToFill)
{
    struct Case {
        const char* what;
        ResultRollUp start;
    };
    // This standing doesn't come from rolling(), the only place here that sets hasExpBar, so it
    // has no bar to fill.
    ResultRollUp noBar;
    noBar.expGainLeft = 0;
    noBar.nextLevel = 0;
    const Case cases[] = {
        {"zero span", rolling(0, 0, 40, 50)},
        {"negative span", rolling(-300, 20, 40, 6)},
        {"no bar: no level row or no seat", noBar},
    };
    // A span of zero or less would count as full at every step and play the effect again and
    // again, so experience must not start at all. Progress and gain stay as they were: the 40 to
    // gain are neither used nor cleared.
    for (const Case& c : cases) {
        playerInfo.values[_PlayerInfo::kValueLevel] = 5;
        Model model;
        model.setRollUp(c.start);
        model.startRollUp();
        EXPECT_FALSE(model.rollUp().rollExp) << c.what;
        EXPECT_EQ(rollToEnd(model, kGameTypePvpRoom), 0) << c.what;
        EXPECT_EQ(model.rollUp().expProgress, c.start.expProgress) << c.what;
        EXPECT_EQ(model.rollUp().expGainLeft, c.start.expGainLeft) << c.what;
    }
    // A level 50 report reaches the same: the row of 50 is its own next row.
    Model model;
    ResultSeatReport top;
    top.reportLevel = 50;
    top.reportExp = 100000;
    top.reportExpGain = 500;
    model.loadReport(top, false);
    model.startRollUp();
    // The span is 100000 - 100000 = 0, so the gain of 500 plays no effect.
    EXPECT_EQ(rollToEnd(model, kGameTypePvpRoom), 0);
}

TEST_F(ResultModelTest, PointsStopAtTheirCap)
{
    struct Case {
        const char* what;
        int value;
        int gain;
        int capB;
        int end;
        int percent;
    };
    // 95 plus 10 would be 105 and is held at 100. A value of 130 with no gain is brought down to
    // 100 by its single refresh step. With a cap of 0 the value runs on to 105, and its percent is
    // 0 because there is no whole to divide by.
    const Case cases[] = {
        {"reaches the cap", 95, 10, 100, 100, 100},
        {"below the cap", 20, 10, 100, 30, 30},
        {"above the cap from the start", 130, 0, 100, 100, 100},
        {"a cap of 0 is no cap", 95, 10, 0, 105, 0},
    };
    for (const Case& c : cases) {
        // Caps are loaded for each case before the roll-up starts, replacing the 100 and 600 from
        // SetUp.
        useCaps(c.capB, 600);
        Model model;
        ResultRollUp start;
        start.pointsB = c.value;
        start.pointsBGainLeft = c.gain;
        model.setRollUp(start);
        model.startRollUp();
        int frames = 0;
        rollToEnd(model, kGameTypeUnionPvp, &frames);
        EXPECT_EQ(model.rollUp().pointsB, c.end) << c.what;
        EXPECT_EQ(model.rollUp().pointsBGainLeft, 0) << c.what;
        EXPECT_EQ(frames, 2 * std::max(c.gain, 1)) << c.what; // the steps run out after the cap
        EXPECT_EQ(Model::percent(model.rollUp().pointsB, Model::capB()), c.percent) << c.what;
    }
    // With no cap row the model answers 0 for both caps, the same value that means no cap above.
    useNoCaps();
    EXPECT_EQ(Model::capA(), 0);
    EXPECT_EQ(Model::capB(), 0);
}

TEST_F(ResultModelTest, TrainingMovesNothing)
{
    Model model;
    // The same bar fills after 20 frames in the co-op type, so the 100 frames below are more than
    // enough to show any movement.
    ResultRollUp start = rolling(600, 590, 20, 6);
    start.pointsAGainLeft = 5;
    model.setRollUp(start);
    model.startRollUp();
    for (int frame = 0; frame < 100; ++frame) {
        const RollUpStep step = model.update(kGameTypeTraining);
        EXPECT_FALSE(step.expChanged || step.pointsAChanged || step.levelUpEffect);
    }
    EXPECT_EQ(model.rollUp().expProgress, 590);
    EXPECT_EQ(model.rollUp().pointsAGainLeft, 5);
}

TEST_F(ResultModelTest, PercentNeverDividesByZeroNorLeavesZeroToHundred)
{
    // The fields are 64 bits wide because value * 100 doesn't fit into 32 bits for values near
    // INT_MAX.
    struct Case {
        int64_t value;
        int64_t whole;
        int percent;
    };
    // The result is rounded down: 599 of 600 is 99.8 and gives 99, so 100 appears only when the
    // bar is full. A whole of zero or less gives 0 whatever the value is, and values outside the
    // range are held at 0 or 100.
    const Case cases[] = {
        {300, 600, 50}, {599, 600, 99}, {1, 0, 0},   {0, 0, 0},
        {-100, 600, 0}, {700, 600, 100}, {5, -3, 0}, {INT_MAX, 1, 100},
        {INT_MAX - 1, INT_MAX, 99},
    };
    for (const Case& c : cases) EXPECT_EQ(Model::percent(c.value, c.whole), c.percent) << c.value << "/" << c.whole;
}

TEST_F(ResultModelTest, HostileReportValuesStayInRange)
{
    // The distance between these two rows is about twice INT_MAX, so a plain int subtraction would
    // overflow. Span and progress must both stop at INT_MAX instead.
    useLevels({{5, INT_MIN}, {6, INT_MAX}});
    Model model;
    ResultSeatReport report;
    report.reportLevel = 5;
    report.reportExp = INT_MAX;
    report.reportExpGain = 3;
    report.reportPointsB = INT_MAX;
    model.loadReport(report, false);
    EXPECT_EQ(model.rollUp().expSpan, INT_MAX);
    EXPECT_EQ(model.rollUp().expProgress, INT_MAX);
    ResultRollUp r = model.rollUp();
    r.pointsBGainLeft = 2;
    model.setRollUp(r);
    // The cap of 100 from SetUp would pull pointsB down and hide the case tested here: adding 2 to
    // INT_MAX without a cap must leave it at INT_MAX and not wrap to a negative number.
    useNoCaps();
    model.startRollUp();
    rollToEnd(model, kGameTypePvpRoom);
    EXPECT_EQ(model.rollUp().pointsB, INT_MAX);
}

TEST_F(ResultModelTest, RewardsKeepPairsWithAnItemAndACount)
{
    std::string items = "id,...\n";
    items += csvRow(101, {{24, "icon_item_101"}});
    items += csvRow(300, {{24, "icon_item_300"}});
    items += csvRow(205, {{24, "icon_item_205"}});
    writeWritableCsv("item.csv", items);
    ASSERT_EQ(tables().LoadItemDataTables(), 0);
    // Columns 1 to 10 hold five pairs of item id and count: 101 x 2, 0 x 5, 205 x 0, 300 x 1 and
    // 999 x 4. Item 205 has a row in item.csv, so only its count of 0 can drop it, while 999 has a
    // count but no row.
    writeWritableCsv("reward.csv", "id,pairs\n" + csvRow(7, {{1, "101"}, {2, "2"}, {3, "0"}, {4, "5"}, {5, "205"},
                                                            {6, "0"}, {7, "300"}, {8, "1"}, {9, "999"}, {10, "4"}}));
    ASSERT_EQ(tables().LoadAwardDataTables(), 0);

    const std::vector<ResultReward> rewards = Model::rewards(7);
    // Stops the test on a wrong size, since the lines below index both entries. The kept rewards
    // stay in the order of the row.
    ASSERT_EQ(rewards.size(), 2u); // 0 id, 0 count and an item without a row are left out
    EXPECT_EQ(rewards[0].itemId, 101);
    EXPECT_EQ(rewards[0].count, 2);
    EXPECT_EQ(rewards[0].iconImage, "icon_item_101");
    EXPECT_EQ(rewards[1].itemId, 300);
    EXPECT_EQ(rewards[1].count, 1);
    // An id without a row in reward.csv gives an empty list, and so does 0.
    EXPECT_TRUE(Model::rewards(8).empty());
    EXPECT_TRUE(Model::rewards(0).empty());
}

TEST_F(ResultModelTest, RewardListsByGameType)
{
    fillSeat(SeatFill(0, 1));
    fillSeat(SeatFill(2, 2));
    fillSeat(SeatFill(5, 3));
    struct Case {
        int type;
        int outcome;
        int lists;
    };
    // Co-op and union PvE give one list for each occupied seat among 0 to 3: seats 0 and 2 count,
    // seat 5 doesn't, so 2, and a lost co-op game keeps them. The PvE stage has its one list only
    // after a win.
    const Case cases[] = {
        {kGameTypePveStage, kBattleResultWon, 1}, {kGameTypePveStage, kBattleResultLost, 0},
        {kGameTypeTraining, kBattleResultNone, 0}, {kGameTypePvpRoom, kBattleResultNone, 0},
        {kGameTypeCoopPve, kBattleResultLost, 2},  {kGameTypeUnionPvp, kBattleResultNone, 0},
        {kGameTypeBossWar, kBattleResultWon, 0},   {kGameTypeUnionPve, kBattleResultNone, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Model::rewardListCount(c.type, c.outcome), c.lists) << "type " << c.type << " outcome " << c.outcome;
}

TEST_F(ResultModelTest, RowsOfThePveStageComeFromThePlayerRecordAndSeatZero)
{
    beLocalPlayer(9, "Ada");
    playerInfo.values[_PlayerInfo::kValueLevel] = 4;
    playerInfo.values[_PlayerInfo::kValueVipLevel] = 3;
    // The seat's name and level differ from those of the player record, so each expectation below
    // shows which of the two sources was read.
    fillSeat(SeatFill(0, 9).named("seat name").report(5, 0, 0).pointsA(0, 12));

    std::vector<ResultRow> won = Model::playerRows(kGameTypePveStage, kBattleResultWon);
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(won[0].name, "Ada");
    EXPECT_EQ(won[0].vipLevel, 3);
    // After a win the level 5 and the gain 12 come from the report in seat 0.
    EXPECT_EQ(won[0].numbers, (std::vector<int>{5, 12}));
    std::vector<ResultRow> lost = Model::playerRows(kGameTypePveStage, kBattleResultLost);
    ASSERT_EQ(lost.size(), 1u);
    // After a loss the seat's report is ignored: the level is the record's 4 and the gain is 0,
    // although seat 0 still holds 5 and 12.
    EXPECT_EQ(lost[0].numbers, (std::vector<int>{4, 0}));
    EXPECT_TRUE(Model::playerRows(kGameTypeTraining, kBattleResultNone).empty());
    EXPECT_TRUE(Model::playerRows(9, kBattleResultNone).empty());
}

TEST_F(ResultModelTest, RowsOfTheRoomTypesFollowTheSeats)
{
    // Seats 2 and 6 stay empty, which leaves a gap in each half of the room. The lost flags don't
    // follow the halves: seat 3 lost in a first half that otherwise won, seat 7 won in a second
    // half that otherwise lost.
    fillSeat(SeatFill(0, 1).named("a").vip(2).level(11).pointsA(0, 5).value3(7));
    fillSeat(SeatFill(1, 2).named("b").level(12).value3(8));
    fillSeat(SeatFill(3, 3).named("c").level(13).lost());
    fillSeat(SeatFill(4, 4).named("d").level(14).lost());
    fillSeat(SeatFill(5, 5).named("e").level(15).lost());
    fillSeat(SeatFill(7, 6).named("f").level(16));

    struct Expect {
        int seat;
        int index;
        ResultRowSide side;
    };
    // A wrong size leaves only this lambda, before rows are indexed, and the test goes on with the
    // next type. In PvP the index counts within seats 0 to 3 and within 4 to 7, independent of the
    // side: seat 3 is row 2 on the right, seat 7 is row 2 on the left.
    auto check = [](int type, const std::vector<Expect>& expected) {
        const std::vector<ResultRow> rows = Model::playerRows(type, kBattleResultNone);
        ASSERT_EQ(rows.size(), expected.size()) << "type " << type;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].seat, expected[i].seat) << "type " << type << " row " << i;
            EXPECT_EQ(rows[i].index, expected[i].index) << "type " << type << " row " << i;
            EXPECT_EQ(rows[i].side, expected[i].side) << "type " << type << " row " << i;
        }
    };
    using S = ResultRowSide;
    // Co-op, boss war and union PvE: seats 0 to 3, occupied ones, one column.
    for (int type : {kGameTypeCoopPve, kGameTypeBossWar, kGameTypeUnionPve})
        check(type, {{0, 0, S::Pve}, {1, 1, S::Pve}, {3, 2, S::Pve}});
    // PvP: each team counts its rows from 0; the lost flag picks the side.
    for (int type : {kGameTypePvpRoom, kGameTypeUnionPvp})
        check(type, {{0, 0, S::PvpLeft}, {1, 1, S::PvpLeft}, {3, 2, S::PvpRight},
                     {4, 0, S::PvpRight}, {5, 1, S::PvpRight}, {7, 2, S::PvpLeft}});

    const ResultRow coop = Model::playerRows(kGameTypeCoopPve, kBattleResultNone)[0];
    EXPECT_EQ(coop.name, "a");
    EXPECT_EQ(coop.vipLevel, 2);
    EXPECT_EQ(coop.numbers, (std::vector<int>{11, 5}));
    const ResultRow pvp = Model::playerRows(kGameTypePvpRoom, kBattleResultNone)[0];
    // PvP rows have three numbers: the level, then reportValue3, here 7, where co-op has the
    // pointsA gain of 5.
    EXPECT_EQ(pvp.numbers, (std::vector<int>{11, 7, 0}));
}

TEST_F(ResultModelTest, TrainingReportsOnlyABetterScore)
{
    struct Case {
        int score;
        int best;
        bool report;
        int shown;
    };
    // Only a strictly higher score is reported: 950 against a best of 950 sends nothing. The best
    // shown is the larger of the two, so a new record appears at once.
    const Case cases[] = {{800, 950, false, 950}, {1200, 950, true, 1200}, {950, 950, false, 950}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        const TrainingResult r = Model::training(c.score, c.best);
        EXPECT_EQ(r.reportBest, c.report) << c.score << " vs " << c.best;
        EXPECT_EQ(r.bestShown, c.shown) << c.score << " vs " << c.best;
        EXPECT_EQ(r.score, c.score);
    }
}

TEST_F(ResultModelTest, ALevelRiseUnlocksWhatLiesAboveTheStartUpToTheNewLevel)
{
    // Writes one hero for each level, with ids from 1 and the level in column 4. An empty list
    // leaves just the header, so heroes of the case before don't stay in the file.
    auto useHeroes = [this](std::initializer_list<int> levels) {
        std::string csv = "id,name,res,type,level\n";
        int id = 1;
        for (int level : levels) csv += csvRow(id++, {{1, "h"}, {2, "h"}, {4, std::to_string(level)}});
        writeWritableCsv("hero.csv", csv);
        ASSERT_EQ(tables().LoadHeroFile(), 0);
    };
    // (kind, level) of product.csv rows.
    auto useProducts = [this](std::initializer_list<std::pair<int, int>> rows) {
        std::string csv = "id,name,kind,goods,4,5,price,hidden,level\n";
        int id = 1;
        for (const auto& [kind, level] : rows)
            csv += csvRow(id++, {{1, "p"}, {2, std::to_string(kind)}, {8, std::to_string(level)}});
        writeWritableCsv("product.csv", csv);
        ASSERT_EQ(tables().LoadShopDataTables(), 0);
    };
    // The kNewContent values are bit numbers, not masks, so they are shifted before they are
    // combined or compared.
    const uint32_t heroHouse = 1u << kNewContentHeroHouse;
    const uint32_t shop = 1u << kNewContentShop;
    const uint32_t skillShop = 1u << kNewContentSkillShop;

    struct Case {
        const char* what;
        // An initializer_list doesn't own its elements. They live as long as cases because the
        // array is initialised directly with braces; putting the cases into a vector would copy
        // the lists and leave them pointing at elements that are gone.
        std::initializer_list<int> heroes;
        std::initializer_list<std::pair<int, int>> products;
        int from;
        int to;
        uint32_t bits;
    };
    // The start level is excluded and the new level included: from 4 to 6, content at 5 and 6
    // unlocks, content at 4 and 7 doesn't. Product kinds 1 and 4 belong to the shop and kind 2 to
    // the skill shop. With equal levels the range is empty and no bit is set.
    const Case cases[] = {
        {"hero at 5", {4, 5, 7}, {}, 4, 6, heroHouse},
        {"hero at 6", {6}, {}, 4, 6, heroHouse},
        {"heroes at 4 and 7 only", {4, 7}, {{1, 4}, {2, 7}}, 4, 6, 0},
        {"hero at 5 and skill shop at 6", {5}, {{2, 6}}, 4, 6, heroHouse | skillShop},
        {"shop kinds 1 and 4", {}, {{3, 5}, {4, 5}}, 4, 6, shop},
        {"kind 3 is neither shop", {}, {{3, 5}}, 4, 6, 0},
        {"every building", {5}, {{1, 6}, {2, 5}}, 4, 6, heroHouse | shop | skillShop},
        {"no level change", {5}, {{1, 5}, {2, 5}}, 5, 5, 0},
    };
    for (const Case& c : cases) {
        useHeroes(c.heroes);
        useProducts(c.products);
        EXPECT_EQ(Model::unlockBits(c.from, c.to), c.bits) << c.what;
    }
}

} // namespace
