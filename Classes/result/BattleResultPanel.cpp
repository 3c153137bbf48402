// The result screen's panel: its frame per game type, the player rows, the local player's bars
// and texts, the reward lists and the training score. Positions are offsets from the window
// centre in unscaled points: the input layer scales the whole screen by uiScale.
#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "common/StringHelpers.h"
#include "effects/EffectSprite.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "result/BattleResultLayer.h"
#include "result/BattleRewardSource.h"
#include "shell/ButtonSprite.h"
#include "shell/NumberSprite.h"
#include "shell/ScreenLookup.h"
#include "tables/BattleRoomInfo.h"

// Builds the result panel for the current GameType in one pass. buildPanel draws the frame, adds
// player rows where the model wants them, then ends in the training score or in the bars and
// rewards. BattleResultModel makes the decisions and holds the roll-up numbers; the code here
// turns them into nodes. A load call on the model has to come before buildStandingBars, which
// reads what was loaded, and startRollUp comes last. The show methods read the model afresh at
// each call, so they can be called again for a redraw.
USING_NS_CC;

namespace {

const char* const kExpBarImage = "comm/pvp_end/pvp_end_exp.png";
const char* const kPointsBarImage = "comm/pvp_end/pvp_end_honor.png";
const char* const kTrainingDigits = "comm/lilian_number";
const char* const kVipBadgePrefix = "SandUI/sandbox_hero_vip";

constexpr int kBarZ = 10;
constexpr int kRewardIconZ = 10;
constexpr int kRewardCountZ = 15;
constexpr int kTrainingDigitsZ = 3;
constexpr int kBadgeZ = 1;
constexpr int kRowTextZ = 10;
constexpr int kLevelUpEffectZ = 20;

const Color4B kBarTextColour(142, 86, 49, 255);
const Color4B kRowTextColour(246, 235, 189, 255);
constexpr float kBarTextSize = 17;
constexpr float kRowTextSize = 18;
constexpr float kRewardCountSize = 20;
constexpr float kRewardIconScale = 0.65f;
constexpr float kBadgeScale = 0.7f;
constexpr float kRowStep = 40;
constexpr float kRewardStepX = 60;
constexpr float kRewardListStep = 40;
constexpr float kRewardIconY = 102;
constexpr float kRewardCountX = 20; // beside its icon's bottom-right
constexpr float kRewardCountY = 95;

struct PanelArt {
    const char* background;
    const char* returnButton;
};
const PanelArt kPveArt{"comm/pve_end/pve_end.png", "comm/pve_end/pve_end_return.png"};
const PanelArt kPvpArt{"comm/pvp_end/pvp_end.png", "comm/pve_end/pve_end_return.png"};
const PanelArt kTrainingArt{"comm/lilian/experience.png", "comm/lilian/experience_out.png"};

// Offsets name the middle of a bar or text, since both are anchored at their centre.
struct PanelLayout {
    Vec2 returnButton;
    Vec2 expBar;
    Vec2 expText;
    Vec2 pointsABar; // right
    Vec2 pointsAText;
    Vec2 pointsBBar; // left
    Vec2 pointsBText;
};
const PanelLayout kPveLayout{{0, -191}, {-19, -150}, {248, -150}, {145, -100}, {265, -100}, {-171, -100}, {-48, -100}};
const PanelLayout kPvpLayout{{0, -180}, {-19, -139}, {246, -139}, {142, -87}, {265, -87}, {-170, -87}, {-48, -87}};
const Vec2 kBossWarExpText(246, -150);
const Vec2 kTrainingReturn(0, -114);

// Row n sits kRowStep * n below firstY: the third PvP row (index 2) is at 83 - 80 = 3. The size of
// numberX is also the limit on the numbers addRow prints.
struct RowLayout {
    float firstY;
    float badgeX;
    float nameX;
    float numberX[3];
};
const RowLayout kPveRows{102, -263, -168, {-70, 240, 0}};
const RowLayout kPvpLeftRows{83, -284, -208, {-136, -80, -31}};
const RowLayout kPvpRightRows{83, 27, 100, {174, 230, 280}};
constexpr float kPvpRightBadgeXOfSecondTeam = 30;
constexpr int kFirstSeatOfSecondTeam = 4;

struct DigitsPlace {
    float x;
    float y;
};
constexpr DigitsPlace kScoreDigits{0, 17};
constexpr DigitsPlace kBestDigits{76, -58};
constexpr float kBestDigitsScale = 0.3f;

// A side without a case of its own gets the PvE columns. The reference stays valid because the
// layouts live as long as the program.
const RowLayout& rowLayout(ResultRowSide side)
{
    switch (side) {
    case ResultRowSide::PvpLeft: return kPvpLeftRows;
    case ResultRowSide::PvpRight: return kPvpRightRows;
    default: return kPveRows;
    }
}

// The label is autoreleased, so the caller has to add it to a parent before the current frame
// ends.
Label* makeText(const std::string& text, float size, const Color4B& colour)
{
    Label* label = Label::createWithSystemFont(text, "", size);
    label->setTextColor(colour);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    return label;
}

// Values are printed as they are, without clamping: 130 of 100 reads "130/100".
std::string fraction(int value, int whole)
{
    return intToString(value) + "/" + intToString(whole);
}

} // namespace

