// The task window (town window 47): the current main task (player value 39) and the daily
// tasks in a list, the chosen task's title, description and reward strip, and a go button that
// leads to where the task is done (the main task's stage, training, the boss war, the arena,
// the friend war).
#pragma once
#include <vector>

#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class TaskLayer : public WindowLayer {
public:
    static constexpr int kMainTask = 10000;
    static constexpr int kDailyHeader = 10001;
    static constexpr int kActionGo = 2;
    // The feature the daily tasks 5 and 6 ask for; the town has no window for it yet.
    static constexpr int kUnbuiltFeature = 26;

    CREATE_FUNC(TaskLayer);
    bool init() override;
    void onExit() override;

    void buildTaskList();
    void refreshTaskList();
    void showTask(int taskId);
    void showRewards(int rewardId);
    int onListCellTouched(int tag) override;

    CellListCtronller* getList() const { return _list; }
    cocos2d::Label* getTitleLabel() const { return _titleLabel; }
    cocos2d::Label* getDescriptionLabel() const { return _descriptionLabel; }
    const std::vector<cocos2d::Node*>& getRewardNodes() const { return _rewardNodes; }
    int getChosenTaskId() const { return _chosenTaskId; }

protected:
    void onButton(int actionId) override;

private:
    TaskLayer() = default;
    // The current main task's id, the first task.csv row's written in when value 39 is 0.
    static int mainTaskId();
    void addCell(int id, const char* normal, const char* pressed, const std::string& label);
    void go();

    CellListCtronller* _list = nullptr; // a child
    cocos2d::Label* _titleLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    std::vector<cocos2d::Node*> _rewardNodes; // children
    int _chosenTaskId = kMainTask;
};
