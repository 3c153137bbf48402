/*
 * Keeps four tables in memory as maps ordered by id and answers questions about a player's
 * progress by looking them up. load fills the maps and the other methods only read them, so before
 * a load they answer 0, or level 1. applyStageWin ties them together: the record's current task
 * leads to a stage, the stage to a reward row and the row to backpack items, before the task moves
 * on.
 */
#include "StageRules.h"

#include <algorithm>
#include <set>

#include "tables/TableRowReader.h"

namespace {
// Level rows above this are ignored, whatever the experience total.
constexpr int kMaxLevel = 50;

template <class R>
bool loadTable(const std::string& folder, const char* file, std::map<int, R>& out, std::string* error)
{
    StaticDataMap data;
    if (!CStaticDataLoader::LoadStaticData(data, folder + "/" + file)) {
        *error = std::string("cannot read ") + file;
        return false;
    }
    // Cleared only once the file has been read, so a failed read leaves the old rows in place.
    out.clear();
    for (const auto& row : data) out[row.first] = makeRecord<R>(row);
    return true;
}
} // namespace

bool StageRules::load(const std::string& csvFolder, std::string* error)
{
    // Stops at the first failure: the tables before it are already replaced, those after it are
    // untouched.
    return loadTable(csvFolder, "task.csv", _tasks, error) && loadTable(csvFolder, "pve.csv", _stages, error) &&
           loadTable(csvFolder, "reward.csv", _rewards, error) && loadTable(csvFolder, "level.csv", _levels, error);
}

int StageRules::firstTask() const
{
    return _tasks.empty() ? 0 : _tasks.begin()->first;
}

int StageRules::nextTask(int task) const
{
    // The given task need not exist: with tasks 1, 2 and 5, both 2 and 3 lead to 5.
    auto it = _tasks.upper_bound(task);
    return it == _tasks.end() ? 0 : it->first;
}

int StageRules::stageOfTask(int task) const
{
    auto it = _tasks.find(task);
    return it == _tasks.end() ? 0 : it->second.stageId;
}

int StageRules::levelForExperience(int experience) const
{
    int level = 1;
    // Looks at every row, so thresholds need not rise with the level. With level 2 at 100 and
    // level 3 at 300, a total of 250 gives 2.
    for (const auto& row : _levels)
        if (row.first <= kMaxLevel && row.second.experience <= experience) level = std::max(level, row.first);
    return level;
}

StageRules::Win StageRules::applyStageWin(PlayerRecord& record, int experienceGain) const
{
    Win win;
    std::set<int> values, products;
    int32_t* v = record.values;
    // Saturating: a total near the top of int32 must not wrap into a negative experience.
    const int64_t total = std::min<int64_t>(INT32_MAX, int64_t(v[PlayerRecord::kExperience]) + experienceGain);
    // The gain really applied: 100 on top of 2147483600 stops at 2147483647 and is reported as 47.
    win.experienceGain = static_cast<int>(total - v[PlayerRecord::kExperience]);
    v[PlayerRecord::kExperience] = static_cast<int32_t>(total);
    values.insert(PlayerRecord::kExperience);
    const int level = levelForExperience(v[PlayerRecord::kExperience]);
    if (level != v[PlayerRecord::kLevel]) {
        v[PlayerRecord::kLevel] = level;
        values.insert(PlayerRecord::kLevel);
    }
    // Must come before the task moves on below. A task without a stage or reward row gives no
    // items, but the win still counts.
    auto stage = _stages.find(stageOfTask(v[PlayerRecord::kCurrentTask]));
    if (stage != _stages.end()) {
        auto reward = _rewards.find(stage->second.rewardId);
        if (reward != _rewards.end()) {
            for (const auto& pair : reward->second.pairs) {
                if (pair.itemId <= 0 || pair.count <= 0) continue;
                int slot = record.addItem(pair.itemId, pair.count);
                // A set, because two reward pairs may end up in the same slot, which is then
                // reported once.
                if (slot >= 0) products.insert(slot);
            }
        }
    }
    v[PlayerRecord::kCurrentTask] = nextTask(v[PlayerRecord::kCurrentTask]);
    values.insert(PlayerRecord::kCurrentTask);
    win.changedValues.assign(values.begin(), values.end());
    win.changedProducts.assign(products.begin(), products.end());
    return win;
}
