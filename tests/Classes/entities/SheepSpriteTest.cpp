// The polymorph overlay: one looping effect per facing, only the current one shown.
#include <gtest/gtest.h>

#include "EffectTestKit.h"
#include "effects/EffectSprite.h"
#include "entities/SheepSprite.h"

// Puts four effects on one overlay and checks that the facing shows one and hides the rest. SetUp
// loads the effect tables and the battle sheet before it creates the overlay, and addAll then
// fills the four slots. Tests turn the overlay with setDirection and compare the visible slots as
// a short string.
USING_NS_CC;

namespace {

class Sheep : public EffectTest {
protected:
    SheepSprite* sheep = nullptr;

    void SetUp() override
    {
        EffectTest::SetUp();
        loadEffectTables();
        loadBattleSheet();
        sheep = play(SheepSprite::create());
        ASSERT_NE(sheep, nullptr);
    }
    // The battle scene's four effects.
    void addAll()
    {
        sheep->addLeftEffect(697);
        sheep->addRightEffect(765);
        sheep->addUpEffect(716);
        sheep->addDownEffect(717);
    }
    // One character per slot in the order left, right, up, down: "-" for no effect, "x" for
    // visible, "." for hidden. ".x.." means that only the right one shows.
    std::string shown() const
    {
        std::string s;
        for (EffectSprite* e : {sheep->getLeftEffect(), sheep->getRightEffect(), sheep->getUpEffect(), sheep->getDownEffect()})
            s += !e ? '-' : e->isVisible() ? 'x' : '.';
        return s;
    }
};

} // namespace

TEST_F(Sheep, EachEffectSitsInTheMiddleAndAllButTheLeftAreFlipped)
{
    addAll();
    const Vec2 middle(sheep->getContentSize().width / 2, sheep->getContentSize().height / 2);
    const struct {
        EffectSprite* effect;
        int id;
        bool flipped;
    } cases[] = {{sheep->getLeftEffect(), 697, false}, {sheep->getRightEffect(), 765, true},
                 {sheep->getUpEffect(), 716, true}, {sheep->getDownEffect(), 717, true}};
    for (const auto& c : cases) {
        ASSERT_NE(c.effect, nullptr);
        EXPECT_EQ(c.effect->getEffectId(), c.id);
        EXPECT_EQ(c.effect->isFlippedX(), c.flipped) << c.id;
        EXPECT_EQ(c.effect->getPosition(), middle);
        EXPECT_EQ(c.effect->getLocalZOrder(), 1);
        EXPECT_EQ(c.effect->getParent(), sheep);
    }
}

TEST_F(Sheep, TheFacingChoosesTheOneEffectShown)
{
    addAll();
    struct Step {
        int facing;
        std::string shown; // left, right, up, down
    };
    // The steps run on one overlay, so order matters: 7 and 0 are no facings and leave the up
    // effect from step 4 showing.
    const Step steps[] = {{2, "x..."}, {3, ".x.."}, {4, "..x."}, {7, "..x."}, {0, "..x."}, {5, "...x"}};
    for (const auto& s : steps) {
        sheep->setDirection(s.facing);
        EXPECT_EQ(shown(), s.shown) << s.facing;
    }
}

TEST_F(Sheep, AMissingEffectShowsNothingForItsFacingAndTheOthersStillHide)
{
    sheep->addLeftEffect(697);
    sheep->addUpEffect(716);
    sheep->addDownEffect(717);
    sheep->setDirection(3);
    EXPECT_EQ(shown(), ".-..");
}

TEST_F(Sheep, TheOverlayGivesItsEffectsBackWhenItGoes)
{
    addAll();
    int freed = 0;
    // The counters are attached while the overlay still owns its effects; after its removal these
    // pointers may no longer be read.
    for (EffectSprite* e : {sheep->getLeftEffect(), sheep->getRightEffect(), sheep->getUpEffect(), sheep->getDownEffect()})
        FreeCounter::attach(e, &freed);
    step(10);
    sheep->removeFromParent(); // the item effect ended
    step(2);
    EXPECT_EQ(freed, 4);
}
