// The play server's own game rules for the offline road, read from the bundle's tables: which
// task comes first and next, which stage a task asks for, what a won stage gives (its reward
// row's items and a fixed experience), and the level an experience total reaches.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "PlayerRecord.h"
#include "tables/TableRecords.h"

class StageRules {
public:
    // Reads task.csv, pve.csv, reward.csv and level.csv from the folder. False with *error
    // set when one cannot be read.
    bool load(const std::string& csvFolder, std::string* error);

    int firstTask() const;
    // The task after this one in table order; 0 (no task) after the last.
    int nextTask(int task) const;
    // The stage a task asks for; 0 for an unknown task.
    int stageOfTask(int task) const;
    int levelForExperience(int experience) const;

    struct Win {
        int experienceGain = 0;
        std::vector<int> changedValues;   // player value indexes, ascending
        std::vector<int> changedProducts; // backpack slots, ascending
    };
    // The current task's stage was won: experience, level, the reward's items, the next task.
    Win applyStageWin(PlayerRecord& record, int experienceGain) const;

private:
    std::map<int, _task_data_info> _tasks;
    std::map<int, _pve_data_Info> _stages;
    std::map<int, _award_data_info> _rewards;
    std::map<int, _game_level> _levels;
};
