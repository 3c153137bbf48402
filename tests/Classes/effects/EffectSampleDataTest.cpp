// Every effect of the bundle's sample data plays to its end with the bundle's own art, and one
// effect is drawn mid-play.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "EffectTestKit.h"
#include "TablesTestSupport.h"
#include "effects/EffectSprite.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

class EffectSampleData : public EffectTest {};

// Log lines that mean a file or row the effects needed could not be had.
bool reportsSomethingMissing(const std::string& line)
{
    for (const char* word : {"missing", "refused", "cannot", "skipped", "particles", "no frame", "not a"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

} // namespace

TEST_F(EffectSampleData, EveryEffectRowPlaysToItsEndWithNothingMissing)
{
    loadEffectTables();
    // Lasting effects run for hours of game time: long frames get them to their end sooner,
    // with every timer still firing in order.
    Director::getInstance()->setAnimationInterval(0.5);
    std::map<int, EffectSprite*> playing;
    std::map<int, size_t> mostParts;
    int i = 0;
    for (const auto& [id, row] : TablesManagerTestAccess::overlayEffects()) {
        EffectSprite* effect = play(EffectSprite::create(1, id, 3, 1));
        ASSERT_NE(effect, nullptr);
        effect->setPosition(200 + 10 * (i % 40), 100 + 10 * (i / 40));
        playing[id] = effect;
        ++i;
    }
    ASSERT_GT(playing.size(), 50u);
    int frames = framesUntil(
        [&] {
            bool anyLeft = false;
            for (auto& [id, effect] : playing) {
                mostParts[id] = std::max(mostParts[id], static_cast<size_t>(effect->getChildrenCount()));
                anyLeft = anyLeft || effect->getParent() != nullptr;
            }
            return !anyLeft;
        },
        30000);
    EXPECT_GT(frames, 0) << "effects still playing";
    for (const auto& [id, parts] : mostParts) EXPECT_GT(parts, 0u) << "effect " << id << " showed nothing";
    for (const auto& line : log.lines()) EXPECT_FALSE(reportsSomethingMissing(line)) << line;
    EXPECT_FALSE(audio->effectsPlayed().empty());
    for (const auto& call : audio->effectsPlayed())
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(call.path)) << call.path;
    EXPECT_TRUE(audio->activeEffects().empty() || std::all_of(audio->effectsPlayed().begin(), audio->effectsPlayed().end(),
                                                              [](const auto& c) { return !c.loop; }));
}

TEST_F(EffectSampleData, ALevelUpShineMidPlay)
{
    loadEffectTables();
    expectSnapshot(
        [] {
            Scene* shown = Scene::create();
            shown->addChild(LayerColor::create(Color4B(40, 44, 56, 255)));
            // 948: a burst, a spark rising from the top edge 0.2 s later, a second burst at 0.4 s.
            EffectSprite* shine = EffectSprite::create(1, 948, 0, 0);
            shine->setPosition(160, 120);
            shine->setScale(1.5f);
            shown->addChild(shine);
            shine->releaseCreatorReference();
            return shown;
        },
        33, "effect_level_up_mid_play");
}
