// Start-up cost of the data tables: every table of the sample set read and replaced, alone and
// beside its limit (the same files read into memory and split on commas and newlines).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "PairTiming.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "tables/TablesManager.h"

namespace {

// The bundle as found beside the build; an empty downloaded tree so the bundle is read.
struct SampleTables {
    std::string dir;
    SampleTables()
    {
        char tmpl[] = "/tmp/qzbenchtablesXXXXXX";
        dir = mkdtemp(tmpl);
        writableRoot = dir + "/";
        cocos2d::setLogSink([](const std::string&) {});
    }
    ~SampleTables()
    {
        TablesManager::destroyInstance();
        cocos2d::setLogSink(nullptr);
        writableRoot.clear();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
};

void BM_LoadAllSampleTables(benchmark::State& state)
{
    SampleTables sample;
    TablesManager* tm = TablesManager::getInstance();
    for (auto _ : state) {
        tm->LoadAll();
        benchmark::DoNotOptimize(tm->GetHeroInfo(1));
    }
    if (!tm->GetHeroInfo(1) || !tm->GetPveDataInfo(1)) state.SkipWithError("sample tables not found");
}
BENCHMARK(BM_LoadAllSampleTables)->Unit(benchmark::kMillisecond);

// Every table file the load reads (the sample folder without the name list, which only the
// role screen reads).
std::vector<std::string> tableFiles()
{
    std::string hero = cocos2d::FileUtils::getInstance()->fullPathForFilename(resolveCsvPath("hero.csv"));
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(hero).parent_path(), ec)) {
        if (entry.path().extension() == ".csv" && entry.path().filename() != "name.csv")
            files.push_back(entry.path().string());
    }
    return files;
}

// The limit: each file read whole into memory and cut into fields.
size_t readAndSplit(const std::vector<std::string>& files, std::vector<char>& buffer,
                    std::vector<std::string_view>& fields)
{
    size_t count = 0;
    for (const std::string& path : files) {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            ::close(fd);
            continue;
        }
        buffer.resize(static_cast<size_t>(st.st_size));
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        ::close(fd);
        if (n <= 0) continue;
        const char* p = buffer.data();
        const char* end = p + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            const char* lineEnd = nl ? nl : end;
            fields.clear();
            for (const char* f = p;;) {
                const char* comma = static_cast<const char*>(std::memchr(f, ',', static_cast<size_t>(lineEnd - f)));
                fields.emplace_back(f, static_cast<size_t>((comma ? comma : lineEnd) - f));
                if (!comma) break;
                f = comma + 1;
            }
            count += fields.size();
            p = lineEnd + 1;
        }
    }
    return count;
}

void BM_LoadAllAgainstReadAndSplit(benchmark::State& state)
{
    SampleTables sample;
    TablesManager* tm = TablesManager::getInstance();
    const std::vector<std::string> files = tableFiles();
    std::vector<char> buffer;
    std::vector<std::string_view> fields;
    tm->LoadAll();
    runAgainstLimit(
        state, [&] { benchmark::DoNotOptimize(tm->LoadAll()); },
        [&] { benchmark::DoNotOptimize(readAndSplit(files, buffer, fields)); });
    if (!tm->GetHeroInfo(1) || files.empty()) state.SkipWithError("sample tables not found");
}
BENCHMARK(BM_LoadAllAgainstReadAndSplit)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
