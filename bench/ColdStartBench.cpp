// Cold start of the real program, headless: from the exec to the line it writes once its first
// frame is drawn (the start of the second frame). Without data (an empty bundle: the process,
// the engine and the libraries alone) and with the sample data, where the first frame is the
// server-selection screen. Aim: under 300 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "PairTiming.h"
#include "ProgramRun.h"
#include "TempFolder.h"

namespace {

void BM_ColdStartToFirstFrame(benchmark::State& state, bool sampleData)
{
    TempFolder home, emptyBundle;
    std::vector<std::pair<std::string, std::string>> env{
        {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"QZ_WRITABLE_PATH", home.path()}};
    if (!sampleData) env.emplace_back("QZ_RESOURCE_ROOT", emptyBundle.path());
    for (auto _ : state) {
        bool seen = false;
        // The clock stops at the line; the program's exit is not part of its start.
        ProgramResult r = runProgram(QZ_PROGRAM, {"--headless", "--frames", "2"}, env, 60,
                                     [&](const std::string& output) {
                                         if (!seen && output.find("qandorix: first frame drawn") != std::string::npos) {
                                             seen = true;
                                             state.PauseTiming();
                                         }
                                     });
        if (!seen) {
            state.SkipWithError(("the program ended before its first frame: " + r.output).c_str());
            break;
        }
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, no_data, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(BM_ColdStartToFirstFrame, sample_data_server_selection, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// Seconds from the exec to the program's "first frame drawn" line; negative when it never came.
double secondsToFirstFrame(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    double seconds = -1.0;
    runProgram(program, args, env, 60, [&](const std::string& output) {
        if (seconds < 0.0 && output.find("first frame drawn") != std::string::npos)
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
    });
    return seconds;
}

// The same start beside its limit, a minimal SDL program that draws one headless frame.
void BM_ColdStartAgainstMinimalSdl(benchmark::State& state, bool sampleData)
{
    TempFolder home, emptyBundle;
    std::vector<std::pair<std::string, std::string>> env{
        {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"QZ_WRITABLE_PATH", home.path()}};
    if (!sampleData) env.emplace_back("QZ_RESOURCE_ROOT", emptyBundle.path());
    bool failed = false;
    runAgainstLimitTimed(
        state,
        [&] {
            double s = secondsToFirstFrame(QZ_PROGRAM, {"--headless", "--frames", "2"}, env);
            failed = failed || s < 0.0;
            return s < 0.0 ? 0.0 : s;
        },
        [&] {
            double s = secondsToFirstFrame(QZ_MINIMAL_SDL_PROGRAM, {}, env);
            failed = failed || s < 0.0;
            return s < 0.0 ? 0.0 : s;
        });
    if (failed) state.SkipWithError("a program ended before its first frame");
}
BENCHMARK_CAPTURE(BM_ColdStartAgainstMinimalSdl, no_data, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_ColdStartAgainstMinimalSdl, sample_data_server_selection, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
