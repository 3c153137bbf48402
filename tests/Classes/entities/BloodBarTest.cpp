// The player blood ring and the boss bar.
#include <gtest/gtest.h>

#include "EffectTestKit.h"
#include "effects/EffectSprite.h"
#include "entities/BossBloodSprite.h"
#include "entities/IronmaulBlood.h"
#include "tables/TablesManager.h"

// Drives a hero's ring and the boss's bar through their setters and reads back the child nodes,
// colours and positions that result. The fixture loads the effect tables, the battle sheet and the
// hero table before a test body runs, since a ring is looked up by hero id and its head may come
// from the sheet. A test that needs special heads swaps in its own hero table. Tests that wait for
// an action or a release put the node on the scene with play and then advance frames with step.
USING_NS_CC;

namespace {

class BloodBar : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        loadEffectTables();
        loadBattleSheet();
        // A fatal failure in SetUp makes gtest skip the test body, so no ring is built from a hero
        // table that failed to load.
        ASSERT_EQ(TablesManager::getInstance()->LoadHeroFile(), 0);
    }
    // Heroes whose head picture is a file, only a frame, or a refused name (column 30).
    void useHeroes()
    {
        std::string csv = "id,name\n";
        for (const auto& [id, head] : std::vector<std::pair<int, std::string>>{
                 {901, "head_kesi"}, {902, "blood_value_4"}, {903, "../../effectbk"}, {904, "no_head_at_all"}}) {
            // Columns count from 0: the id is 0, the name 1, the loop fills 2 to 29 with zeros,
            // and the head therefore lands in column 30. Changing the loop's bounds would move the
            // head out of its column.
            csv += std::to_string(id) + ",h";
            for (int c = 2; c <= 29; ++c) csv += ",0";
            csv += "," + head + ",\n";
        }
        writeCsv("hero.csv", csv);
        // This second load replaces what SetUp loaded, so it has to come after the csv is written
        // and before a ring is created.
        ASSERT_EQ(TablesManager::getInstance()->LoadHeroFile(), 0);
    }
};

// The texture cache hands back the same object for the same full path, so comparing pointers is
// enough to tell which picture a sprite shows.
Texture2D* textureOf(const std::string& file)
{
    return TextureCache::getInstance()->addImage(FileUtils::getInstance()->fullPathForFilename(file));
}

} // namespace

TEST_F(BloodBar, ARingIsBuiltOnlyForAHeroThatExists)
{
    useHeroes();
    EXPECT_EQ(IronmaulBlood::create(4040), nullptr);
    struct Case {
        int hero;
        const char* headFile;  // the head's picture, "" for a frame of the sheet, nullptr for none
    };
    // Hero 901 resolves to a picture file and 902 to a frame of the sheet, so both get a head. For
    // 903 and 904 the ring must still be built, just without one.
    const Case cases[] = {{901, "comm/hero_head/head_kesi.png"}, {902, ""}, {903, nullptr}, {904, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hero);
        IronmaulBlood* ring = IronmaulBlood::create(c.hero);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->getHeroId(), c.hero);
        ASSERT_NE(ring->getBar(), nullptr);
        EXPECT_EQ(ring->getBar()->getType(), ProgressTimer::Type::RADIAL);
        EXPECT_EQ(ring->getBar()->getPercentage(), 100);
        EXPECT_EQ(ring->getBar()->getLocalZOrder(), 6);
        EXPECT_EQ(ring->getNameLabel()->getPosition(), Vec2(ring->getContentSize().width / 2, -10));
        if (!c.headFile) {
            EXPECT_EQ(ring->getHead(), nullptr);
            continue;
        }
        ASSERT_NE(ring->getHead(), nullptr);
        EXPECT_EQ(ring->getHead()->getLocalZOrder(), 4);
        if (*c.headFile) { EXPECT_EQ(ring->getHead()->getTexture(), textureOf(c.headFile)); }
    }
    EXPECT_TRUE(log.contains("refused resource name \"../../effectbk.png\""));
}

TEST_F(BloodBar, ZeroGreysTheHeadOnceAndLaterValuesChangeNothing)
{
    useHeroes();
    IronmaulBlood* ring = play(IronmaulBlood::create(901));
    struct Step {
        float percent;
        float shown;
        bool dead;
    };
    // The 50 and 100 after the 0 are the point of the list: once dead, the ring stays at 0 and a
    // later value cannot revive it.
    const Step steps[] = {{80, 80, false}, {35.5f, 35.5f, false}, {0, 0, true}, {50, 0, true}, {100, 0, true}};
    for (const auto& s : steps) {
        ring->setPercent(s.percent);
        EXPECT_EQ(ring->getBar()->getPercentage(), s.shown) << s.percent;
        EXPECT_EQ(ring->isDead(), s.dead) << s.percent;
    }
    // The grey is checked after 20 frames, about a third of a second at 60 frames a second, not
    // straight after setPercent.
    step(20);
    EXPECT_EQ(ring->getHead()->getColor(), Color3B(100, 100, 100));
}

