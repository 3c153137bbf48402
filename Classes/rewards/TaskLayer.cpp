/*
 * Shows the main task and the daily tasks in a list, with the text and rewards of the chosen one,
 * and leads the player to where it is done. A touched cell reaches showTask, which stores the id,
 * looks the row up in the tables and fills the labels and the reward strip. Touching the daily
 * header instead rebuilds the list with the daily rows below it. The go button later acts on the
 * stored id alone, either by switching to the battle scene or by asking the town overlay for a
 * feature window.
 */
#include "rewards/TaskLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "rewards/RewardGoods.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/IconSprite.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/ScreenLookup.h"
#include "shell/TransitionLoadingLayer.h"
#include "shell/_CellInfo.h"
#include "tables/TablesManager.h"
#include "windows/FeatureWindowRegistry.h"

USING_NS_CC;

namespace {
const Color3B kTaskText(142, 73, 53);
// Kept outside the class, so the log line appears once per run of the program and not once per
// window.
bool unbuiltFeatureLogged = false;
} // namespace

bool TaskLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenTask);
    addBackground("comm/task/task.png");
    addCloseButton(342, 220);
    const char* goImage = "comm/task/task_go.png";
    addButton(goImage, goImage, goImage, kActionGo, fromCentre(248, -196));
    _list = CellListCtronller::create(Size(194, 415));
    if (!_list) return false;
    // 48 is the row pitch when the picture cannot be loaded; otherwise it is the picture's height
    // plus a gap of 2, so a picture 60 high gives 62.
    float cellHeight = 48;
    if (Sprite* probe = Sprite::create("comm/task/task_main1.png")) cellHeight = probe->getContentSize().height + 2;
    _list->setupTable(8, CellListCtronller::kDirectionVertical, 182, cellHeight, 1);
    _list->setWindowId(kScreenTask);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-319, -223));
    // The list reports touches to its owner, which is how they arrive in onListCellTouched.
    _list->owner = this;
    addChild(_list, 5);
    addScaledList(_list);
    _titleLabel = Label::createWithSystemFont("", "", 25);
    _titleLabel->setColor(kTaskText);
    _titleLabel->setAnchorPoint(Vec2(0, 0.5f));
    _titleLabel->setPosition(fromCentre(-70, 150));
    addChild(_titleLabel, 5);
    _descriptionLabel = Label::createWithSystemFont("", "", 22, Size(362, 148));
    _descriptionLabel->setColor(kTaskText);
    _descriptionLabel->setAnchorPoint(Vec2(0, 1));
    _descriptionLabel->setPosition(fromCentre(-70, 115));
    addChild(_descriptionLabel, 5);
    // The labels and the list must exist by now, because showTask and addCell use them without
    // testing for null.
    buildTaskList();
    showTask(kMainTask);
    return true;
}

void TaskLayer::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

int TaskLayer::mainTaskId()
{
    // A reference, so the first row's id is written into the player's values and later readers of
    // that value find it too. With an empty table it stays 0.
    int32_t& task = playerInfo.values[_PlayerInfo::kValueMainTask];
    if (task == 0)
        if (const _task_data_info* first = TablesManager::getInstance()->GetTaskDataInfoByIndex(0)) task = first->id;
    return task;
}

void TaskLayer::addCell(int id, const char* normal, const char* pressed, const std::string& label)
{
    Sprite* content = Sprite::create(normal);
    if (!content) return;
    content->setTag(id);
    const Size s = content->getContentSize();
    CellListCtronller::addSelectionFrame(content, normal, pressed, pressed, Vec2(s.width / 2, s.height / 2), 3);
    if (!label.empty()) {
        Label* name = Label::createWithSystemFont(label, "", 25);
        name->setColor(kTaskText);
        name->setPosition(Vec2(s.width / 2, s.height / 2));
        content->addChild(name, 5);
    }
    auto* item = new _CellInfo();
    item->itemId = id;
    item->node = content;
    // Sprite::create returns an autoreleased node, so this reference keeps it alive for the item
    // that points at it.
    content->retain();
    _list->addItem(item);
}

void TaskLayer::buildTaskList()
{
    _list->clearItems();
    TablesManager* tables = TablesManager::getInstance();
    const _task_data_info* task = tables->GetTaskDataInfo(mainTaskId());
    // The same two lookups showTask makes: a main task without a table row or a stage gets no
    // cell, while the daily header is added regardless.
    if (task && tables->GetPveDataInfo(task->stageId))
        addCell(kMainTask, "comm/task/task_main1.png", "comm/task/task_main2.png", "");
    addCell(kDailyHeader, "comm/task/task_day1.png", "comm/task/task_day2.png", "");
}

void TaskLayer::refreshTaskList()
{
    // Starting from the short list keeps the daily rows from doubling when the header is touched
    // again.
    buildTaskList();
    TablesManager* tables = TablesManager::getInstance();
    // Row indices run from 0 without gaps, so the first null marks the end of the table.
    for (int n = 0;; ++n) {
        const _daytask_data_info* row = tables->GetDayTaskDataInfoByIndex(n);
        if (!row) break;
        addCell(row->id, "comm/task/task_list_1.png", "comm/task/task_list_2.png", row->title);
    }
}

int TaskLayer::onListCellTouched(int tag)
{
    // The base class's selected cell tag is not updated here; _chosenTaskId holds the choice.
    showTask(tag);
    return 0;
}

