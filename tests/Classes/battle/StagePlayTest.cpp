// Sample stages played as the tables make them, with nobody's hand in the battle's lists: the
// monsters come from their level rows, move, aim and fire at the hero; a hero that stands still
// dies, a hero that lines up with the monsters and fires clears the stage.
#include <SDL.h>

#include "BattleTestKit.h"
#include "HeadlessDirector.h"
#include "SnapshotCompare.h"
#include "renderer/SDLRenderer.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "result/BattleResultGlobals.h"
#include "battle/BattleScenes.h"
#include "battle/InputLayer.h"
#include "common/ScreenId.h"
#include "entities/PlayButtonSprite.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;
namespace game = com::Qandorix::protocol::game;

namespace {
constexpr int kReport = 2524;
// What a new role carries from the play server (its hero's own weapon 1).
constexpr int kStartWeapon = 1;
constexpr int kStageFrames = 60 * 60 * 6;

class StagePlayTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        playerInfo.heroId = 100001;
        playerInfo.values[_PlayerInfo::kValueWeaponId] = kStartWeapon;
        playerInfo.values[_PlayerInfo::kValueMainTask] = 1; // task 1 asks for stage 1
    }

    // One frame of a player who reads the field: the nearest monster in its row or column is
    // faced and fired at, as the stick and the fire button do offline; otherwise the hero walks
    // to line up with it on the shorter axis.
    void playFrame()
    {
        GamePalyLayer* battle = layer();
        TankSprite* hero = battle->getOwnTank();
        if (!hero || !battle->isInputEnabled()) return;
        TankSprite* target = nullptr;
        float best = 0;
        for (TankSprite* m : battle->getComputerTanks()) {
            if (!m->_active || !m->isVisible()) continue;
            const float d = m->getPosition().distance(hero->getPosition());
            if (!target || d < best) target = m, best = d;
        }
        if (!target) return;
        const Vec2 delta = target->getPosition() - hero->getPosition();
        const float lined = cell() / 3;
        if (std::fabs(delta.x) < lined || std::fabs(delta.y) < lined) {
            const Vec2 face = std::fabs(delta.x) < lined ? Vec2(0, delta.y > 0 ? 1 : -1) : Vec2(delta.x > 0 ? 1 : -1, 0);
            const Vec2 before = hero->getPosition();
            battle->moveOwnTank(face);
            hero->setPosition(before); // a turn on the spot
            if (battle->isAttackReady(kOwnId)) {
                battle->performAction(kOwnId, kBattleEventFire, kStartWeapon, hero->getPosition());
                battle->resetAttackCharge(kOwnId);
            }
            return;
        }
        // A player blocked on one axis for a second tries the other one for a second.
        if (++_frames % 60 == 0) {
            if (hero->getPosition().distance(_lastPosition) < cell() / 4) _otherAxis = !_otherAxis;
            _lastPosition = hero->getPosition();
        }
        const bool alongX = (std::fabs(delta.x) < std::fabs(delta.y)) != _otherAxis;
        battle->moveOwnTank(alongX ? Vec2(delta.x, 0) : Vec2(0, delta.y));
    }

    int _frames = 0;
    bool _otherAxis = false;
    Vec2 _lastPosition;
};

TEST_F(StagePlayTest, MonstersOfTheSampleStageShootTheHeroThatStandsStillUntilTheStageIsLost)
{
    startOffline(kGameTypePveStage, 1);
    TankSprite* hero = layer()->getOwnTank();
    ASSERT_NE(hero, nullptr);
    hero->retain();
    const int full = hero->getHp();
    harness->stepUntil([this] { return layer()->hasBattleEnded(); }, kStageFrames);
    EXPECT_TRUE(layer()->hasBattleEnded()) << "the monsters killed the hero";
    EXPECT_EQ(layer()->getResult(), kBattleResultLost);
    EXPECT_LT(hero->getHp(), full);
    hero->release();
    EXPECT_EQ(hud()->count("showEndBanner 2"), 1);
    EXPECT_EQ(hud()->count("scheduleBattleResult"), 1);
    ASSERT_EQ(sentCount(kReport), 1);
    game::ProtocolBattleReport_2524 report;
    ASSERT_TRUE(report.ParseFromString(harness->sentOf(kReport).front().body));
    EXPECT_EQ(report.field6(), 1) << "the client decided the loss";
    EXPECT_EQ(battleRoomInfo.monstersKilled, 0);
}

TEST_F(StagePlayTest, AHeroThatLinesUpAndFiresClearsEachSampleStageAndTheWinIsReported)
{
    for (int stage = 1; TablesManager::getInstance()->GetPveDataInfo(stage); ++stage) {
        restartHarness();
        playerInfo.values[_PlayerInfo::kValueMainTask] = stage;
        startOffline(kGameTypePveStage, stage);
        const int monsters = battleRoomInfo.levelMonsterCount;
        ASSERT_GT(monsters, 0) << "stage " << stage;
        int frames = 0;
        while (!layer()->hasBattleEnded() && frames++ < kStageFrames) {
            playFrame();
            harness->step();
        }
        EXPECT_TRUE(layer()->hasBattleEnded()) << "stage " << stage;
        EXPECT_EQ(battleRoomInfo.monstersKilled, monsters) << "stage " << stage;
        EXPECT_EQ(battleRoomInfo.team1Dead, 0) << "stage " << stage;
        // Task n asks for stage n: the win waits for the server's answer.
        ASSERT_EQ(sentCount(kReport), 1) << "stage " << stage;
        game::ProtocolBattleReport_2524 report;
        ASSERT_TRUE(report.ParseFromString(harness->sentOf(kReport).front().body));
        EXPECT_EQ(report.field3(), stage);
        EXPECT_FALSE(report.has_field6());
    }
}