TEST_F(BloodBar, TheRingKnowsItsPlayerAndShowsItsName)
{
    IronmaulBlood* ring = IronmaulBlood::create(1);
    ASSERT_NE(ring, nullptr);
    // The low word comes first: 0x80000001 goes into the upper 32 bits and 2 into the lower,
    // giving 0x8000000100000002, which is negative as an int64_t.
    ring->setPlayerId(0x00000002u, 0x80000001u);
    EXPECT_EQ(ring->getPlayerId(), static_cast<int64_t>(0x8000000100000002ull));
    ring->setName("Kesi");
    EXPECT_EQ(ring->getNameLabel()->getString(), "Kesi");
}

TEST_F(BloodBar, TheBossBarShrinksToTheLeftAndWarnsOnceAtAQuarter)
{
    BossBloodSprite* boss = play(BossBloodSprite::create());
    ASSERT_NE(boss, nullptr);
    const Size size = boss->getContentSize();
    ProgressTimer* bar = boss->getBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType(), ProgressTimer::Type::BAR);
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 1));
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
    EXPECT_EQ(bar->getPosition(), Vec2(size.width / 2 + 28, size.height / 2 - 11));
    boss->createBar(); // once only
    EXPECT_EQ(boss->getChildrenCount(), 1);

    EffectSprite* warning = nullptr;
    // The values fall to the threshold, rise above it and fall again, so a bar that made a new
    // warning on a second drop, or dropped the old one on a rise to 60, would be caught below.
    for (int percent : {100, 60, 26, 25, 60, 10, 30, 0}) {
        boss->setPercent(percent);
        EXPECT_EQ(bar->getPercentage(), percent);
        if (percent > 25 && !warning) { EXPECT_EQ(boss->getWarning(), nullptr) << percent; }
        // Keeps the first warning seen. Later rounds leave it alone, which lets the check after
        // the loop compare it with the one the boss holds at the end.
        if (!warning) warning = boss->getWarning();
    }
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(boss->getWarning(), warning);
    EXPECT_EQ(warning->getEffectId(), 1084);
    EXPECT_EQ(warning->getLocalZOrder(), -2);
    EXPECT_EQ(warning->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(warning->getPosition(), Vec2(size.width / 2 - 118, size.height / 2));
    int effects = 0;
    for (Node* child : boss->getChildren()) effects += dynamic_cast<EffectSprite*>(child) != nullptr;
    EXPECT_EQ(effects, 1);
    step(120);
    EXPECT_EQ(warning->getParent(), boss); // it stays for the life of the bar
}

TEST_F(BloodBar, TheBossBarGivesItsWarningBackWhenItGoes)
{
    int freed = 0;
    BossBloodSprite* boss = play(BossBloodSprite::create());
    boss->setPercent(5);
    // The counter is attached before the boss leaves the scene, because the warning can't be
    // reached through the boss afterwards.
    FreeCounter::attach(boss->getWarning(), &freed);
    step(2);
    // Removing the boss must drop the last reference to the warning too. A reference left over
    // would keep freed at 0.
    boss->removeFromParent();
    step(2);
    EXPECT_EQ(freed, 1);
}

TEST_F(BloodBar, APortraitThatDoesNotLoadIsLeftOut)
{
    BossBloodSprite* boss = BossBloodSprite::create();
    boss->setPortrait("comm/bossblood/no_such_boss.png");
    EXPECT_EQ(boss->getChildrenCount(), 1);
    boss->setPortrait("comm/bossblood/boss_colossus.png");
    ASSERT_EQ(boss->getChildrenCount(), 2);
    // The bar is child 0, as the count of 1 after the failed portrait shows, so the portrait that
    // loads is child 1.
    Node* portrait = boss->getChildren().at(1);
    EXPECT_EQ(portrait->getPosition(), Vec2(boss->getContentSize().width / 2 - 172, boss->getContentSize().height / 2));
    EXPECT_EQ(portrait->getLocalZOrder(), 10);
}

TEST_F(BloodBar, Snapshot)
{
    expectSnapshot(
        [] {
            Scene* shown = Scene::create();
            shown->addChild(LayerColor::create(Color4B(40, 44, 56, 255)));
            IronmaulBlood* ring = IronmaulBlood::create(1);
            ring->setPosition(70, 80);
            ring->setName("Kesi");
            ring->setPercent(60);
            shown->addChild(ring);
            IronmaulBlood* down = IronmaulBlood::create(1);
            down->setPosition(200, 80);
            down->setPercent(0);
            shown->addChild(down);
            BossBloodSprite* boss = BossBloodSprite::create();
            boss->setPosition(160, 190);
            boss->setScale(0.7f);
            boss->setPortrait("comm/bossblood/boss_colossus.png");
            boss->setPercent(40);
            shown->addChild(boss);
            return shown;
        },
        20, "blood_bars");
}
