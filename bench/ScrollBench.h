// The scroll of a long table for the list benches: every iteration moves the table from its top
// to its end and back over the frames, one director loop a frame. Sets the per-frame counter and
// returns the most table cells alive at once.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

#include "cocos2d.h"
#include "extensions/cocos-ext.h"

template <class SetOffset>
size_t scrollThereAndBack(benchmark::State& state, cocos2d::extension::TableView* table, int frames,
                          SetOffset setOffset)
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    const float top = table->minContainerOffset().y;
    const float end = table->maxContainerOffset().y;
    const float step = 2 * (end - top) / frames; // there and back again
    size_t mostCells = 0;
    for (auto _ : state) {
        for (int f = 0; f < frames; ++f) {
            const float travelled = step * f;
            const float y = travelled <= end - top ? top + travelled : end - (travelled - (end - top));
            setOffset(cocos2d::Vec2(0, y));
            director->mainLoop();
            mostCells = std::max(mostCells, size_t(table->getContainer()->getChildrenCount()));
        }
    }
    // Seconds per frame, printed with its SI prefix (u: microseconds).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    return mostCells;
}
