// A crowded battle's fighters for one frame: 68 tanks (8 heroes, 60 monsters), each with three
// effects running, stepped as the battle steps them (cooldowns, effects, foot, idle expression,
// second tick, bob, the per-frame clears). "tanks_us" is those calls; "frame_us" the director's
// frame after them (the parts' frame animations and bob moves, none renderer). Aim: the tanks'
// calls under 0.2 ms per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "HeadlessView.h"
#include "base/Log.h"
#include "cocos2d.h"
#include "common/ScreenId.h"
#include "entities/BattleLayerInterface.h"
#include "entities/TankSprite.h"
#include "tables/ItemRecords.h"
#include "tables/SkillRecords.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {

constexpr int kHeroes = 8;
constexpr int kMonsters = 60;
// Long enough that no effect ends while the benchmark runs.
constexpr int kLasting = 10000000;

// The battle layer as far as the fighters reach it: answers, no work.
class QuietBattle : public Layer, public BattleLayerInterface {
public:
    CREATE_FUNC(QuietBattle);
    bool isResultDecided() const override { return false; }
    int getOwnTeam() const override { return 0; }
    void destroyObjectSafe(Node*) override {}
    void launchSkillProjectiles(int, TankSprite*, int, int, int, const Vec2&) override {}
    void removeSummonedTank(TankSprite*) override {}
    void refillCharges(int64_t) override {}
    int randomBelow(int bound) override { return bound > 0 ? (_draw++ % bound) : 0; }
    // The input layer's questions: no input in this battle.
    bool isInputEnabled() const override { return false; }
    void enableInput() override {}
    TankSprite* getOwnTank() const override { return nullptr; }
    bool isAttackReady(int64_t) const override { return false; }
    bool isSkillReady(int64_t) const override { return false; }
    void resetAttackCharge(int64_t) override {}
    void resetSkillCharge(int64_t) override {}
    int getAttackChargePercent() const override { return 0; }
    int getSkillChargePercent() const override { return 0; }
    bool hasBombAtPosition(const Vec2&) const override { return false; }
    void performAction(int64_t, int, int, const Vec2&) override {}
    void moveOwnTank(const Vec2&) override {}
    void snapOwnTankToCell() override {}
    void makeActionArguments(int, int, std::vector<int32_t>&) override {}
    TankSprite* getWatchedTank() const override { return nullptr; }
    void pickWatchedTank() override {}
    void setQuitting() override {}

private:
    int _draw = 0;
};

_skill_data_Info skillRow(int type)
{
    _skill_data_Info row;
    row.id = 3000 + type;
    row.kind = type;
    row.effectLife = kLasting;
    return row;
}

_item_data_Info itemRow(int type)
{
    _item_data_Info row;
    row.id = 500 + type;
    row.useType = type;
    row.effectValue21 = kLasting;
    row.effectValue12 = 20; // attack bonus
    row.effectValue17 = 10; // speed malus
    return row;
}

// Three mixes of three effects, as a busy battle has them: value items with flags, a node that
// orbits its tank, one that rides on it, and the withering skill that swaps a picture every frame.
void addEffects(TankSprite* tank, int mix, Node* field)
{
    switch (mix % 3) {
    case 0: {
        const _item_data_Info values = itemRow(2), reverse = itemRow(18);
        const _skill_data_Info empower = skillRow(37);
        tank->addItemAttack(&values, nullptr);
        tank->addItemAttack(&reverse, nullptr);
        tank->addSkillAttack(&empower, nullptr);
        break;
    }
    case 1: {
        const _skill_data_Info orbit = skillRow(6), freeze = skillRow(0);
        const _item_data_Info stealth = itemRow(20);
        Node* orb = Node::create();
        field->addChild(orb);
        tank->addSkillAttack(&orbit, orb);
        tank->addSkillAttack(&freeze, nullptr);
        tank->addItemAttack(&stealth, nullptr);
        break;
    }
    default: {
        _skill_data_Info hold = skillRow(1);
        hold.followUpMode = 1; // its node rides on the tank
        const _skill_data_Info wither = skillRow(47), stealth = skillRow(19);
        Node* net = Node::create();
        field->addChild(net);
        tank->addSkillAttack(&hold, net);
        tank->addSkillAttack(&wither, nullptr);
        tank->addSkillAttack(&stealth, nullptr);
        break;
    }
    }
}

