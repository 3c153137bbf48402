// The battle's one random source: every draw of a battle (tips, AI chances, drops, effects
// that wander) comes from it, so a battle replayed from its seed and its received events takes
// the same course on every client and in every test. Tests may script the next draws.
#pragma once
#include <cstdint>
#include <deque>
#include <random>

class BattleRandom {
public:
    explicit BattleRandom(uint32_t seed = 1) { reseed(seed); }

    void reseed(uint32_t seed)
    {
        _seed = seed;
        _engine.seed(seed);
        _scripted.clear();
    }
    uint32_t seed() const { return _seed; }

    // The next draw, 0 .. 2^31 - 1: a scripted value first, else the generator's.
    int next()
    {
        if (!_scripted.empty()) {
            int value = _scripted.front();
            _scripted.pop_front();
            return value;
        }
        return int(_engine() >> 1);
    }
    // next() % bound; 0 for a bound below 1.
    int below(int bound) { return bound < 1 ? 0 : next() % bound; }

    // The values the next draws return, in order (a test's script).
    void script(std::initializer_list<int> values) { _scripted.insert(_scripted.end(), values); }
    size_t scriptedLeft() const { return _scripted.size(); }

private:
    uint32_t _seed = 1;
    // The standard fixes this generator's sequence, so every platform draws the same numbers.
    std::mt19937 _engine;
    std::deque<int> _scripted;
};
