// The fighter's arithmetic: damage through guard, armour and hit points, who may change them in
// online battles, the hit and death reports as they go on the wire, the bars, and the speed and
// attack values with their clamps.
#include <gtest/gtest.h>

#include "TankTestKit.h"
#include "entities/BossBloodSprite.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "tables/BattleRoomInfo.h"

// Each test builds a fighter with known maxima, puts the game type and the local player's seat
// into a known state, deals damage and reads back the tank's values, its bars and the events sent.
// GameType, battleRoomInfo and battleOverFlag are globals the damage code depends on, so they have
// to be set before the hit. sentEvents() returns what was sent since its last call, so an event
// left unread would turn up in the next check. The damage tables build a new tank for each case,
// so that no case starts from the losses of the one before.
USING_NS_CC;

namespace {

class TankCombatTest : public TankTest {
protected:
    // The maxima go in before the values because the setters clamp to them and work out the bars
    // from them. With the hero's own maxima still in place, 100 hit points could show as something
    // other than 10 percent.
    TankSprite* fighter(int hp, int armour, int heroId = kHeroLumo)
    {
        TankSprite* t = addTank(heroId);
        t->_maxHp = 1000;
        t->_maxArmour = 100;
        t->setHp(hp);
        t->setArmour(armour);
        return t;
    }
};

} // namespace

TEST_F(TankCombatTest, DamageTakesArmourFirstThenHitPoints)
{
    GameType = kGameTypePveStage;
    struct Case {
        int hp, armour, damage;
        int hpAfter, armourAfter;
    };
    // In the first row the armour absorbs 30 of the 50, and the other 20 take the hit points from
    // 100 to 80.
    const Case cases[] = {
        {100, 30, 50, 80, 0},    // armour gives what it has, the rest comes off the hit points
        {100, 30, 20, 100, 10},  // armour alone
        {100, 0, 150, 0, 0},     // never below 0
        {100, 30, 30, 100, 0},
        {0, 50, 40, 0, 50},      // a tank without hit points takes nothing
        {100, 0, -40, 100, 0},   // a damage below 0 heals nobody
    };
    for (const Case& c : cases) {
        TankSprite* t = fighter(c.hp, c.armour);
        t->applyDamage(c.damage);
        EXPECT_EQ(t->getHp(), c.hpAfter) << c.hp << "/" << c.armour << " - " << c.damage;
        EXPECT_EQ(t->getArmour(), c.armourAfter) << c.hp << "/" << c.armour << " - " << c.damage;
        // Integer division, exact here because the expected hit points are multiples of ten: 80 *
        // 100 / 1000 is 8.
        EXPECT_FLOAT_EQ(t->getHpBar()->getPercentage(), c.hpAfter * 100 / 1000);
    }
    EXPECT_TRUE(sentEvents().empty()); // offline: nothing reported
}

TEST_F(TankCombatTest, ALivingGuardTakesTheWholeHitWithoutAReport)
{
    // The local player owns the room, so a hit on t itself would be reported. Without that, the
    // empty event list below would prove nothing about the guard.
    sitLocalPlayer(0, true);
    TankSprite* guard = fighter(40, 0);
    TankSprite* t = fighter(100, 0);
    t->_guardTank = guard;
    t->applyDamage(30);
    EXPECT_EQ(guard->getHp(), 10);
    EXPECT_EQ(t->getHp(), 100);
    EXPECT_EQ(t->_status.guardBroken, 0);
    // The guard has 10 left and takes a hit of 30. The extra 20 are lost and do not pass to t;
    // guardBroken on t marks the guard as spent.
    t->applyDamage(30);
    EXPECT_EQ(guard->getHp(), 0);
    EXPECT_EQ(t->getHp(), 100);
    EXPECT_EQ(t->_status.guardBroken, 1);
    EXPECT_TRUE(sentEvents().empty());
    // The dead guard shows its empty bar; the next hit is the protected tank's own.
    t->applyDamage(30);
    EXPECT_FLOAT_EQ(guard->getHpBar()->getPercentage(), 0);
    EXPECT_EQ(t->getHp(), 70);
    EXPECT_EQ(sentEvents().size(), 1u);
}

