// The battle result screen's logic without its nodes: where the return leads for each game type,
// which seat or record the panel reads, the start values and the roll-up of the experience bar
// and the two points bars, the reward lists, the player rows, the training score and the content
// a level rise unlocks. BattleResultLayer builds nodes from it and hands it its frames; tests
// drive it without drawing. It reads the game state (GameType aside, which callers pass in),
// the room record and the tables; of the globals it writes none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct _RoomSeatInfo;

// A seat's room values and battle report under the names the result screen gives them. The
// second points gain has no source in any received message: it stays 0.
struct ResultSeatReport {
    int32_t reportLevel = 0;
    int32_t reportExp = 0;
    int32_t reportExpGain = 0;
    int32_t reportPointsA = 0;
    int32_t reportPointsAGain = 0;
    int32_t reportPointsB = 0;
    int32_t reportPointsBGain = 0;
    int32_t reportLost = 0;
    int32_t reportValue3 = 0;
    int32_t vipLevel = 0;
    int32_t playerLevel = 0;

    static ResultSeatReport of(const _RoomSeatInfo& seat);
};

// The local player's standing and its roll-up: the bars fill by one unit a step, every second
// frame, until each gain is used up. Field names follow the screen's design.
struct ResultRollUp {
    bool rollExp = false;     // the experience roll-up runs
    bool rollPointsB = false; // the left points bar's
    bool rollPointsA = false; // the right points bar's
    bool hasExpBar = false;   // the level.csv row of nextLevel exists: the bar and its text are shown
    int32_t expSpan = 0;      // experience from the shown level's start to nextLevel's
    int32_t expProgress = 0;  // experience gathered inside the shown level
    int32_t expGainLeft = 0;
    int32_t pointsAGainLeft = 0;
    int32_t pointsBGainLeft = 0;
    int32_t pointsA = 0;
    int32_t pointsB = 0;
    int32_t nextLevel = 0;    // the level the bar fills towards; never above kTopLevel
    int32_t frameCounter = 0;
};

// What one frame of the roll-up changed, for the screen to show.
struct RollUpStep {
    bool expChanged = false;     // refresh the experience bar and text
    bool pointsBChanged = false;
    bool pointsAChanged = false;
    bool levelUpEffect = false;  // the bar filled: play the level-up effect
};

// One reward of a reward.csv row: the item, its count and its icon picture (without ".png").
struct ResultReward {
    int itemId = 0;
    int count = 0;
    std::string iconImage;
};

// Where a player row stands: the single column of the PvE panels, or a side of the PvP panel.
enum class ResultRowSide { Pve, PvpLeft, PvpRight };

// One player row: a VIP badge, the name and two (PvE) or three (PvP) numbers.
struct ResultRow {
    int seat = -1;       // the seat shown; -1 for the stage's own row, read from the player record
    int index = 0;       // the row's place in its walk, from the top
    ResultRowSide side = ResultRowSide::Pve;
    int vipLevel = 0;
    std::string name;
    std::vector<int> numbers;
};

// The training panel: the score, the best shown, and whether the score is sent as the new best.
struct TrainingResult {
    int score = 0;
    int bestShown = 0;
    bool reportBest = false;
};

class BattleResultModel {
public:
    // The experience bar fills towards this level at most.
    static constexpr int kTopLevel = 50;

    // --- by game type ---
    static bool hasPanel(int gameType);       // the seven game types
    static bool isPvpPanel(int gameType);     // PvP room and union PvP
    static bool hasPlayerRows(int gameType);  // every panel but training
    // The screen the return leads to: the PvP room after a PvP room battle, the stage choice
    // after any other.
    static int returnTarget(int gameType);
    // The online types played from a lobby leave their room on the way back.
    static bool sendsExitRoom(int gameType);
    // Only the PvP room goes back by itself, after the result has been up for a while.
    static bool returnsByItself(int gameType);
    // The local player's seat among the seats the type's panel reads (0 to 7 for the PvP types,
    // 0 to 3 for co-op PvE, boss war and union PvE); -1 when not seated there or for other
    // types. A player id of 0 is nobody's: empty seats never match it.
    static int localSeat(int gameType);

    // How many reward lists the panel shows, each of the same row: one for a won stage, one per
    // occupied seat 0 to 3 in co-op PvE and union PvE, none otherwise.
    static int rewardListCount(int gameType, int outcome);
    // The rewards of a reward.csv row in column order: pairs with an item id above 0, a count
    // other than 0 and an item.csv row. Empty without the row.
    static std::vector<ResultReward> rewards(int rewardId);
    // The player rows of the type's panel, in the order they are built.
    static std::vector<ResultRow> playerRows(int gameType, int outcome);
    // A score above the stored best is sent and shown as the best.
    static TrainingResult training(int score, int storedBest);
    // The "new" badge bits that a level rise from startLevel to newLevel earns: the hero house
    // when a hero, the shop when a shop or special product, the skill shop when a skill-shop
    // product becomes available at a level L with startLevel < L <= newLevel.
    static uint32_t unlockBits(int startLevel, int newLevel);

    // A bar's fill: value x 100 / whole in integer arithmetic, within 0 to 100; 0 for a whole
    // of 0 or less (a level row equal to the next one, a cap column of 0 or no cap row).
    static int percent(int64_t value, int64_t whole);
    // The caps of the right (A) and left (B) points bars from pvp_exp.csv row 1; 0 without it.
    static int capA();
    static int capB();

    // --- the standing and its roll-up ---
    // The standing from a seat's report. The PvE stage shows no negative progress or span.
    void loadReport(const ResultSeatReport& report, bool pveStage);
    // A lost PvE stage: the player record's level, experience and points, with nothing gained.
    void loadPlayerRecord();
    // The panel's last step: the points roll-ups start, and the experience roll-up when there is
    // a level to fill (a level.csv row to fill towards and a span above 0).
    void startRollUp();
    // One frame of the screen: every second frame each running roll-up moves by one unit
    // (nothing moves in training).
    RollUpStep update(int gameType);

    const ResultRollUp& rollUp() const { return _rollUp; }
    void setRollUp(const ResultRollUp& rollUp) { _rollUp = rollUp; }

private:
    ResultRollUp _rollUp;
};
