// Skill casting: what each kind of this chapter leaves on the caster, its side and the other
// side; the boss pause; the strikes around a point, with the event's words or drawn here; the
// sky strike's timeline; the summoned copy.
#include <cmath>

#include "SkillTestKit.h"
#include "common/ScreenScale.h"
#include "effects/EffectSprite.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

// Casts skills in a running battle and checks what they leave behind: attack entries and hit
// points on the tanks, tagged effects, summoned copies and strike projectiles. The tests change a
// skill row through skillOfKind, then either go through castSkill, whose entries launch strikes on
// later frames, or call launchSkillProjectiles directly to look at one strike. Time passes only
// through the harness, at sixty steps to the second. Where a strike lands depends on the packed
// offset words, on the local player's side and on the layer's random source, so tests fix these
// before they compare positions.
USING_NS_CC;

namespace {

size_t entries(const TankSprite* t)
{
    return t->getSkillAttacks().size();
}

} // namespace

// Each kind gets a fresh battle, so the counts below are totals and not differences from the
// previous case. Only the cast itself is examined: no frame is stepped, so anything an entry does
// later is outside this test.
TEST_F(SkillTest, EachKindLeavesItsEntriesHealsAndEffectsOnTheRightSide)
{
    struct Case {
        int kind;
        // Number of skill entries found on each tank right after the cast. Kind 36 is the one row
        // that puts its entry on the enemy instead of the caster.
        size_t casterEntries, enemyEntries;
        // Equals the row's lifeAdd of 300 for kinds 2 and 5 and is zero for the others, although
        // every case gets the same lifeAdd.
        int casterHeal;  // hit points the damaged caster gains
        bool enemyMarked; // the row's effect tagged with the skill id on the enemy
        size_t summoned;
    };
    const Case cases[] = {
        {2, 1, 0, 300, false, 0},  {3, 0, 0, 0, true, 0},   {4, 1, 0, 0, false, 0},  {5, 0, 0, 300, false, 0},
        {7, 1, 0, 0, false, 0},    {13, 0, 0, 0, false, 1}, {34, 1, 0, 0, false, 0}, {35, 1, 0, 0, false, 0},
        {36, 0, 1, 0, false, 0},   {37, 1, 0, 0, false, 0}, {46, 1, 0, 0, false, 0}, {99, 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        restartHarness();
        startDuel();
        _skill_data_Info& row = skillOfKind(c.kind);
        // Both bonuses are set for every kind, so a kind that wrongly applied lifeAdd would show
        // up as a gain of 300.
        row.armourAdd = 50;
        row.lifeAdd = 300;
        TankSprite* own = layer()->getOwnTank();
        TankSprite* enemy = layer()->findPlayerTankBySeat(4);
        // The caster starts 500 short of its maximum, which leaves room for the whole heal of 300;
        // at full hit points the limit could hide it.
        own->setHp(own->_maxHp - 500);
        const int hp = own->getHp();
        layer()->castSkill(own, kSkillId, nullptr, own->getPosition());
        EXPECT_EQ(entries(own), c.casterEntries) << "kind " << c.kind;
        EXPECT_EQ(entries(enemy), c.enemyEntries) << "kind " << c.kind;
        EXPECT_EQ(own->getHp() - hp, c.casterHeal) << "kind " << c.kind;
        EXPECT_EQ(enemy->getHp(), enemy->_maxHp) << "kind " << c.kind << ": the other side is never healed";
        EXPECT_EQ(enemy->getChildByTag(kSkillId) != nullptr, c.enemyMarked) << "kind " << c.kind;
        EXPECT_EQ(layer()->getSummonedTanks().size(), c.summoned) << "kind " << c.kind;
        // Strikes come from the entries as frames pass, so even the kinds that strike later must
        // leave the shot list empty here.
        EXPECT_TRUE(shots().empty()) << "kind " << c.kind << " launches nothing from the cast";
    }
}

// The cast uses an id that has no row. Entries, running actions and played sounds are compared
// with their values before the call, so a partial effect of the cast would be noticed.
TEST_F(SkillTest, ASkillWithoutARowDoesNothingAtAll)
{
    startDuel();
    TankSprite* own = layer()->getOwnTank();
    // Gives the tank an action that a pause could stop; without one, the comparison of running
    // actions would have less to show.
    own->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    const ssize_t running = own->getNumberOfRunningActions();
    const size_t sounds = audio->effectsPlayed().size();
    layer()->castSkill(own, 424242, nullptr, own->getPosition());
    EXPECT_EQ(entries(own), 0u);
    EXPECT_EQ(own->getNumberOfRunningActions(), running) << "no boss pause either";
    EXPECT_EQ(audio->effectsPlayed().size(), sounds);
}

// The stop needs both an appearance of 2 or 3 and a pause column that is not zero. The column acts
// as a switch, not a length: 1 and 5 give the same stop, and the length comes from bossPauseTime.
TEST_F(SkillTest, OnlyABossWithAPauseColumnStandsStillForThePauseAndIsThenFreeAgain)
{
    struct Case {
        int appearance, pause;
        bool stops;
    };
    const Case cases[] = {{2, 1, true}, {3, 5, true}, {2, 0, false}, {1, 1, false}, {0, 1, false}};
    for (const Case& c : cases) {
        restartHarness();
        startStage();
        // Written into hero row 2 before the tank is created from that same hero id.
        tables().GetHeroInfo(2)->appearanceType = c.appearance;
        TankSprite* boss = TankSprite::create(2);
        ASSERT_NE(boss, nullptr);
        layer()->addChild(boss);
        boss->setPosition(Vec2(300, 300));
        boss->setMoving(1);
        boss->runAction(MoveBy::create(2.0f, Vec2(120, 0)));
        _skill_data_Info& row = skillOfKind(99); // a kind outside the table still pauses
        row.bossPause = c.pause;
        // The value counts hundredths of a second: 50 is half a second, or 30 frames. The checks
        // therefore stand on either side of it, at 29 and at 32 frames.
        row.bossPauseTime = 50;
        layer()->castSkill(boss, kSkillId, nullptr, boss->getPosition());
        harness->step(29);
        // An exact comparison is right here because a paused boss must not be moved at all. A free
        // one covers 120 points in 2 seconds, so it is about 29 points further on after 29 frames.
        EXPECT_EQ(boss->getPosition().x == 300, c.stops) << "appearance " << c.appearance << " pause " << c.pause;
        // The moving flag stays up during the pause; it drops only when the pause ends, which the
        // next check looks at.
        EXPECT_EQ(boss->isMoving(), 1);
        harness->step(3);
        EXPECT_EQ(boss->isMoving(), c.stops ? 0 : 1) << "appearance " << c.appearance;
        // Taken off the layer before the creator's reference is given back, so that this case
        // leaves no boss behind.
        boss->removeFromParent();
        boss->releaseCreatorReference();
    }
}

// Seats 0 and 1 share a side and seat 4 is opposite. The seat lists read seat, player id, hero,
// column, row.
TEST_F(SkillTest, KindFiveHealsEveryPlayerTankOfTheCastersSideOnly)
{
    startRoom(kGameTypePvpRoom, 1, {{0, kOwnId, 1, 2, 1}, {1, 6001, 2, 4, 1}, {4, 6004, 3, 4, 6}}, 0, 0);
    _skill_data_Info& row = skillOfKind(5);
    row.lifeAdd = 100;
    // All tanks start 400 short. One heal of 100 leaves an ally 300 short and the second leaves it
    // 200 short, while the opponent stays at 400.
    for (TankSprite* t : layer()->getPlayerTanks()) t->setHp(t->_maxHp - 400);
    TankSprite* own = layer()->getOwnTank();
    layer()->castSkill(own, kSkillId, nullptr, own->getPosition());
    for (TankSprite* t : layer()->getPlayerTanks()) {
        const bool ally = t->getTeam() == own->getTeam();
        EXPECT_EQ(t->getHp(), t->_maxHp - (ally ? 300 : 400)) << "seat " << t->getSeatIndex();
        // Kind 5 tags its effect with 1, not with the skill id that the enemy's effect of kind 3
        // carries.
        EXPECT_EQ(t->getChildByTag(1) != nullptr, ally) << "seat " << t->getSeatIndex();
    }
    // A second cast heals again but does not stack the tagged effect.
    layer()->castSkill(own, kSkillId, nullptr, own->getPosition());
    // Counts every child with the tag, since getChildByTag stops at the first match and would not
    // reveal a second effect.
    int tagged = 0;
    for (Node* child : own->getChildren()) tagged += child->getTag() == 1;
    EXPECT_EQ(tagged, 1);
    EXPECT_EQ(own->getHp(), own->_maxHp - 200);
}

// The caster is wounded first so that a copy built with full hit points would differ from it. The
// copy must also share the caster's player, weapon, hero and side, and stand exactly on the cast
// point rather than beside the caster.
TEST_F(SkillTest, TheSummonedCopyKeepsTheCastersWoundsSideAndPlayer)
{
    startDuel();
    skillOfKind(13);
    TankSprite* own = layer()->getOwnTank();
    own->setHp(own->_maxHp / 3);
    // A corner between cells, not a cell's centre, so a copy that snapped to the grid would fail
    // the position check.
    const Vec2 at(4 * cell(), 3 * cell());
    layer()->castSkill(own, kSkillId, nullptr, at);
    ASSERT_EQ(layer()->getSummonedTanks().size(), 1u);
    TankSprite* copy = layer()->getSummonedTanks().at(0);
    EXPECT_EQ(copy->getHp(), own->_maxHp / 3);
    EXPECT_EQ(copy->_maxHp, own->_maxHp);
    EXPECT_EQ(copy->getTeam(), own->getTeam());
    EXPECT_EQ(copy->_playerId, own->_playerId);
    EXPECT_EQ(copy->_weaponId, own->_weaponId);
    EXPECT_EQ(copy->getHeroId(), own->getHeroId());
    EXPECT_EQ(copy->getPosition(), at);
    EXPECT_EQ(copy->getParent(), layer());
    EXPECT_EQ(copy->getLocalZOrder(), 4);
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_TRUE(copy->getItemAttacks().empty() && own->getItemAttacks().empty()) << "no timed effect holds it";
}

// ---- strikes ------------------------------------------------------------------------------------

TEST_F(SkillTest, StrikesStartAndEndWhereTheirKindDirectionAndViewerPutThem)
{
    // Word (10, -20): dx 10, dy -20 as pixels. L = 3 cells (inside the map), R = 3 cells.
    struct Case {
        // The side of the local player, which decides how the view is turned. Each duel covers
        // only the rows for its own side; the loop skips the others.
        int ownTeam, kind, facing;
        float sx, sy, ex, ey; // in cells, plus the pixel offsets below
        float sdx, sdy, edx, edy;
        // For -1 the order follows the start's row. A start at 8 cells less 20 points, with cells
        // larger than 20, lies in row 7 and gives rows - 7, so strikes lower on the map are drawn
        // in front.
        int z; // -1: rows - floor(start.y / c)
    };
    // Together with the 1.5 cells in x, this is a start 3 cells from the target at 60 degrees: 1.5
    // squared plus 2.598 squared is 9.
    const float h = 0.8660254f * 3;
    const Case cases[] = {
        // Kinds 4 and 7 fly from the point along the caster's facing, mirrored for a team-0 view.
        {1, 4, 2, 5, 5, 2, 5, 0, -20, 0, -20, 2},
        {1, 4, 3, 5, 5, 8, 5, 0, -20, 0, -20, 2},
        {1, 4, 4, 5, 5, 5, 8, 10, 0, 10, 0, 2},
        {1, 4, 5, 5, 5, 5, 2, 10, 0, 10, 0, 2},
        {0, 4, 2, 5, 5, 8, 5, 0, -20, 0, -20, 2},
        {0, 4, 4, 5, 5, 5, 2, 10, 0, 10, 0, 2},
        {1, 7, 2, 5, 5, 2, 5, -50, -20, 0, -20, 2},
        {1, 7, 3, 5, 5, 8, 5, 50, -20, 0, -20, 2},
        {1, 7, 4, 5, 5, 5, 8, 10, 50, 10, 0, 2},
        {1, 7, 5, 5, 5, 5, 2, 10, -50, 10, 0, 2},
        // Kinds 42 and 49 fall on the target from the viewer's side of the screen.
        {1, 42, 0, 5 + 1.5f, 5 + h, 5, 5, 10, -20, 10, -20, -1},
        {0, 42, 0, 5 + 1.5f, 5 - h, 5, 5, 10, -20, 10, -20, -1},
        {1, 49, 0, 5, 8, 5, 5, 10, -20, 10, -20, -1},
        {0, 49, 0, 5, 2, 5, 5, 10, -20, 10, -20, -1},
    };
    // The side belongs to the battle and not to the single strike, so the outer loop restarts for
    // each side and the cases share that battle.
    for (int team : {1, 0}) {
        restartHarness();
        startDuelAsTeam(team);
        ASSERT_EQ(layer()->getOwnTeam(), team);
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        const int rows = layer()->getMap().mapRows;
        for (const Case& k : cases) {
            if (k.ownTeam != team) continue;
            skillOfKind(k.kind).length = 3;
            // Taken right before the launch so that newShots can pick out this strike alone.
            const auto before = shots();
            // The facing and the words-given flag travel in one argument. Without the flag the
            // launch would draw its own offset and ignore the word.
            layer()->launchSkillProjectiles(k.kind, own, kSkillId, k.facing | GamePalyLayer::kStrikeWordsGiven,
                                            offsetWord(10, -20), Vec2(5 * c, 5 * c));
            const auto made = newShots(before);
            ASSERT_EQ(made.size(), 1u) << "kind " << k.kind << " facing " << k.facing;
            SkillBulletSprite* p = made[0];
            // For team 1, kind 7 and facing 2 this gives a start of (5c - 50, 5c - 20), and the
            // end below is (2c, 5c - 20).
            const Vec2 start(k.sx * c + k.sdx, k.sy * c + k.sdy);
            const Vec2 end(k.ex * c + k.edx, k.ey * c + k.edy);
            const std::string what = "team " + std::to_string(team) + " kind " + std::to_string(k.kind) +
                                     " facing " + std::to_string(k.facing);
            EXPECT_NEAR(p->getPosition().x, start.x, 0.01) << what;
            EXPECT_NEAR(p->getPosition().y, start.y, 0.01) << what;
            EXPECT_EQ(p->getLocalZOrder(), k.z >= 0 ? k.z : rows - int(std::floor(start.y / c))) << what;
            EXPECT_EQ(p->getTag(), 16) << what;
            EXPECT_EQ(p->getKind(), 1) << what;
            EXPECT_EQ(p->getRotation(), team == 0 ? 180 : 0) << what;
            // The picture is flipped when the flight goes toward larger x. That is facing 3 for
            // team 1 and, because the flight is mirrored, facing 2 for team 0. The falling kinds
            // are not flipped.
            EXPECT_EQ(p->isFlippedX(), k.kind == 4 || k.kind == 7 ? (team == 1 ? k.facing == 3 : k.facing == 2) : false)
                << what;
            EXPECT_EQ(p->_ownerTank, own);
            EXPECT_EQ(p->getTeam(), own->getTeam());
            // One frame short of the one-second move. A flight of 3 cells has then about a
            // twentieth of a cell to go, well within the tolerance of a fifth.
            harness->step(59);
            ASSERT_NE(p->getParent(), nullptr) << what;
            EXPECT_LT(p->getPosition().distance(end), 0.2f * c) << what;
            // Keeps the object alive once the layer has dropped it; without this the parent check
            // would read freed memory. The release below balances it.
            p->retain(); // looked at after its end
            harness->step(2);
            EXPECT_EQ(p->getParent(), nullptr) << what << ": destroyed at the end of its move";
            p->release();
        }
    }
}

// The offset word shifts the standing place itself, here by (-30, 40) from the point, and the draw
// order is a fixed 30 instead of one worked out from the row.
TEST_F(SkillTest, AStrikeOnTheSpotStandsAtItsTargetForOneSecond)
{
    startStage();
    skillOfKind(46);
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    layer()->launchSkillProjectiles(46, own, kSkillId, GamePalyLayer::kStrikeWordsGiven, offsetWord(-30, 40),
                                    Vec2(4 * c, 4 * c));
    ASSERT_EQ(shots().size(), 1u);
    SkillBulletSprite* p = shots()[0];
    EXPECT_EQ(p->getPosition(), Vec2(4 * c - 30, 4 * c + 40));
    EXPECT_EQ(p->getLocalZOrder(), 30);
    // 40 frames fall inside the strike's second, and the 25 added below make 65, just past its
    // end.
    harness->step(40);
    EXPECT_EQ(p->getPosition(), Vec2(4 * c - 30, 4 * c + 40)) << "it does not move";
    harness->step(25);
    EXPECT_TRUE(shots().empty());
}

// A word of zero is a valid offset, so the flag, and not the word's value, has to tell a strike
// with words from one without.
TEST_F(SkillTest, AWordOfTheEventIsARealOffsetAndOnlyAStrikeWithoutWordsDrawsItsOwn)
{
    startStage();
    skillOfKind(46);
    TankSprite* own = layer()->getOwnTank();
    const float c = cell();
    const float R = 3 * c;
    // Number of values one draw can give, from 0 to span - 1. Subtracting R afterwards centres the
    // range on the point.
    const int span = 2 * int(std::floor(R));
    const Vec2 q(4 * c, 4 * c);
    // With words, (0, 0) is the point itself, whatever the source draws.
    layer()->random().script({7, 9});
    // The word is zero but the flag is set, so the strike must land on q although 7 and 9 are
    // waiting in the source.
    layer()->launchSkillProjectiles(46, own, kSkillId, GamePalyLayer::kStrikeWordsGiven, 0, q);
    EXPECT_EQ(shots().back()->getPosition(), q);
    EXPECT_EQ(layer()->random().scriptedLeft(), 0u) << "the two draws happen in any case";
    // Without words the two draws place the strike in the square around the point.
    layer()->random().script({span - 1, 0});
    layer()->launchSkillProjectiles(46, own, kSkillId, 0, 0, q);
    // The largest draw puts the strike near the right edge of the square, and the draw of 0 for y
    // puts it exactly R below the point.
    EXPECT_NEAR(shots().back()->getPosition().x, q.x + (span - 1) - R, 0.01);
    EXPECT_NEAR(shots().back()->getPosition().y, q.y - R, 0.01);
    // A row without a strike area strikes the point: no range to draw from.
    skillOfKind(46).reach = 0;
    layer()->random().script({5, 5});
    layer()->launchSkillProjectiles(46, own, kSkillId, 0, 0, q);
    EXPECT_EQ(shots().back()->getPosition(), q);
    // Both scripted values are still there: with a reach of zero the range is empty and the source
    // is not asked.
    EXPECT_EQ(layer()->random().scriptedLeft(), 2u);
}

// Checks the step between the cast and the later launches: the entry must carry the words and the
// flag, because the strikes are made from it after castSkill has returned.
TEST_F(SkillTest, TheWordsOfTheCastReachEveryStrikeKindsSevenAndFortySixIncluded)
{
    for (int kind : {4, 7, 46}) {
        restartHarness();
        startStage();
        skillOfKind(kind);
        TankSprite* own = layer()->getOwnTank();
        // The cast takes an array of 50 words; those past the first five stay zero.
        int32_t words[50] = {};
        // Every word is different, so a shifted index would be noticed. The one checked below,
        // index 3, holds the offset (21, -3).
        for (int i = 0; i < 5; ++i) words[i] = offsetWord(i * 7, -i);
        layer()->castSkill(own, kSkillId, words, own->getPosition());
        ASSERT_EQ(entries(own), 1u) << "kind " << kind;
        const _skill_attack_data_info& e = own->getSkillAttacks().front();
        EXPECT_EQ(e.targets[3], words[3]) << "kind " << kind;
        EXPECT_NE(e.value & GamePalyLayer::kStrikeWordsGiven, 0) << "kind " << kind;
        // Without an event the strikes draw their own offsets.
        layer()->castSkill(own, kSkillId, nullptr, own->getPosition());
        // After the second cast the front entry is the new one, so the flag of the first cast must
        // not survive in it.
        EXPECT_EQ(own->getSkillAttacks().front().value & GamePalyLayer::kStrikeWordsGiven, 0) << "kind " << kind;
        // A cast without words leaves zeros in the caster's stored arguments, not what the earlier
        // cast put there.
        EXPECT_EQ(own->_castArguments[3], 0);
    }
}

// Follows the cast through three stages: the effect climbs from the point, the entry appears on
// the caster after the delay, and the entry then launches one strike per stored word.
TEST_F(SkillTest, ASkyStrikeFallsAndItsStrikesComeAfterItsDelayFromTheStoredWords)
{
    struct Case {
        int kind;
        int delayFrames;
    };
    for (const Case& k : {Case{42, 60}, Case{49, 30}}) {
        restartHarness();
        startStage();
        _skill_data_Info& row = skillOfKind(k.kind);
        row.count = 3;
        TankSprite* own = layer()->getOwnTank();
        const float c = cell();
        const Vec2 p(5 * c, 5 * c);
        int32_t words[50] = {};
        // The offsets are 10, 20 and 30 points upward, so both the order of the strikes and the
        // word each one used can be read from its y.
        for (int i = 0; i < 3; ++i) words[i] = offsetWord(0, 10 * (i + 1));
        // The cast must add exactly one play of the row's sound, whatever was played before.
        const int soundsBefore = soundPlays(row.soundId);
        layer()->castSkill(own, kSkillId, words, p);
        EXPECT_EQ(soundPlays(row.soundId), soundsBefore + 1) << "kind " << k.kind;
        EffectSprite* falling = nullptr;
        for (Node* child : layer()->getChildren())
            if (auto* e = dynamic_cast<EffectSprite*>(child); e && e->getEffectId() == row.castEffectId) falling = e;
        ASSERT_NE(falling, nullptr) << "kind " << k.kind;
        falling->retain(); // looked at after it has gone
        EXPECT_EQ(falling->getLocalZOrder(), 100);
        EXPECT_EQ(falling->getPosition(), p);
        // The words are the tank's copy: the caller's array may go.
        std::fill(words, words + 50, 0);
        // Stops two frames before the delay ends, where there must be no entry yet. The three
        // frames below end one frame past it: 58 and 61 for kind 42, 28 and 31 for kind 49.
        harness->step(k.delayFrames - 2);
        EXPECT_EQ(entries(own), 0u) << "kind " << k.kind << ": not before the delay";
        EXPECT_GT(falling->getPosition().y, p.y + 3 * c);
        harness->step(3);
        ASSERT_EQ(entries(own), 1u) << "kind " << k.kind;
        EXPECT_EQ(falling->getParent(), nullptr) << "the falling effect is gone at the top";
        falling->release();
        // One strike every 10 frames, each on its own word's target, then the entry ends.
        std::vector<Vec2> targets;
        // 40 frames hold three strikes at 10-frame spacing and leave room for a fourth, which
        // would make the count below fail.
        for (int f = 0; f < 40 && targets.size() < 4; ++f) {
            const auto before = shots();
            harness->step(1);
            for (SkillBulletSprite* s : newShots(before)) {
                // Takes the start offset off again to recover the target. With the local player on
                // team 1, kind 42 starts 1.5 cells to the side and about 2.6 cells above, and kind
                // 49 starts 3 cells straight above.
                const float side = k.kind == 42 ? 0.5f * 3 * c : 0;
                targets.push_back(s->getPosition() - Vec2(side, k.kind == 42 ? 0.8660254f * 3 * c : 3 * c));
            }
        }
        ASSERT_EQ(targets.size(), 3u) << "kind " << k.kind;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(targets[i].x, p.x, 0.01) << "kind " << k.kind << " strike " << i;
            EXPECT_NEAR(targets[i].y, p.y + 10 * (i + 1), 0.01) << "kind " << k.kind << " strike " << i;
        }
        harness->step(2);
        EXPECT_EQ(entries(own), 0u) << "kind " << k.kind << ": ends after its strikes";
    }
}