TEST_F(TankCombatTest, OnlineOnlyTheRoomOwnersClientChangesHitPoints)
{
    struct Case {
        int gameType;
        int seat;     // the local player's seat, -1 none
        bool owner;
        bool changes; // and reports
    };
    // The row with type 7 shows that owning the room is not enough: the game type has to be a
    // known one. Training changes hit points without any seat, as no room owner has to decide
    // there.
    const Case cases[] = {
        {kGameTypePvpRoom, 2, true, true},   {kGameTypePvpRoom, 2, false, false},
        {kGameTypePvpRoom, -1, false, false}, {kGameTypeBossWar, 0, true, true},
        {kGameTypeUnionPve, 5, false, false}, {7, 0, true, false}, // no such game type
        {kGameTypeTraining, -1, false, true},
    };
    for (const Case& c : cases) {
        GameType = c.gameType;
        // The seat of the case before has to go, or a case with seat -1 would still find the local
        // player sitting in the room.
        battleRoomInfo.clear();
        playerInfo.playerId = kLocalPlayerId;
        if (c.seat >= 0) sitLocalPlayer(c.seat, c.owner, c.gameType);
        TankSprite* t = fighter(100, 0);
        t->applyDamage(25);
        EXPECT_EQ(t->getHp(), c.changes ? 75 : 100) << "type " << c.gameType << " seat " << c.seat;
        // Types 2 to 6 are the ones that report; elsewhere a change stays on this client.
        const bool online = c.gameType >= 2 && c.gameType <= 6;
        EXPECT_EQ(sentEvents().size(), (c.changes && online) ? 1u : 0u) << "type " << c.gameType;
        if (c.changes && online) {
            EXPECT_EQ(t->getReporterSeat(), c.seat);
        }
    }
}

TEST_F(TankCombatTest, HitReportsCarryTheStateOfThePlayerOrMonster)
{
    // Reporter seat 3, the fighter's seat 4 and attacker seat 6 all differ, so a report that mixes
    // them up fails.
    sitLocalPlayer(3, true);
    battleRoomInfo.roomId = 12;
    struct Case {
        int hero;
        int team;
        bool hit;  // applyHitDamage with attacker seat 6, else applyDamage
        int subKind;
        int value; // the seat or the monster id in field 2
        std::vector<int32_t> values;
    };
    // Armour 90 absorbs the whole 50, which leaves 40 armour and 100 hit points, packed with the
    // armour in the high 16 bits: 40 * 65536 + 100 = 2621540. The boss's second value packs the
    // damage 50 over the attacker's seat 6 in the same way. The last row lacks it because
    // applyDamage is given no attacker.
    const Case cases[] = {
        {kHeroLumo, 1, false, 0, 4, {int32_t(40 << 16 | 100)}},
        {kHeroLumo, 0, true, 0, 4, {int32_t(40 << 16 | 100)}},
        {kHeroMudling, 2, true, 1, 901, {int32_t(40 << 16 | 100)}},
        {kHeroWarden, 2, true, 1, 901, {int32_t(40 << 16 | 100), int32_t(50 << 16 | 6)}}, // a boss names its attacker
        {kHeroWarden, 2, false, 1, 901, {int32_t(40 << 16 | 100)}},
    };
    for (const Case& c : cases) {
        TankSprite* t = fighter(100, 90, c.hero);
        t->setTeam(c.team);
        // Both the seat and the monster id are set on each tank here, so the report has to choose:
        // the seat for teams 0 and 1, the monster id for team 2.
        t->setSeatIndex(4);
        t->setMonsterId(901);
        if (c.hit) {
            t->applyHitDamage(50, 6);
        } else {
            t->applyDamage(50);
        }
        auto events = sentEvents();
        ASSERT_EQ(events.size(), 1u) << c.hero;
        const ControlEvent& e = events[0].event;
        EXPECT_EQ(e.kind, kBattleEventStateSync);
        EXPECT_EQ(e.seat, 3); // the reporter
        EXPECT_EQ(e.roomId, 12);
        EXPECT_EQ(e.value, c.value);
        EXPECT_EQ(e.low, c.subKind);
        EXPECT_EQ(events[0].values, c.values) << c.hero << " hit " << c.hit;
    }
    // Another side (team 3) is not reported.
    TankSprite* other = fighter(100, 0);
    other->setTeam(3);
    other->applyDamage(10);
    EXPECT_EQ(other->getHp(), 90);
    EXPECT_TRUE(sentEvents().empty());
}

