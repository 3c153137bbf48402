// Start-up cost of the data tables: every table of the sample set read and replaced.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "tables/TablesManager.h"

static void BM_LoadAllSampleTables(benchmark::State& state)
{
    // The bundle as found beside the build; an empty downloaded tree so the bundle is read.
    char tmpl[] = "/tmp/qzbenchtablesXXXXXX";
    std::string dir = mkdtemp(tmpl);
    writableRoot = dir + "/";
    cocos2d::setLogSink([](const std::string&) {});
    TablesManager* tm = TablesManager::getInstance();
    for (auto _ : state) {
        tm->LoadAll();
        benchmark::DoNotOptimize(tm->GetHeroInfo(1));
    }
    if (!tm->GetHeroInfo(1) || !tm->GetPveDataInfo(1)) state.SkipWithError("sample tables not found");
    TablesManager::destroyInstance();
    cocos2d::setLogSink(nullptr);
    writableRoot.clear();
    std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_LoadAllSampleTables)->Unit(benchmark::kMillisecond);