TEST_F(StagePlayTest, EverySampleStageMonsterCanFireAndNoStageMapHoldsABaseBlock)
{
    TablesManager* tables = TablesManager::getInstance();
    for (int i = 0; const _pve_data_Info* row = tables->GetPveDataInfoByIndex(i); ++i) {
        const std::string where = "stage " + std::to_string(row->id);
        restartHarness();
        playerInfo.values[_PlayerInfo::kValueMainTask] = row->id;
        startOffline(kGameTypePveStage, row->id);
        // A fallen base block of either half ends a stage: only the monsters and the hero may.
        EXPECT_TRUE(layer()->getKind7Points().empty()) << where;
        for (const _monster_data_Info& block : row->blocks) {
            if (block.count == 0) continue;
            // A computer tank fires a weapon that has its row and its muzzle row, or never fires.
            bool fires = false;
            for (int id : block.weaponIds) {
                const _weapon_data_Info* weapon = tables->GetWeaponDataInfo(id);
                fires = fires || (weapon && tables->GetWeaponPostionInfo(weapon->positionId));
            }
            EXPECT_TRUE(fires) << where << ": hero " << block.heroId;
            EXPECT_GT(block.hp, 0) << where;
        }
    }
}

TEST_F(StagePlayTest, TheNewPlayersKitMakesTheHudsButtonsActFromTheFirstBattle)
{
    // A role as the play server starts it, and one as it used to start: nothing equipped.
    struct Case {
        const char* what;
        int weapon, skill;
        int32_t item;
        bool acts;
    };
    const Case cases[] = {
        {"the kit", kStartWeapon, 3001, int32_t(101 << 16 | 3), true},
        {"nothing equipped", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        restartHarness();
        playerInfo.values[_PlayerInfo::kValueWeaponId] = c.weapon;
        playerInfo.values[_PlayerInfo::kValueSkillId] = c.skill;
        playerInfo.values[_PlayerInfo::kValueItemSlot1] = c.item;
        GameType = kGameTypePveStage;
        pveStageId = 1;
        battleMapId = 1101;
        registerBattleScenes();
        ASSERT_TRUE(TransitionLoadingLayer::switchTo(kScreenBattle));
        harness->stepUntilRunning();
        harness->step(4 * 60 + 2);
        auto* input = dynamic_cast<InputLayer*>(runningScene()->getChildByTag(kTagBattleInput));
        ASSERT_NE(input, nullptr) << c.what;
        ASSERT_TRUE(layer()->isInputEnabled()) << c.what;

        const auto bullets = layer()->getBullets().size();
        tapAt(centreOf(input->getAttackButton()));
        harness->step();
        EXPECT_EQ(layer()->getBullets().size() > bullets, c.acts) << c.what << ": the fire button";

        tapAt(centreOf(input->getItemButton(0)));
        harness->step();
        EXPECT_EQ(playerInfo.values[_PlayerInfo::kValueItemSlot1], c.acts ? int32_t(101 << 16 | 2) : 0)
            << c.what << ": the first item button";
        EXPECT_EQ(input->getSkillButton()->getIcon() != nullptr, c.acts) << c.what << ": the skill button's icon";
    }
}

TEST_F(StagePlayTest, OnTheBattleScreenAHeroWhoStandsStillDiesAndTheResultScreenComesUp)
{
    registerBattleScenes();
    GameType = kGameTypePveStage;
    pveStageId = 1;
    battleMapId = 1101;
    ASSERT_TRUE(TransitionLoadingLayer::switchTo(kScreenBattle));
    harness->stepUntilRunning();
    ASSERT_TRUE(harness->stepUntil([] { return GamePalyLayer::isResultScreenUp(); }, kStageFrames))
        << "the monsters' shots end the stage";
    EXPECT_EQ(layer()->getResult(), kBattleResultLost);
    EXPECT_EQ(battleRoomInfo.team1Dead, 1);
    EXPECT_EQ(sentCount(kReport), 1);
}

// The first stage a few seconds in, as the software renderer draws it (the README shows it).
TEST_F(StagePlayTest, TheFirstStageAsDrawn)
{
    registerBattleScenes();
    GameType = kGameTypePveStage;
    pveStageId = 1;
    battleMapId = 1101;
    ASSERT_TRUE(TransitionLoadingLayer::switchTo(kScreenBattle));
    harness->stepUntilRunning();
    for (int i = 0; i < 150; ++i) {
        playFrame();
        harness->step(1);
    }
    auto renderer = SDLRenderer::createHeadless(1136, 640);
    Director::getInstance()->setRenderer(renderer.get());
    HeadlessDirector::step(1);
    SDL_Surface* frame = renderer->readFrame();
    Director::getInstance()->setRenderer(nullptr);
    SnapshotResult r = compareWithReference(frame, std::string(QZ_TEST_DATA_DIR "/snapshots/battle_stage.png"), 8, 200);
    SDL_FreeSurface(frame);
    EXPECT_TRUE(r.match) << r.report;
}
} // namespace