TEST_F(TankCombatTest, AfterTheBattleHitsStopButTrainingStillTakesPlainDamage)
{
    struct Case {
        int gameType;
        bool over;
        bool decided;
        int afterDamage;
        int afterHit;
    };
    const Case cases[] = {
        {kGameTypeTraining, true, false, 90, 100},
        {kGameTypePveStage, true, false, 100, 100},
        {kGameTypePveStage, false, true, 90, 100}, // a decided result stops hits only
        {kGameTypePveStage, false, false, 90, 90},
    };
    for (const Case& c : cases) {
        GameType = c.gameType;
        battleOverFlag = c.over;
        fakes.battle->resultDecided = c.decided;
        TankSprite* a = fighter(100, 0);
        a->applyDamage(10);
        EXPECT_EQ(a->getHp(), c.afterDamage) << c.gameType << c.over << c.decided;
        // A second tank, because the first may already have lost 10 and afterHit counts from 100.
        TankSprite* b = fighter(100, 0);
        b->applyHitDamage(10, 1);
        EXPECT_EQ(b->getHp(), c.afterHit) << c.gameType << c.over << c.decided;
    }
}

TEST_F(TankCombatTest, ADeathIsReportedOnceByTheOwnerAndAnsweredByGameType)
{
    // A living tank: -1 and nothing sent, in any game type.
    GameType = kGameTypePvpRoom;
    TankSprite* alive = fighter(10, 0);
    EXPECT_EQ(alive->reportDeath(2, 1), -1);
    // Offline: 1 and nothing sent.
    GameType = kGameTypePveStage;
    TankSprite* offline = fighter(10, 0);
    offline->applyDamage(10);
    EXPECT_EQ(offline->reportDeath(2, 1), 1);
    // This one check covers both calls above, since nothing has read the events in between.
    EXPECT_TRUE(sentEvents().empty());

    sitLocalPlayer(1, true);
    battleRoomInfo.roomId = 5;
    struct Case {
        int team;
        int flag;
        int result;
        int subKind;
        std::vector<int32_t> values;
    };
    // The death report is laid out differently from the state report: the sub-kind (0 player, 1
    // monster) is in value, and the seat or monster id of the dead comes first in the values,
    // before the killer. The answers 2 and 0 stand beside 1 for an offline death and -1 for a
    // living tank.
    const Case cases[] = {
        {1, 1, 2, 0, {6, 3}}, // the dead player's seat, the killer
        {2, 0, 0, 1, {901, 3}},
    };
    for (const Case& c : cases) {
        TankSprite* t = fighter(10, 0);
        t->setTeam(c.team);
        t->setSeatIndex(6);
        t->setMonsterId(901);
        t->applyDamage(50);      // the killing hit: one state report
        t->applyDamage(50);      // nothing left to hit: no report
        EXPECT_EQ(t->reportDeath(3, c.flag), c.result);
        auto events = sentEvents();
        ASSERT_EQ(events.size(), 2u) << c.team;
        EXPECT_EQ(events[0].event.kind, kBattleEventStateSync);
        const ControlEvent& death = events[1].event;
        EXPECT_EQ(death.kind, kBattleEventDestroyed);
        EXPECT_EQ(death.seat, 1);
        EXPECT_EQ(death.roomId, 5);
        EXPECT_EQ(death.value, c.subKind);
        EXPECT_EQ(events[1].values, c.values);
    }
    // Not the owner: the answer only.
    battleRoomInfo.seats[1].isOwner = 0;
    // Built with 0 hit points, so no killing hit is needed and no state report can get mixed up
    // with what reportDeath sends.
    TankSprite* t = fighter(0, 0);
    EXPECT_EQ(t->reportDeath(3, 1), 2);
    EXPECT_TRUE(sentEvents().empty());
}