class Battlefield {
public:
    Battlefield()
    {
        _scene = Scene::create();
        _scene->retain();
        _scene->addChild(QuietBattle::create(), 0, kScreenBattle);
        static const int kHeroIds[] = {1, 2, 3};
        static const int kMonsterIds[] = {101, 102, 103};
        for (int i = 0; i < kHeroes + kMonsters; ++i) {
            const bool hero = i < kHeroes;
            TankSprite* tank = TankSprite::create(hero ? kHeroIds[i % 3] : kMonsterIds[i % 3]);
            if (!tank) continue;
            tank->setTeam(hero ? i % 2 : TankSprite::kTeamMonsters);
            tank->_active = 1;
            tank->_baseSpeed = 50;
            tank->_baseAttack = 100;
            tank->_attackMax = 40;
            tank->_skillSlots[0] = {7, 120, 0};
            tank->setPosition(float(60 + (i % 12) * 85), float(60 + (i / 12) * 90));
            tank->buildParts(TankSprite::kFacingLeft + i % 4);
            _scene->addChild(tank, 4);
            addEffects(tank, i, _scene);
            _tanks.push_back(tank);
        }
    }
    ~Battlefield()
    {
        for (TankSprite* tank : _tanks) tank->releaseCreatorReference();
        _scene->release();
    }

    Scene* scene() const { return _scene; }
    size_t size() const { return _tanks.size(); }
    // What the frame carries: part sprites and effect entries still running.
    int parts() const
    {
        int n = 0;
        for (TankSprite* tank : _tanks)
            for (int p = 0; p < TankSprite::kPartCount; ++p) n += tank->getPart(TankSprite::Part(p)) ? 1 : 0;
        return n;
    }
    int entries() const
    {
        int n = 0;
        for (TankSprite* tank : _tanks) n += int(tank->getSkillAttacks().size() + tank->getItemAttacks().size());
        return n;
    }

    // The battle's step of every live tank for one frame.
    void step()
    {
        ++_frame;
        for (size_t i = 0; i < _tanks.size(); ++i) {
            TankSprite* tank = _tanks[i];
            tank->updateCooldowns();
            tank->updateEffects();
            tank->refreshFootAnimation();
            // The idle roll comes every few seconds per tank, staggered.
            if ((_frame + int(i) * 7) % 180 == 0) tank->playIdleExpression();
            tank->advanceSecondTick();
            tank->takeSecondTick();
            tank->setMoving(i % 2);
            tank->playBobAnimation(tank->isMoving() ? 0.1f : 0.2f);
            tank->clearImmobilized();
            tank->clearStatusFlags();
        }
    }

private:
    Scene* _scene = nullptr;
    std::vector<TankSprite*> _tanks;
    int _frame = 0;
};

void runFrames(benchmark::State& state, Renderer* renderer, GLView* view)
{
    setLogSink([](const std::string&) {});
    TablesManager::getInstance()->LoadAll();
    Director* d = Director::getInstance();
    d->reset();
    d->setOpenGLView(view);
    d->setRenderer(renderer);
    {
        Battlefield field;
        if (field.size() != size_t(kHeroes + kMonsters)) state.SkipWithError("a sample hero did not load");
        d->runWithScene(field.scene());
        // Past the first second, so every animation and pulse is in its steady rhythm.
        for (int f = 0; f < 120; ++f) {
            field.step();
            d->mainLoop();
        }
        using Clock = std::chrono::steady_clock;
        Clock::duration inTanks{}, inFrame{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            field.step();
            const auto t1 = Clock::now();
            d->mainLoop();
            inTanks += t1 - t0;
            inFrame += Clock::now() - t1;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["tanks_us"] = std::chrono::duration<double, std::micro>(inTanks).count() / frames;
        state.counters["frame_us"] = std::chrono::duration<double, std::micro>(inFrame).count() / frames;
        state.counters["fighters"] = static_cast<double>(field.size());
        state.counters["parts"] = field.parts();
        state.counters["effects"] = field.entries();
        d->reset();
    }
    d->setRenderer(nullptr);
    d->setOpenGLView(nullptr);
    TablesManager::destroyInstance();
    setLogSink(nullptr);
}

void BM_SixtyEightFightersFrame(benchmark::State& state)
{
    runInHeadlessView(state, false, [&](Renderer* renderer, GLView* view) { runFrames(state, renderer, view); });
}
BENCHMARK(BM_SixtyEightFightersFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
