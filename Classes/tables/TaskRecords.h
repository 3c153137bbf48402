// Tasks, buildings, help and progression (task.csv, task_daily.csv, build.csv, help.csv,
// pvp_exp.csv, hp.csv, upgrade.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

struct _task_data_info {
    int id = 0;                // main-task id
    int value1 = 0;
    int stageId = 0;           // pve.csv id

    template <class V> void columns(V& v) { v(1, value1); v(2, stageId); }
};

struct _daytask_data_info {
    int id = 0;
    std::string title;
    std::string description;
    int value3 = 0;
    int rewardId = 0;

    template <class V> void columns(V& v) { v(1, title); v(2, description); v(3, value3); v(4, rewardId); }
};

struct _build_data_info {
    int id = 0;                // feature tag
    std::string text1;
    int requiredLevel = 0;
    int value3 = 0;

    template <class V> void columns(V& v) { v(1, text1); v(2, requiredLevel); v(3, value3); }
};

struct _helper_data_info {
    int id = 0;
    std::string title;
    std::string text;

    template <class V> void columns(V& v) { v(1, title); v(2, text); }
};

struct _experience_data_info {
    int id = 0;
    int values[8] = {};        // values[k - 1] is column k

    template <class V> void columns(V& v)
    {
        for (int k = 0; k < 8; ++k) v(1 + k, values[k]);
    }
};

struct _hp_data_info {
    int id = 0;
    int values[5] = {};        // values[k - 1] is column k

    template <class V> void columns(V& v)
    {
        for (int k = 0; k < 5; ++k) v(1 + k, values[k]);
    }
};

struct _upgrade_data_info {
    int id = 0;
    std::string text1;         // the key of the table's map
    std::string text2;

    template <class V> void columns(V& v) { v(1, text1); v(2, text2); }
};
