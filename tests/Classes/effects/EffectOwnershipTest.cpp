// The ownership rule: create() hands the creator a reference; holders give it back when they
// remove the object; whatever nobody gave back goes when the scene that holds it ends, and not
// before, so a plain pointer to an ended effect stays usable until then.
#include <gtest/gtest.h>

#include "EffectTestKit.h"
#include "effects/CreatorReferenceKeeper.h"
#include "effects/EffectSprite.h"

USING_NS_CC;

namespace {

class EffectOwnership : public EffectTest {
protected:
    int freed = 0;

    void SetUp() override
    {
        EffectTest::SetUp();
        // A short burst, a lasting aura, and a row that does not exist.
        useEffects({{.id = 1, .type = 5, .res = "fx_1105", .repeat = -1},
                    {.id = 2, .type = 2, .res = "fx_601", .frames = 4, .repeat = -1},
                    {.id = 3, .type = 1, .res = "fx_923"}},
                   {{.id = 80, .lifetime = 20, .entries = {{.part = 1, .life = 10}, {.part = 3, .life = 20}}},
                    {.id = 81, .lifetime = 999999, .entries = {{.part = 2, .life = 999999}}}});
    }
    EffectSprite* counted(int kind, int id)
    {
        EffectSprite* e = EffectSprite::create(kind, id, 0, 0);
        FreeCounter::attach(e, &freed);
        return e;
    }
};

} // namespace

TEST_F(EffectOwnership, EveryEffectIsReclaimedWhenItsSceneEndsWhateverItsCallerDid)
{
    const int perWay = 60;
    Node* layer = Node::create();
    scene->addChild(layer);
    std::vector<EffectSprite*> held;
    for (int i = 0; i < perWay; ++i) {
        // Fire and forget, by the rule: added, then the reference given back.
        EffectSprite* burst = counted(1, 80);
        layer->addChild(burst);
        burst->releaseCreatorReference();
        // Fire and forget as callers written for autoreleased objects do it.
        layer->addChild(counted(2, 80));
        // Held: decorations that last, and ones of a missing row.
        held.push_back(counted(1, 81));
        layer->addChild(held.back());
        held.push_back(counted(1, 4343));
        layer->addChild(held.back());
        // Kinds that never play, and effects made but never shown.
        layer->addChild(counted(0, 80));
        counted(1, 80);
    }
    step(40);
    // Holders still use their pointers after the effects ended or were removed.
    for (EffectSprite* e : held) {
        e->setVisible(false);
        e->setPosition(10, 10);
        e->removeFromParent();
    }
    step();
    EXPECT_EQ(freed, perWay) << "only the effects given back are freed before the scene ends";
    endScene();
    EXPECT_EQ(freed, 6 * perWay);
}

TEST_F(EffectOwnership, AnEffectGivenBackGoesInTheFrameItEnds)
{
    EffectSprite* burst = counted(1, 80);
    scene->addChild(burst);
    burst->releaseCreatorReference();
    EXPECT_FALSE(burst->holdsCreatorReference());
    EXPECT_EQ(framesUntil([&] { return freed == 1; }), 13);
}

TEST_F(EffectOwnership, AHolderGivesItsReferenceBackWhenItRemovesTheEffect)
{
    EffectSprite* aura = counted(1, 81);
    scene->addChild(aura);
    step(10);
    aura->removeFromParent();
    aura->releaseCreatorReference();
    aura->releaseCreatorReference(); // a second time does nothing
    step();
    EXPECT_EQ(freed, 1);
}

TEST_F(EffectOwnership, AnEffectBuiltForTheNextSceneMovesToItAndEndsWithIt)
{
    // The loading screen builds the next scene while the old one still runs.
    Scene* next = Scene::create();
    EffectSprite* aura = counted(1, 81);
    next->addChild(aura);
    Director::getInstance()->replaceScene(next);
    step(3);
    ASSERT_EQ(freed, 0);
    EXPECT_TRUE(aura->holdsCreatorReference());
    EXPECT_EQ(dynamic_cast<CreatorReferenceKeeper*>(next->getUserObject())->size(), 1u);
    EXPECT_GT(aura->getChildrenCount(), 0);
    scene = next;
    endScene();
    EXPECT_EQ(freed, 1);
}

TEST_F(EffectOwnership, AnEffectKeptAcrossAScenesEndIsHeldAgainByTheSceneItEnters)
{
    // A node the game keeps alive itself carries an effect from one scene into the next.
    Node* kept = Node::create();
    kept->retain();
    EffectSprite* aura = counted(1, 81);
    kept->addChild(aura);
    scene->addChild(kept);
    step();
    kept->removeFromParent();
    endScene();
    ASSERT_EQ(freed, 0);
    EXPECT_FALSE(aura->holdsCreatorReference());
    scene->addChild(kept);
    EXPECT_TRUE(aura->holdsCreatorReference());
    kept->release();
    step(5);
    aura->setVisible(false); // still valid: the new scene holds it
    EXPECT_EQ(freed, 0);
    endScene();
    EXPECT_EQ(freed, 1);
}

TEST_F(EffectOwnership, AnEffectMadeBeforeAnySceneRunsGoesWithTheFirstSceneThatEnds)
{
    HeadlessDirector::reset();
    counted(1, 80); // never placed
    EffectSprite* placed = counted(1, 81);
    scene = Scene::create();
    scene->addChild(placed);
    HeadlessDirector::runScene(scene);
    EXPECT_TRUE(placed->holdsCreatorReference());
    step(2);
    EXPECT_EQ(freed, 0);
    endScene();
    EXPECT_EQ(freed, 2);
}

TEST_F(EffectOwnership, GivingBackAfterTheScenesEndDoesNothingMore)
{
    EffectSprite* aura = counted(1, 81);
    aura->retain(); // the test keeps it past the scene to call it
    scene->addChild(aura);
    endScene();
    aura->releaseCreatorReference();
    EXPECT_EQ(freed, 0);
    aura->release();
    EXPECT_EQ(freed, 1);
}

TEST_F(EffectOwnership, AnEffectGivenBackUnshownGoesWithTheFrame)
{
    // Its timeline waits in the engine until the effect is shown: giving it back ends that too.
    EffectSprite* unused = counted(1, 80);
    unused->releaseCreatorReference();
    step();
    EXPECT_EQ(freed, 1);
    EffectSprite* removed = counted(1, 81);
    scene->addChild(removed);
    step(2);
    removed->removeFromParentAndCleanup(false);
    removed->releaseCreatorReference();
    step();
    EXPECT_EQ(freed, 2);
}