void BattleResultLayer::buildPanel()
{
    // A game type without a panel stops here: no frame, no return button and no roll-up.
    if (!BattleResultModel::hasPanel(GameType)) return;
    buildFrame();
    if (BattleResultModel::hasPlayerRows(GameType)) buildPlayerRows();
    if (GameType == kGameTypeTraining) {
        buildTrainingScore();
    } else if (GameType == kGameTypePveStage && battleResultCode == kBattleResultLost) {
        buildPlayerStandingBars(); // a lost stage gains nothing and nothing rolls
        return;
    } else {
        buildStanding();
        buildRewards();
    }
    // Training and an unseated player get here too, with no bars built, so code that redraws
    // during the roll-up must accept null bars and labels, as the show methods do.
    _model.startRollUp();
}

void BattleResultLayer::buildFrame()
{
    const bool training = GameType == kGameTypeTraining;
    const bool pvp = BattleResultModel::isPvpPanel(GameType);
    // Training is tested first, here and for the offset below, so it wins whatever isPvpPanel says
    // about that type.
    const PanelArt& art = training ? kTrainingArt : pvp ? kPvpArt : kPveArt;
    const Vec2 returnOffset = training ? kTrainingReturn : pvp ? kPvpLayout.returnButton : kPveLayout.returnButton;
    ButtonSprite* back = addWindowFrame(art.background, art.returnButton, returnOffset);
    if (!back) {
        // Without it only the PvP room's own return leaves the screen; the bundle is broken.
        log("BattleResultLayer: the return button \"%s\" cannot be loaded", art.returnButton);
        return;
    }
    _pad.add(back);
}

void BattleResultLayer::buildStanding()
{
    // A PvE stage reads the report at seat 0; the other types look up the local player's seat, and
    // a negative answer must be caught before it is used as an index.
    const int seat = GameType == kGameTypePveStage ? 0 : BattleResultModel::localSeat(GameType);
    if (seat < 0) return; // not seated: no bars and no texts
    _model.loadReport(ResultSeatReport::of(battleRoomInfo.seats[seat]), GameType == kGameTypePveStage);
    buildStandingBars();
}

// Takes the figures from the player's own record instead of a seat's battle report, then shares
// the drawing with buildStanding.
void BattleResultLayer::buildPlayerStandingBars()
{
    _model.loadPlayerRecord();
    buildStandingBars();
}

