// Where a screen draws its random numbers: rand() unless a test hands in its own, so a test
// knows which picture, name or part comes next.
#pragma once
#include <cstdlib>
#include <functional>
#include <utility>

class RandomSource {
public:
    // An empty function restores rand().
    void set(std::function<int()> source) { _source = std::move(source); }
    bool injected() const { return static_cast<bool>(_source); }
    // A number in 0..RAND_MAX as rand() gives it.
    int next() const { return _source ? _source() : std::rand(); }

private:
    std::function<int()> _source;
};