TEST_F(TankCombatTest, SettersKeepHitPointsAndArmourWithinTheirMaximaAndShowThem)
{
    TankSprite* t = fighter(500, 50);
    // 500 + 800 would be 1300; the maximum stops it at 1000.
    t->heal(800);
    EXPECT_EQ(t->getHp(), 1000);
    t->setHp(250);
    EXPECT_EQ(t->getHp(), 250);
    EXPECT_EQ(t->getHpPercent(), 25);
    EXPECT_FLOAT_EQ(t->getHpBar()->getPercentage(), 25);
    t->setHp(-5);
    EXPECT_EQ(t->getHp(), 0);
    t->addArmour(80);
    EXPECT_EQ(t->getArmour(), 100);
    EXPECT_FLOAT_EQ(t->getArmourBar()->getPercentage(), 100);
    t->setArmour(33);
    EXPECT_FLOAT_EQ(t->getArmourBar()->getPercentage(), 33);
    // Armour reduction only floors the value and leaves the bar.
    t->reduceArmour(50);
    EXPECT_EQ(t->getArmour(), 0);
    EXPECT_FLOAT_EQ(t->getArmourBar()->getPercentage(), 33);
    // No maximum: every percentage is 0.
    t->_maxHp = 0;
    t->_maxArmour = 0;
    // setArmour works out the bar again, now with a maximum of 0, so the percentage must not be
    // divided by it.
    t->setArmour(10);
    EXPECT_EQ(t->getHpPercent(), 0);
    EXPECT_FLOAT_EQ(t->getArmourBar()->getPercentage(), 0);
}

TEST_F(TankCombatTest, TheBossBarFollowsTheHitPointBar)
{
    BossBloodSprite* bar = BossBloodSprite::create();
    ASSERT_NE(bar, nullptr);
    // The bar has to exist before damage can update it. A hit of 400 leaves 600 of 1000, which
    // makes 60 percent.
    bar->createBar();
    scene->addChild(bar);
    TankSprite* boss = fighter(1000, 0, kHeroWarden);
    boss->setBossBloodBar(bar);
    boss->applyDamage(400);
    EXPECT_FLOAT_EQ(bar->getBar()->getPercentage(), 60);
}

TEST_F(TankCombatTest, SpeedAndAttackAreRecomputedWithinTheirClamps)
{
    struct Case {
        int base, malus, bonus;
        int speed, shown;
    };
    // The malus comes off first and the result is kept at 30 or more, then the bonus is added and
    // the sum capped at 80. The order shows in 50, 40, 15: 50 - 40 is 10, raised to 30, plus 15 is
    // 45, while a single clamp at the end would give 30. The returned value is 100 minus the
    // speed.
    const Case speeds[] = {
        {50, 40, 0, 30, 70}, {50, 0, 0, 50, 50}, {50, 40, 15, 45, 55}, {70, 0, 30, 80, 20}, {20, 0, 0, 30, 70},
    };
    TankSprite* t = addTank(kHeroLumo);
    for (const Case& c : speeds) {
        t->_baseSpeed = c.base;
        t->_speedMalus = c.malus;
        t->_speedBonus = c.bonus;
        EXPECT_EQ(t->updateSpeed(), c.shown) << c.base << " " << c.malus << " " << c.bonus;
        EXPECT_EQ(t->_speed, c.speed);
    }
    struct Attack {
        int base, bonus, malus, attack;
    };
    // Base plus bonus minus malus, kept between 10 and 430: 400 + 100 is cut to 430, and 50 - 100
    // is raised to 10.
    const Attack attacks[] = {{100, 20, 5, 115}, {5, 0, 0, 10}, {400, 100, 0, 430}, {50, 0, 100, 10}};
    for (const Attack& a : attacks) {
        t->_baseAttack = a.base;
        t->_attackBonus = a.bonus;
        t->_attackMalus = a.malus;
        EXPECT_EQ(t->updateAttackPower(), a.attack) << a.base;
        EXPECT_EQ(t->_attack, a.attack);
    }
}
