// The town buildings' base: name, feature, and the tap that opens the feature.
#include <gtest/gtest.h>

#include <cstring>

#include "EffectTestKit.h"
#include "entities/QZSprite.h"

USING_NS_CC;

namespace {

// A building as the town's classes make them: a picture and the town's settings.
class TestBuilding : public QZSprite {
public:
    static TestBuilding* create(const Vec2& at, int feature)
    {
        auto* b = new TestBuilding();
        b->initWithFile("comm/JoyStick/Joystick_button.png"); // 96 x 96
        b->autorelease();
        b->setPosition(at);
        b->setFeatureTag(feature);
        b->setScale(0.5f);
        b->setBaseScale(0.5f);
        return b;
    }
};

class Building : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        loadEffectTables(); // the sounds
    }
};

} // namespace

TEST_F(Building, NamesKeepAtMostThirtyOneBytes)
{
    TestBuilding* b = TestBuilding::create(Vec2::ZERO, 0);
    EXPECT_STREQ(b->getBuildingName(), "");
    EXPECT_EQ(b->getBaseScale(), 0.5f);
    const struct {
        std::string name, kept;
    } cases[] = {{"Home", "Home"},
                 {std::string(40, 'x'), std::string(31, 'x')},
                 {"", ""},
                 {"HeroBuild", "HeroBuild"}};
    for (const auto& c : cases) {
        b->setName(c.name);
        EXPECT_EQ(std::string(b->getBuildingName()), c.kept);
        EXPECT_EQ(b->getName(), c.kept);
    }
}

TEST_F(Building, TheTownsBuildingsOpenTheirFeatures)
{
    const struct {
        const char* name;
        int feature;
    } want[] = {{"Home", 16}, {"Arena", 19}, {"Mail", 37}, {"Castle", 32}, {"Mine", 31},
                {"HeroBuild", 38}, {"Shop", 30}, {"Notice", 36}, {"Rocket", 35}, {"Geyser", 0}};
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_STREQ(kTownBuildings[i].name, want[i].name);
        EXPECT_EQ(kTownBuildings[i].featureTag, want[i].feature) << want[i].name;
    }
}

TEST_F(Building, ATapOnABuildingPressesItAndOpensItsFeatureWhereItEnds)
{
    // Two overlapping buildings (48 x 48 boxes at their scale): the first in the list wins.
    TestBuilding* shop = play(TestBuilding::create(Vec2(100, 100), 30));
    TestBuilding* mail = play(TestBuilding::create(Vec2(130, 100), 37));
    const std::vector<QZSprite*> town = {shop, mail};
    struct Case {
        Vec2 began, ended;
        QZSprite* pressed;
        QZSprite* opened;
    };
    const Case cases[] = {
        {{110, 100}, {112, 104}, shop, shop}, // on both: the list's first
        {{150, 100}, {150, 100}, mail, mail},
        {{100, 100}, {200, 200}, shop, nullptr}, // ends outside: nothing opens
        {{300, 300}, {100, 100}, nullptr, nullptr}, // begins on nothing: not the town's touch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.began.x) + "," + std::to_string(c.began.y));
        audio->clear();
        shop->setPressed(true); // a stale flag from an earlier touch
        EXPECT_EQ(QZSprite::pressAt(town, c.began), c.pressed);
        if (c.pressed) {
            EXPECT_TRUE(c.pressed->isPressed());
            step(8);
            EXPECT_NEAR(c.pressed->getScale(), 0.55f, 1e-4);
        }
        for (QZSprite* b : town)
            if (b != c.pressed) { EXPECT_FALSE(b->isPressed()); }
        EXPECT_EQ(QZSprite::releaseAt(town, c.ended), c.opened);
        step(8);
        for (QZSprite* b : town) {
            EXPECT_FALSE(b->isPressed());
            EXPECT_NEAR(b->getScale(), 0.5f, 1e-4);
        }
        EXPECT_EQ(audio->effectsPlayed().size(), c.opened ? 1u : 0u);
    }
}
