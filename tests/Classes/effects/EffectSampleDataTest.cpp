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
    auto watch = [&] {
        bool anyLeft = false;
        for (auto& [id, effect] : playing) {
            mostParts[id] = std::max(mostParts[id], static_cast<size_t>(effect->getChildrenCount()));
            anyLeft = anyLeft || effect->getParent() != nullptr;
        }
        return !anyLeft;
    };
    // Two seconds at the game's pace, then lasting effects (hours of game time) in long frames,
    // with every timer still firing in order.
    for (int f = 0; f < 120; ++f) {
        watch();
        step();
    }
    Director::getInstance()->setAnimationInterval(2.0);
    int frames = framesUntil(watch, 30000);
    EXPECT_GT(frames, 0) << "effects still playing";
    for (const auto& [id, parts] : mostParts) EXPECT_GT(parts, 0u) << "effect " << id << " showed nothing";
    for (const auto& line : log.lines()) EXPECT_FALSE(reportsSomethingMissing(line)) << line;
    EXPECT_FALSE(audio->effectsPlayed().empty());
    for (const auto& call : audio->effectsPlayed())
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(call.path)) << call.path;
}

TEST_F(EffectSampleData, AnEffectMidPlay)
{
    // Pictures only (particles are left out: their floating point differs between builds): a
    // frame animation, a pulse on the top edge, a fading glow on the right and a turning mark on
    // the left, played facing right.
    useEffects({{.id = 1, .type = 2, .res = "fx_948", .frames = 4, .repeat = -1, .cycle = 10},
                {.id = 2, .type = 5, .res = "fx_1105", .repeat = -1, .cycle = 40},
                {.id = 3, .type = 17, .res = "fx_1125", .facingMode = 1, .repeat = -1, .cycle = 60},
                {.id = 4, .type = 7, .res = "fx_1084", .facingMode = 1, .repeat = -1, .cycle = 120}},
               {{.id = 95, .lifetime = 500,
                 .entries = {{.part = 1, .z = 1, .life = 500}, {.part = 2, .delay = 10, .anchor = 3, .z = 2, .life = 500},
                             {.part = 3, .delay = 20, .anchor = 1, .life = 500},
                             {.part = 4, .delay = 20, .anchor = 2, .life = 500}}}});
    expectSnapshot(
        [] {
            Scene* shown = Scene::create();
            shown->addChild(LayerColor::create(Color4B(40, 44, 56, 255)));
            EffectSprite* effect = EffectSprite::create(1, 95, 3, 0);
            effect->setPosition(160, 110);
            effect->setScale(1.4f);
            shown->addChild(effect);
            effect->releaseCreatorReference();
            return shown;
        },
        40, "effect_mid_play");
}
