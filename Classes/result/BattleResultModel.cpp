/*
 * Works out what the result screen shows and where it leads, from the room record, the player
 * record and the tables. The static methods keep nothing between calls. The standing lives in
 * _rollUp: loadReport or loadPlayerRecord replaces it with the roll flags off, startRollUp turns
 * them on, and update then moves each running bar by one unit on every second call. Loading
 * therefore has to come before starting.
 */
#include "result/BattleResultModel.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "tables/BattleRoomInfo.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

namespace {

// pvp_exp.csv row 1 holds the caps; columns 4 (left bar) and 5 (right bar) after the id's.
constexpr int kCapRowId = 1;
constexpr int kCapBColumn = 4;
constexpr int kCapAColumn = 5;
constexpr int kSeatsOfPveSide = 4;

// Report values come from the server and level values from a downloaded table: differences
// are taken in 64 bits and kept inside int32, so no value overflows.
int32_t toInt32(int64_t value)
{
    // A difference of 2147483648 becomes 2147483647 instead of wrapping to a negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void addOne(int32_t& value)
{
    // Stops at the int32 maximum, because a signed overflow is undefined.
    if (value < std::numeric_limits<int32_t>::max()) ++value;
}

const _game_level* levelRow(int level)
{
    return TablesManager::getInstance()->GetGameLevel(level);
}

int capColumn(int column)
{
    const _experience_data_info* row = TablesManager::getInstance()->GetExperienceDataInfo(kCapRowId);
    // The 0 for a missing row has a meaning for both readers: rollPoints takes it as no cap, and
    // percent gives an empty bar for it.
    return row ? row->values[column] : 0;
}

// One step of a points bar: one point moves from the gain to the value, which stops at the
// cap. A cap of 0 (a broken or missing cap row) is no cap: the value is shown as it is.
void rollPoints(bool& rolling, int32_t& gainLeft, int32_t& value, int cap)
{
    // With value 99, gain 3 and cap 100 the value reaches 100 on the first step; two more steps
    // use up the gain while the cap holds it at 100. A gain of 0 or less adds nothing and ends the
    // roll after this one step.
    if (gainLeft >= 1) {
        --gainLeft;
        addOne(value);
    }
    if (cap > 0 && value > cap) value = cap;
    if (gainLeft <= 0) rolling = false;
}

bool isOccupied(const _RoomSeatInfo& seat)
{
    return seat.playerId != 0;
}

ResultRow seatRow(int seat, int index, ResultRowSide side)
{
    const _RoomSeatInfo& s = battleRoomInfo.seats[seat];
    const ResultSeatReport report = ResultSeatReport::of(s);
    ResultRow row;
    row.seat = seat;
    row.index = index;
    row.side = side;
    row.vipLevel = report.vipLevel;
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // not read past its end.
    row.name = std::string(s.name, strnlen(s.name, sizeof s.name));
    if (side == ResultRowSide::Pve)
        row.numbers = {report.playerLevel, report.reportPointsAGain};
    else
        row.numbers = {report.playerLevel, report.reportValue3, report.reportPointsBGain};
    return row;
}

// A level becomes available when the rise passes it.
bool unlockedBy(int level, int startLevel, int newLevel)
{
    // The start level itself does not count: a rise from 5 to 7 unlocks levels 6 and 7. Equal or
    // falling levels unlock nothing.
    return startLevel < level && level <= newLevel;
}

} // namespace

// Ties the numbered seat fields to their meaning on this screen. The rows read a seat's numbers
// through it, so a changed mapping belongs here and not in its callers.
ResultSeatReport ResultSeatReport::of(const _RoomSeatInfo& seat)
{
    ResultSeatReport r;
    r.reportLevel = seat.reportValue13;
    r.reportExp = seat.reportValue12;
    r.reportExpGain = seat.reportValue7;
    r.reportPointsA = seat.reportValue14;
    r.reportPointsAGain = seat.reportValue6;
    r.reportPointsB = seat.reportValue15;
    r.reportPointsBGain = seat.lossValue; // no message fills it
    r.reportLost = seat.lostFlag;
    r.reportValue3 = seat.reportValue3;
    r.vipLevel = seat.seatValue20;
    r.playerLevel = seat.seatValue21;
    return r;
}

bool BattleResultModel::hasPanel(int gameType)
{
    // A range test: it relies on the stage having the lowest and union PvE the highest number of
    // the panel types, with no other type between them.
    return gameType >= kGameTypePveStage && gameType <= kGameTypeUnionPve;
}

bool BattleResultModel::isPvpPanel(int gameType)
{
    return gameType == kGameTypePvpRoom || gameType == kGameTypeUnionPvp;
}

bool BattleResultModel::hasPlayerRows(int gameType)
{
    return hasPanel(gameType) && gameType != kGameTypeTraining;
}

int BattleResultModel::returnTarget(int gameType)
{
    return gameType == kGameTypePvpRoom ? kScreenPvpRoom : kScreenStageChoice;
}

bool BattleResultModel::sendsExitRoom(int gameType)
{
    // Also a range over the type numbers. localSeat uses it as well, so a change here alters which
    // types look for a seat, not just which ones send the exit message.
    return gameType >= kGameTypeCoopPve && gameType <= kGameTypeUnionPve;
}

bool BattleResultModel::returnsByItself(int gameType)
{
    return gameType == kGameTypePvpRoom;
}

int BattleResultModel::localSeat(int gameType)
{
    // Stays -1 for the stage, training and unknown types, so the loop below never runs for them.
    int last = -1;
    // Asked before the exit-room range, so that a PvP type lying inside that range still searches
    // both teams' seats.
    if (isPvpPanel(gameType))
        last = _BattleRoomInfo::kSeatCount - 1;
    else if (sendsExitRoom(gameType))
        last = kSeatsOfPveSide - 1;
    if (playerInfo.playerId == 0) return -1;
    for (int seat = 0; seat <= last; ++seat)
        if (battleRoomInfo.seats[seat].playerId == playerInfo.playerId) return seat;
    return -1;
}

int BattleResultModel::rewardListCount(int gameType, int outcome)
{
    // Just a lost outcome removes the list; an undecided one (0) counts like a win here, as it
    // does in playerRows.
    if (gameType == kGameTypePveStage) return outcome == kBattleResultLost ? 0 : 1;
    if (gameType != kGameTypeCoopPve && gameType != kGameTypeUnionPve) return 0;
    int lists = 0;
    for (int seat = 0; seat < kSeatsOfPveSide; ++seat)
        if (isOccupied(battleRoomInfo.seats[seat])) ++lists;
    return lists;
}

std::vector<ResultReward> BattleResultModel::rewards(int rewardId)
{
    std::vector<ResultReward> list;
    TablesManager* tables = TablesManager::getInstance();
    const _award_data_info* row = rewardId != 0 ? tables->GetAwardDataInfo(rewardId) : nullptr;
    if (!row) return list;
    for (const _reward_pair& pair : row->pairs) {
        // Unused pairs are skipped one by one rather than ending the walk, so a gap in the columns
        // does not hide later rewards.
        if (pair.itemId <= 0 || pair.count == 0) continue;
        const _item_data_Info* item = tables->GetItemDataInfo(pair.itemId);
        if (!item) continue;
        list.push_back({pair.itemId, pair.count, item->iconImage});
    }
    return list;
}

std::vector<ResultRow> BattleResultModel::playerRows(int gameType, int outcome)
{
    std::vector<ResultRow> rows;
    if (!hasPlayerRows(gameType)) return rows;
    if (gameType == kGameTypePveStage) {
        ResultRow row;
        row.vipLevel = playerInfo.values[_PlayerInfo::kValueVipLevel];
        row.name = playerInfo.getName();
        if (outcome == kBattleResultLost) {
            row.numbers = {playerInfo.values[_PlayerInfo::kValueLevel], 0};
        } else {
            // Unless the stage was lost, the numbers come from the report in seat 0; a lost stage
            // shows the player record's level and a gain of 0.
            const ResultSeatReport seat0 = ResultSeatReport::of(battleRoomInfo.seats[0]);
            row.numbers = {seat0.reportLevel, seat0.reportPointsAGain};
        }
        rows.push_back(row);
        return rows;
    }
    if (!isPvpPanel(gameType)) {
        int index = 0;
        // The index advances for occupied seats only, so the rows close up: players in seats 0 and
        // 2 get rows 0 and 1.
        for (int seat = 0; seat < kSeatsOfPveSide; ++seat)
            if (isOccupied(battleRoomInfo.seats[seat])) rows.push_back(seatRow(seat, index++, ResultRowSide::Pve));
        return rows;
    }
    // Each team's walk counts its rows from the top again; the report's lost flag picks the side.
    for (int first : {0, kSeatsOfPveSide}) {
        int index = 0;
        for (int seat = first; seat < first + kSeatsOfPveSide; ++seat) {
            const _RoomSeatInfo& s = battleRoomInfo.seats[seat];
            if (!isOccupied(s)) continue;
            rows.push_back(seatRow(seat, index++, s.lostFlag == 0 ? ResultRowSide::PvpLeft : ResultRowSide::PvpRight));
        }
    }
    return rows;
}

TrainingResult BattleResultModel::training(int score, int storedBest)
{
    TrainingResult r;
    r.score = score;
    // Equal is not better: a score of 500 against a stored 500 is not reported.
    r.reportBest = storedBest < score;
    r.bestShown = r.reportBest ? score : storedBest;
    return r;
}

uint32_t BattleResultModel::unlockBits(int startLevel, int newLevel)
{
    TablesManager* tables = TablesManager::getInstance();
    uint32_t bits = 0;
    // The index walk ends at the first null entry. One matching hero settles the bit, so the loop
    // stops early; the product walk below goes on, because it looks for two separate bits.
    for (int i = 0; const _heroInfo* hero = tables->GetHeroInfoByIndex(i); ++i) {
        if (unlockedBy(hero->unlockValue1, startLevel, newLevel)) {
            bits |= 1u << kNewContentHeroHouse;
            break;
        }
    }
    bool shop = false;
    bool skillShop = false;
    for (int i = 0; const _shop_data_Info* product = tables->GetShopDataInfoByIndex(i); ++i) {
        if (!unlockedBy(product->requiredLevel, startLevel, newLevel)) continue;
        if (product->category == 1 || product->category == 4) shop = true;
        if (product->category == 2) skillShop = true;
    }
    if (shop) bits |= 1u << kNewContentShop;
    if (skillShop) bits |= 1u << kNewContentSkillShop;
    return bits;
}

int BattleResultModel::percent(int64_t value, int64_t whole)
{
    if (whole <= 0) return 0;
    // Rounds down and holds the result to the bar's range: 45 of 120 gives 37, 150 of 120 gives
    // 100, and a negative value gives 0.
    return static_cast<int>(std::clamp<int64_t>(value * 100 / whole, 0, 100));
}

int BattleResultModel::capA()
{
    return capColumn(kCapAColumn);
}

int BattleResultModel::capB()
{
    return capColumn(kCapBColumn);
}

void BattleResultModel::loadReport(const ResultSeatReport& report, bool pveStage)
{
    ResultRollUp r;
    // Level 48 fills towards 49, and 49 and above towards 50. Testing before adding also keeps a
    // huge reported level from overflowing.
    r.nextLevel = report.reportLevel > kTopLevel - 2 ? kTopLevel : report.reportLevel + 1;
    r.pointsAGainLeft = report.reportPointsAGain;
    r.pointsBGainLeft = report.reportPointsBGain;
    r.pointsA = report.reportPointsA;
    r.pointsB = report.reportPointsB;
    // Level 0 has no row to start from: the base experience is then 0, the span is all of level
    // 1's experience and the progress starts at 0.
    const _game_level* base = report.reportLevel != 0 ? levelRow(report.reportLevel) : nullptr;
    if (const _game_level* target = levelRow(r.nextLevel)) {
        const int64_t baseExperience = base ? base->experience : 0;
        r.hasExpBar = true;
        r.expSpan = toInt32(int64_t(target->experience) - baseExperience);
        // Table experience is a running total, and the bar shows the part inside the level: with
        // rows at 1000 and 1300, a total of 1090 gives progress 90 of 300.
        r.expProgress = base ? toInt32(int64_t(report.reportExp) - baseExperience) : 0;
        r.expGainLeft = report.reportExpGain;
        if (pveStage) {
            r.expProgress = std::max(r.expProgress, 0);
            r.expSpan = std::max(r.expSpan, 0);
        }
    }
    _rollUp = r;
}

void BattleResultModel::loadPlayerRecord()
{
    ResultSeatReport record;
    record.reportLevel = playerInfo.values[_PlayerInfo::kValueLevel];
    record.reportExp = playerInfo.values[_PlayerInfo::kValueExperience];
    record.reportPointsA = playerInfo.values[_PlayerInfo::kValuePointsA];
    record.reportPointsB = playerInfo.values[_PlayerInfo::kValuePointsB];
    // The gains keep their default of 0, and true applies the stage's floor of 0 to progress and
    // span.
    loadReport(record, true);
}

void BattleResultModel::startRollUp()
{
    // Without a level to fill the bar would count as full on every step and play the
    // level-up effect for a player who did not level.
    _rollUp.rollExp = _rollUp.hasExpBar && _rollUp.expSpan > 0;
    // Set even when there is no gain: the first step then applies the cap, has the bar shown once
    // and clears the flag.
    _rollUp.rollPointsB = true;
    _rollUp.rollPointsA = true;
}

RollUpStep BattleResultModel::update(int gameType)
{
    RollUpStep step;
    ResultRollUp& r = _rollUp;
    // The first call only counts and the second one moves, so a gain of 30 takes 60 frames.
    if (++r.frameCounter < 2) return step;
    r.frameCounter = 0;
    if (gameType == kGameTypeTraining) return step;

    if (r.rollExp) {
        if (r.expGainLeft > 0) {
            --r.expGainLeft;
            addOne(r.expProgress);
        }
        if (r.expSpan > 0 && r.expProgress >= r.expSpan) {
            r.expProgress = 0;
            // Judged by the level in the player record, not by nextLevel, so the bar can empty and
            // refill without the effect.
            step.levelUpEffect = playerInfo.values[_PlayerInfo::kValueLevel] < maxLevelValue;
            if (r.nextLevel < kTopLevel) {
                // The next span starts where the filled one ended: nextLevel 10 with rows 10 and
                // 11 at 1000 and 1300 gives a span of 300 towards level 11. If either row is
                // missing the old span stays, and at kTopLevel the bar refills over the same span.
                const _game_level* from = levelRow(r.nextLevel);
                const _game_level* to = levelRow(r.nextLevel + 1);
                ++r.nextLevel;
                if (from && to) r.expSpan = toInt32(int64_t(to->experience) - from->experience);
            }
        }
        // Checked after the fill test, so the unit that uses up the gain can still complete a
        // level.
        if (r.expGainLeft <= 0) r.rollExp = false;
        step.expChanged = true;
    }
    if (r.rollPointsB) {
        rollPoints(r.rollPointsB, r.pointsBGainLeft, r.pointsB, capB());
        step.pointsBChanged = true;
    }
    if (r.rollPointsA) {
        rollPoints(r.rollPointsA, r.pointsAGainLeft, r.pointsA, capA());
        step.pointsAChanged = true;
    }
    return step;
}