void TaskLayer::showTask(int taskId)
{
    _chosenTaskId = taskId;
    TablesManager* tables = TablesManager::getInstance();
    if (taskId == kDailyHeader) {
        _titleLabel->setString("");
        _descriptionLabel->setString("");
        refreshTaskList();
        return;
    }
    if (taskId == kMainTask) {
        const _task_data_info* task = tables->GetTaskDataInfo(mainTaskId());
        const _pve_data_Info* stage = task ? tables->GetPveDataInfo(task->stageId) : nullptr;
        if (!stage) return;
        _titleLabel->setString(stage->name);
        _descriptionLabel->setString(stage->description);
        showRewards(stage->rewardId);
        return;
    }
    const _daytask_data_info* row = tables->GetDayTaskDataInfo(taskId);
    if (!row) return;
    _titleLabel->setString(row->title);
    _descriptionLabel->setString(row->description);
    showRewards(row->rewardId);
}

void TaskLayer::showRewards(int rewardId)
{
    // Removing a node can free it, so the vector is emptied before anything else can read the
    // stale pointers. An unknown reward id then leaves the strip empty.
    for (Node* node : _rewardNodes) node->removeFromParent();
    _rewardNodes.clear();
    const _award_data_info* award = TablesManager::getInstance()->GetAwardDataInfo(rewardId);
    if (!award) return;
    int k = 0;
    // Places one icon with its count in the next slot. Slots are 65 apart from -54, so k = 0, 1, 2
    // give x = -54, 11, 76. Goods that cannot be found return before k grows, which leaves no gap
    // in the strip.
    auto place = [&](int kind, int id, int count, float iconScale) {
        std::string icon;
        if (!RewardGoods::find(kind, id, nullptr, &icon)) return;
        const float x = -54 + 65.0f * k;
        if (IconSprite* box = IconSprite::create("comm/backpack/backpack_box1.png", "", "")) {
            box->setIconScale(iconScale);
            box->addOverlay(resolveIconPath(icon + ".png"), 0);
            box->setPosition(fromCentre(x, -115));
            addChild(box, 10);
            _rewardNodes.push_back(box);
        }
        Label* countLabel = Label::createWithSystemFont("X" + std::to_string(count), "", 17);
        countLabel->setColor(kTaskText);
        countLabel->setPosition(fromCentre(x, -153));
        addChild(countLabel, 5);
        _rewardNodes.push_back(countLabel);
        ++k;
    };
    // Pairs come first, then the single weapon, item and skill, each counted as 1. An award with
    // one pair of 20 and a skill shows X20 at -54 and X1 at 11.
    for (const _reward_pair& pair : award->pairs)
        if (pair.itemId > 0 && pair.count > 0) place(3, pair.itemId, pair.count, 0.75f);
    if (award->weaponId != 0) place(1, award->weaponId, 1, 0.75f);
    if (award->itemId != 0) place(3, award->itemId, 1, 0.75f);
    if (award->skillId != 0) place(2, award->skillId, 1, 1.0f);
}

void TaskLayer::onButton(int actionId)
{
    if (actionId == 0) {
        advanceGuide(kGuideTargetControl);
        closeTownPopups();
        return;
    }
    if (actionId == kActionGo) go();
}

void TaskLayer::go()
{
    TablesManager* tables = TablesManager::getInstance();
    if (tables->GetHpDataInfo(1)) {
        if (findOnScreen<Node>(kTagEventLayer)) showMessageOnScreen(getLocalizedText("PhysicalEnough"));
        return;
    }
    WindowLayer* town = findOnScreen<WindowLayer>(kTagTownOverlay);
    // Apart from the main task, the cases are row ids of the daily table. A row with another id
    // can be listed and read, but the button does nothing for it, as for the daily header.
    switch (_chosenTaskId) {
    case kMainTask: {
        GameType = 0;
        // The value is read directly because init has already run mainTaskId, which replaced a 0
        // with the first row's id.
        const _task_data_info* task = tables->GetTaskDataInfo(playerInfo.values[_PlayerInfo::kValueMainTask]);
        if (!task) return;
        pveStageId = task->stageId;
        if (const _pve_data_Info* stage = tables->GetPveDataInfo(pveStageId)) battleMapId = stage->mapId;
        TransitionLoadingLayer::switchTo(kScreenBattle);
        return;
    }
    case 1:
        GameType = 1;
        TransitionLoadingLayer::switchTo(kScreenBattle);
        return;
    case 2:
        if (town) town->openFeature(kScreenBossWar);
        return;
    case 3:
        if (town) town->openFeature(kScreenArenaRoomList);
        return;
    case 4:
        if (town) town->openFeature(kScreenFriendWar);
        return;
    case 5:
    case 6:
        // Nothing opens this feature yet: one log line, and the task window stays as it is.
        if (!FeatureWindowRegistry::getInstance().find(kUnbuiltFeature)) {
            if (!unbuiltFeatureLogged) cocos2d::log("task window: feature %d has no window", kUnbuiltFeature);
            unbuiltFeatureLogged = true;
            return;
        }
        // Reached only when a window is registered under this feature id; the registry is asked on
        // each press.
        if (town) town->openFeature(kUnbuiltFeature);
        return;
    default:
        return;
    }
}
