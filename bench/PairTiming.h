// One benchmark for a path of ours and the limit it is measured against: both run in the same
// process, alternating (which goes first swaps every round), so a busy machine slows both
// alike. The benchmark's time is ours; the counters give ours and the limit per round in
// microseconds and their ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

template <class Ours, class Limit, class Between>
void runAgainstLimit(benchmark::State& state, Ours ours, Limit limit, Between between)
{
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0.0, limitSeconds = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0.0, l = 0.0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            const auto start = Clock::now();
            if (runOurs) ours();
            else limit();
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            (runOurs ? o : l) = took;
            between();
        }
        oursFirst = !oursFirst;
        oursSeconds += o;
        limitSeconds += l;
        state.SetIterationTime(o);
    }
    const double rounds = static_cast<double>(state.iterations());
    if (rounds == 0 || limitSeconds <= 0.0) return;
    state.counters["ours_us"] = oursSeconds / rounds * 1e6;
    state.counters["limit_us"] = limitSeconds / rounds * 1e6;
    state.counters["ratio"] = oursSeconds / limitSeconds;
}

template <class Ours, class Limit>
void runAgainstLimit(benchmark::State& state, Ours ours, Limit limit)
{
    runAgainstLimit(state, ours, limit, [] {});
}

// The same, for paths that time themselves: ours and limit return the seconds they took.
template <class Ours, class Limit>
void runAgainstLimitTimed(benchmark::State& state, Ours ours, Limit limit)
{
    double oursSeconds = 0.0, limitSeconds = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        double o = 0.0, l = 0.0;
        if (oursFirst) {
            o = ours();
            l = limit();
        } else {
            l = limit();
            o = ours();
        }
        oursFirst = !oursFirst;
        oursSeconds += o;
        limitSeconds += l;
        state.SetIterationTime(o);
    }
    const double rounds = static_cast<double>(state.iterations());
    if (rounds == 0 || limitSeconds <= 0.0) return;
    state.counters["ours_us"] = oursSeconds / rounds * 1e6;
    state.counters["limit_us"] = limitSeconds / rounds * 1e6;
    state.counters["ratio"] = oursSeconds / limitSeconds;
}