// ---- two clients of one room ---------------------------------------------------------------------

TEST_F(SkillTest, TwoClientsOfOneRoomPutTheStrikesOfARelayedCastOnTheSamePoints)
{
    // The caster on seat 0 packed one word per strike, one of them (0, 0); the server relays the
    // cast to both clients. The clients sit on opposite sides (the second sees the turned view)
    // and their random sources are seeded apart.
    const std::vector<int32_t> words = {offsetWord(-60, 35), 0, offsetWord(150, -100), offsetWord(-200, 200),
                                        offsetWord(17, -3)};
    struct Client {
        int ownSeat;
        uint32_t seed;
    };
    const Client clients[] = {{0, 11}, {4, 97}};
    // One list per client: struck for the relayed cast with words, drawn for the cast without
    // them.
    std::vector<Vec2> struck[2], drawn[2];
    Vec2 at;
    for (int i = 0; i < 2; ++i) {
        // The old harness is destroyed before the next is built. Assigning the new one directly
        // would construct it while the old one still existed.
        harness.reset();
        harness = std::make_unique<BattleHarness>(clients[i].seed);
        // The room data is global and outlives the harness, so the first client's seats would
        // otherwise remain for the second.
        battleRoomInfo.clear();
        startRoom(kGameTypePvpRoom, 1, {{0, 5000, kHero, 2, 1}, {4, 5004, 2, 4, 6}}, clients[i].ownSeat, 0);
        openField();
        skillOfKind(46);
        // The relayed cast, replayed from the event list: the words come off the wire.
        relay(7, 0, 300, 240, kSkillId, 1, 0, words);
        ASSERT_FALSE(layer()->getEventQueue().empty());
        const _Event_Data_Info& r = layer()->getEventQueue().records().back();
        // Read back from the queued record, so the expected points start from the same coordinates
        // the replay uses.
        at = Vec2(float(r.x), float(r.y));
        struck[i] = strikePoints(60);
        // Lets the strikes of the relayed cast run out, so that they do not get into the list for
        // the second cast.
        harness->step(70);
        // The same cast without words: each client draws its own points.
        TankSprite* caster = layer()->findPlayerTankBySeat(0);
        ASSERT_NE(caster, nullptr);
        layer()->castSkill(caster, kSkillId, nullptr, at);
        drawn[i] = strikePoints(60);
    }
    // At least one strike per word. The exact comparison below then covers the number of points as
    // well as their places.
    ASSERT_GE(struck[0].size(), words.size());
    EXPECT_EQ(struck[0], struck[1]);
    EXPECT_NE(std::find(struck[0].begin(), struck[0].end(), at), struck[0].end()) << "the (0, 0) word strikes the point";
    EXPECT_NE(std::find(struck[0].begin(), struck[0].end(), at + Vec2(-200, 200)), struck[0].end());
    // Equal counts make sure the difference checked next lies in the points and not just in the
    // length of the lists.
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    EXPECT_NE(drawn[0], drawn[1]) << "without words the clients' own draws decide";
}