// Needs loadReport or loadPlayerRecord to have run: hasExpBar and the first values shown come from
// there.
void BattleResultLayer::buildStandingBars()
{
    const PanelLayout& layout = BattleResultModel::isPvpPanel(GameType) ? kPvpLayout : kPveLayout;
    const ResultRollUp& r = _model.rollUp();
    if (r.hasExpBar) {
        _expBar = addBar(kExpBarImage, layout.expBar);
        _expLabel = addBarText(GameType == kGameTypeBossWar ? kBossWarExpText : layout.expText);
        // The labels are created empty, so each group is shown once right after it is built.
        showExp();
    }
    _pointsABar = addBar(kPointsBarImage, layout.pointsABar);
    _pointsALabel = addBarText(layout.pointsAText);
    showPointsA();
    _pointsBBar = addBar(kPointsBarImage, layout.pointsBBar);
    _pointsBLabel = addBarText(layout.pointsBText);
    showPointsB();
}

// Returns null when the image cannot be loaded. The caller stores that null, and the show methods
// test for it.
ProgressTimer* BattleResultLayer::addBar(const char* image, const Vec2& offset)
{
    Sprite* picture = Sprite::create(image);
    if (!picture) return nullptr; // the text is still shown
    ProgressTimer* bar = ProgressTimer::create(picture);
    bar->setType(ProgressTimer::Type::BAR);
    // Only the width follows the percentage; the height stays full.
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setMidpoint(Vec2(0, 0)); // fills from the left
    bar->setPosition(at(offset.x, offset.y));
    addChild(bar, kBarZ);
    return bar;
}

Label* BattleResultLayer::addBarText(const Vec2& offset)
{
    Label* text = makeText("", kBarTextSize, kBarTextColour);
    text->setPosition(at(offset.x, offset.y));
    addChild(text, kBarZ);
    return text;
}

// Bar and text are fed the same pair, so they cannot disagree: progress 30 in a span of 120 reads
// "30/120".
void BattleResultLayer::showExp()
{
    const ResultRollUp& r = _model.rollUp();
    if (_expBar) _expBar->setPercentage(BattleResultModel::percent(r.expProgress, r.expSpan));
    if (_expLabel) _expLabel->setString(fraction(r.expProgress, r.expSpan));
}

void BattleResultLayer::showPointsA()
{
    // The cap is asked for at each call rather than stored, so a redraw uses the current one for
    // both bar and text.
    const int cap = BattleResultModel::capA();
    // Bar and label are tested separately, because a missing bar image still leaves a label to
    // update.
    if (_pointsABar) _pointsABar->setPercentage(BattleResultModel::percent(_model.rollUp().pointsA, cap));
    if (_pointsALabel) _pointsALabel->setString(fraction(_model.rollUp().pointsA, cap));
}

void BattleResultLayer::showPointsB()
{
    const int cap = BattleResultModel::capB();
    if (_pointsBBar) _pointsBBar->setPercentage(BattleResultModel::percent(_model.rollUp().pointsB, cap));
    if (_pointsBLabel) _pointsBLabel->setString(fraction(_model.rollUp().pointsB, cap));
}

void BattleResultLayer::playLevelUpEffect()
{
    EffectSprite* effect = EffectSprite::create(1, kLevelUpEffectId, 0, 1);
    if (!effect) return;
    effect->setPosition(at(0, 0));
    addChild(effect, kLevelUpEffectZ);
    // Has to follow addChild: from here on the layer's reference is what keeps the effect alive.
    effect->releaseCreatorReference(); // nothing keeps it: it removes itself
}

void BattleResultLayer::buildRewards()
{
    const int lists = BattleResultModel::rewardListCount(GameType, battleResultCode);
    // Zero lists for this game type and result means no rewards, and the battle layer is not even
    // looked up.
    if (lists == 0) return;
    const auto* battle = findOnScreen<const BattleRewardSource>(kScreenBattle);
    if (!battle) return;
    const std::vector<ResultReward> rewards = BattleResultModel::rewards(battle->getRewardId());
    // Each pass lays out the same rewards again, 40 points lower, so a count of 2 shows two equal
    // lines.
    for (int k = 0; k < lists; ++k) {
        int n = 0; // a reward whose icon cannot be loaded leaves no gap
        for (const ResultReward& reward : rewards) {
            Sprite* icon = Sprite::create(resolveIconPath(reward.iconImage + ".png"));
            if (!icon) continue;
            icon->setScale(kRewardIconScale);
            // The third icon (n = 2) of the second list (k = 1) lands at x 120, y 102 - 40 = 62;
            // its count goes to x 140, y 55.
            icon->setPosition(at(kRewardStepX * n, kRewardIconY - kRewardListStep * k));
            addChild(icon, kRewardIconZ);
            Label* count = Label::createWithSystemFont(intToString(reward.count), "", kRewardCountSize);
            count->setAnchorPoint(Vec2(0.5f, 0.5f));
            count->setPosition(at(kRewardStepX * n + kRewardCountX, kRewardCountY - kRewardListStep * k));
            addChild(count, kRewardCountZ);
            ++n;
        }
    }
}

