// The bundle's own manifests and sound recipes (tools/art): every sound the game plays comes from
// a recipe, none is left a plain tone, and no recipe is written for a name that no row has (a
// misspelt recipe name would leave its sound a tone without a word). The engine's self-test
// sounds (engine_test/) stay tones on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kArtDir = fs::path(QZ_TEST_DATA_DIR) / ".." / ".." / "tools" / "art";

bool isSound(const std::string& name)
{
    auto ends = [&](const char* tail) {
        const std::string t(tail);
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    return ends(".wav") || ends(".ogg");
}

// The first field of every line that is not blank and not a comment; the manifests' header
// lines are skipped by the caller.
std::vector<std::string> firstFields(const fs::path& file)
{
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line.substr(0, line.find(',')));
    }
    return out;
}

std::set<std::string> soundRows()
{
    std::set<std::string> rows;
    for (const auto& entry : fs::directory_iterator(kArtDir)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("manifest", 0) != 0 || entry.path().extension() != ".csv") continue;
        std::vector<std::string> names = firstFields(entry.path());
        if (!names.empty()) names.erase(names.begin()); // the header
        for (const std::string& n : names)
            if (isSound(n)) rows.insert(n);
    }
    return rows;
}

TEST(SoundRecipeTest, EverySoundOfTheGameHasARecipeAndEveryRecipeNamesASound)
{
    const std::set<std::string> rows = soundRows();
    ASSERT_FALSE(rows.empty()) << "no manifest found under " << kArtDir;
    std::map<std::string, int> recipes;
    for (const std::string& n : firstFields(kArtDir / "sounds.csv")) ++recipes[n];

    for (const std::string& row : rows) {
        if (row.rfind("engine_test/", 0) == 0) continue;
        EXPECT_EQ(recipes.count(row), 1u) << row << " has no recipe and would stay a tone";
    }
    for (const auto& [name, count] : recipes) {
        EXPECT_TRUE(rows.count(name)) << "the recipe " << name << " names no sound row";
        EXPECT_EQ(count, 1) << name << " has " << count << " recipes; only the last would count";
    }
}

} // namespace