// The model settles what to show and whether a new best must be reported; both inputs are read
// before the global score is reset.
void BattleResultLayer::buildTrainingScore()
{
    const TrainingResult result =
        BattleResultModel::training(trainingScore, playerInfo.values[_PlayerInfo::kValueBestTrainingScore]);
    if (result.reportBest)
        MessageCommand::getInstance()->SendBattleReport(kGameTypeTraining, 0, 0, result.score, -1);
    // Cleared once the result holds its own copy, so this score does not carry over. Later lines
    // must read result.score, not the global.
    trainingScore = 0;
    addTrainingDigits(intToString(result.score), kScoreDigits.x, kScoreDigits.y, 1.0f);
    addTrainingDigits(intToString(result.bestShown), kBestDigits.x, kBestDigits.y, uiScale * kBestDigitsScale);
}

void BattleResultLayer::addTrainingDigits(const std::string& text, float x, float y, float scale)
{
    NumberSprite* digits = NumberSprite::create(kTrainingDigits);
    if (!digits) return;
    digits->setNumber(text);
    // Centred on x by the unscaled width of the text.
    const float cell = digits->getCellWidth();
    const float width = static_cast<float>(text.size()) * cell;
    // The position is that of the first digit's centre. Three digits in cells of 20 are 60 wide,
    // so the first goes to x - 30 + 10 = x - 20 and the third ends up at x + 20.
    digits->setPosition(at(x - width / 2 + cell / 2, y));
    digits->setScale(scale);
    addChild(digits, kTrainingDigitsZ);
}

void BattleResultLayer::buildPlayerRows()
{
    for (const ResultRow& row : BattleResultModel::playerRows(GameType, battleResultCode)) addRow(row);
}

// Places one row from the model's data: side picks the columns, index the height, and seat matters
// only in the right-hand PvP column.
void BattleResultLayer::addRow(const ResultRow& row)
{
    const RowLayout& layout = rowLayout(row.side);
    // Seat 4 or higher in the right column moves the badge from x 27 to 30 and scales the name by
    // uiScale; the other columns are unchanged.
    const bool secondTeamOnRight = row.side == ResultRowSide::PvpRight && row.seat >= kFirstSeatOfSecondTeam;
    const float y = layout.firstY - kRowStep * row.index;
    // A VIP level without a loadable picture costs the row its badge only; the name and numbers
    // still appear.
    if (Sprite* badge = Sprite::create(kVipBadgePrefix + intToString(row.vipLevel) + ".png")) {
        badge->setScale(kBadgeScale);
        badge->setPosition(at(secondTeamOnRight ? kPvpRightBadgeXOfSecondTeam : layout.badgeX, y));
        addChild(badge, kBadgeZ);
    }
    Label* name = makeText(row.name, kRowTextSize, kRowTextColour);
    name->setPosition(at(layout.nameX, y));
    if (secondTeamOnRight) name->setScale(uiScale);
    addChild(name, kRowTextZ);
    // Stops at three because numberX has three places; further numbers are dropped, and a shorter
    // list leaves the last columns blank.
    for (size_t i = 0; i < row.numbers.size() && i < 3; ++i) {
        Label* number = makeText(intToString(row.numbers[i]), kRowTextSize, kRowTextColour);
        number->setPosition(at(layout.numberX[i], y));
        addChild(number, kRowTextZ);
    }
}
