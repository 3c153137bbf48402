/*
 * Lists the stages of one terrain or of a war mode and starts what the player picks. init chooses
 * the list by GameType, and for a stage battle also by selectedTerrainId, so both must be set
 * before create. Each table row becomes a box from makeStageBox, which addItem hands to the cell
 * list. The fight and edit buttons carry their id as the menu item's tag; the callbacks read it
 * back, store it in a global and switch to the battle or the map editor.
 */
#include "lobby/PveSelectLayer.h"

#include <algorithm>

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "lobby/FightChoiceLayer.h"
#include "net/GameGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/IconSprite.h"
#include "shell/TransitionLoadingLayer.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
const Color4B kTextColour(142, 73, 53, 255);
constexpr int kRewardPairs = 5;

Label* boxLabel(const std::string& text, float size, const Vec2& position, const Vec2& anchor = Vec2(0, 0.5f))
{
    Label* label = Label::createWithSystemFont(text, "", size);
    label->setTextColor(kTextColour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    return label;
}

// The tag carries the stage or map id to the callback, where taggedId reads it. A new Menu places
// itself at the middle of the window, so it is moved to zero to make the item's position count
// from the box's corner.
void addMenuItem(Sprite* box, MenuItem* item, int tag, const Vec2& position)
{
    if (!item) return;
    item->setTag(tag);
    item->setPosition(position);
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(Vec2::ZERO);
    box->addChild(menu, 3);
}

// Gives 0 when the sender is not a node.
int taggedId(Ref* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getTag() : 0;
}
} // namespace

bool PveSelectLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kWindowTag);
    addBackground("comm/pveui/pve_ui.png");
    addCloseButton(247, 209);
    // The box picture is measured once, before the list is set up, because the cell size and the
    // positions inside every box derive from it.
    if (Sprite* box = Sprite::create("comm/pveui/pve_ui_box.png")) _boxSize = box->getContentSize();
    _list = CellListCtronller::create(Size(kListWidth, kListHeight));
    if (!_list) return false;
    _list->setupTable(22, CellListCtronller::kDirectionVertical, _boxSize.width, _boxSize.height, 1);
    _list->setCellHeight(_boxSize.height + kRowGap);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-217, -225));
    _list->owner = this;
    addChild(_list, 5);
    addScaledList(_list);
    // The window id differs by mode: the stage list belongs to the map screen, both war lists to
    // the battle room. Other game types leave the list empty.
    switch (GameType) {
    case kGameTypePveStage:
        _list->setWindowId(kScreenStageChoice);
        showStageList(selectedTerrainId);
        break;
    case kGameTypeCoopPve:
        _list->setWindowId(kScreenPvpRoom);
        showFriendWarList();
        break;
    case kGameTypeUnionPve:
        _list->setWindowId(kScreenPvpRoom);
        showUnionWarList();
        break;
    default:
        break;
    }
    return true;
}

// The items are cleared while the list is still a child of this window. Removing the children may
// destroy the list and the title, so both pointers are set to null afterwards.
void PveSelectLayer::onExit()
{
    if (_list) _list->clearItems();
    unscheduleUpdate();
    removeAllChildrenWithCleanup(true);
    _list = nullptr;
    _title = nullptr;
    WindowLayer::onExit();
}

void PveSelectLayer::setTitle(const std::string& image)
{
    // A second call swaps the picture of the existing title instead of stacking another sprite on
    // it.
    if (_title) {
        _title->setTexture(image);
        return;
    }
    _title = Sprite::create(image);
    if (!_title) return;
    _title->setPosition(fromCentre(0, 230));
    addChild(_title, 3);
}

// Builds one row: number, name, rewards and, if editFlag is not 0, an edit button tagged with the
// map id. War rows also get a selection frame and their own start position for the rewards.
// Returns null when the box picture cannot be loaded.
Sprite* PveSelectLayer::makeStageBox(int position, const std::string& name, int rewardId, int editFlag, int mapId,
                                     bool warList)
{
    Sprite* box = Sprite::create("comm/pveui/pve_ui_box.png");
    if (!box) return nullptr;
    const float w = _boxSize.width, h = _boxSize.height;
    if (warList) {
        const char* image = "comm/pveui/pve_ui_box.png";
        CellListCtronller::addSelectionFrame(box, image, image, image, Vec2(w / 2, h / 2), 0);
    }
    box->addChild(boxLabel("第" + std::to_string(position) + "节:", 20, Vec2(8, h / 2 + 20)), 3);
    box->addChild(boxLabel(name, 25, Vec2(8, h / 2 - 20)), 3);

    TablesManager* tables = TablesManager::getInstance();
    const float x0 = warList ? kWarRewardX : kRewardX;
    int shown = 0;
    if (const _award_data_info* award = tables->GetAwardDataInfo(rewardId)) {
        for (int p = 0; p < kRewardPairs; ++p) {
            const _reward_pair& pair = award->pairs[p];
            // Unusable pairs are skipped without advancing shown, so the icons leave no gaps: if
            // only pairs 0 and 2 are good, they stand at x0 and x0 + kRewardStep.
            if (pair.itemId <= 0 || pair.count <= 0) continue;
            const _item_data_Info* item = tables->GetItemDataInfo(pair.itemId);
            if (!item) continue;
            const char* frame = "comm/backpack/backpack_box1.png";
            IconSprite* icon = IconSprite::create(frame, frame, frame);
            if (!icon) continue;
            const float x = x0 + kRewardStep * static_cast<float>(shown);
            icon->setIconScale(0.75f);
            icon->setAnchorPoint(Vec2(0, 0.5f));
            icon->setScale(0.9f);
            icon->addOverlay(resolveIconPath(item->iconImage + ".png"), 0);
            icon->setPosition(Vec2(x, h / 2 + 6));
            box->addChild(icon, 2);
            box->addChild(boxLabel("X" + std::to_string(pair.count), 20, Vec2(x + 30, 15), Vec2(0.5f, 0.5f)), 5);
            ++shown;
        }
    }
    if (editFlag != 0) {
        addMenuItem(box, MenuItemImage::create("SandUI/editBtn.png", "SandUI/editBtn.png",
                                               [this](Ref* sender) { onWarStageChosen(sender); }),
                    mapId, Vec2(150, 62));
    }
    return box;
}

void PveSelectLayer::addFightButton(Sprite* box, int stageId)
{
    addMenuItem(box, MenuItemImage::create("comm/pveui/pve_ui_fight.png", "comm/pveui/pve_ui_fight2.png",
                                           [this](Ref* sender) { onStageChosen(sender); }),
                stageId, Vec2(_boxSize.width / 2 + 162, _boxSize.height / 2));
}

// The box has no parent yet and would go with the autorelease pool, so it is retained for the
// list. Its tag becomes the row number, starting at 1.
void PveSelectLayer::addItem(Sprite* box, int itemId, int position)
{
    auto* item = new _CellInfo();
    item->itemId = itemId;
    box->retain();
    box->setTag(position);
    item->node = box;
    _list->addItem(item);
}

// Walks the whole stage table until the first missing index and keeps the rows of this terrain.
// The number shown is the place in the whole table: if a terrain's first row has index 10, its
// list starts at 11.
void PveSelectLayer::showStageList(int terrain)
{
    _list->clearItems();
    setTitle("comm/pveui/" + std::to_string(terrain) + ".png");
    TablesManager* tables = TablesManager::getInstance();
    const int taskId = playerInfo.values[_PlayerInfo::kValueMainTask];
    const _task_data_info* task = tables->GetTaskDataInfo(taskId);
    const int taskStage = task ? task->stageId : 0;
    const float w = _boxSize.width, h = _boxSize.height;
    int kept = 0, lastPassed = 0;
    for (int index = 0;; ++index) {
        const _pve_data_Info* row = tables->GetPveDataInfoByIndex(index);
        if (!row) break;
        if (row->chapter != terrain) continue;
        ++kept;
        Sprite* box = makeStageBox(index + 1, row->name, row->rewardId, row->editable, row->mapId, false);
        if (!box) continue;
        // With a main task at stage 5, stage 4 is passed, stage 5 is open but unmarked, and stage
        // 6 is locked if its progressFlag is 0. A row with another progressFlag is never locked. A
        // main task of 0 marks every stage as passed.
        const bool passed = row->id < taskStage || taskId == 0;
        const bool locked = row->progressFlag == 0 && row->id > taskStage && taskId >= 1;
        if (passed && !locked) {
            if (Sprite* mark = Sprite::create("comm/pveui/pve_ui_box_pass.png")) {
                mark->setPosition(Vec2(60, h / 2));
                box->addChild(mark, 3);
            }
            // Counts within this terrain's rows, from 1, since the scroll offset is worked out
            // from these rows alone. Rows with a progressFlag do not move the scroll position.
            if (row->progressFlag == 0) lastPassed = kept;
        }
        if (locked) {
            if (Sprite* mark = Sprite::create("comm/pveui/pve_ui_box_close.png")) {
                mark->setPosition(Vec2(w / 2 + 150, h / 2));
                box->addChild(mark, 3);
            }
        } else {
            // An open stage gets the fight button in the place where a locked one shows its closed
            // mark.
            addFightButton(box, row->id);
        }
        addItem(box, row->mapId, index + 1);
    }
    _list->setContentOffset(Vec2(0, scrollOffsetFor(kept, lastPassed, h + kRowGap)));
}

float PveSelectLayer::scrollOffsetFor(int rows, int lastPassed, float rowHeight)
{
    // The last passed stage three rows from the bottom of the view, never past either end of
    // the rows there are (a short list does not scroll at all).
    const float content = std::max(static_cast<float>(rows) * rowHeight, kListHeight);
    // The lowest offset allowed, 0 being the highest. For example, 10 rows of 100 in a view 400
    // high give a top of -600. With stage 4 passed last the offset is (4 - 10 + 3) * 100 = -300;
    // with none passed -700 is raised to -600, and with all passed 300 is cut to 0.
    const float top = kListHeight - content;
    return std::max(top, std::min(0.0f, static_cast<float>(lastPassed - rows + 3) * rowHeight));
}

// Row is the table's row type and byIndex must return null past the last row, which ends the loop.
// War rows have no passed or locked state and no fight button; the list item carries the row's id,
// where the stage list stores the map id.
template <class Row, class Lookup>
void PveSelectLayer::showWarList(const char* title, Lookup byIndex)
{
    _list->clearItems();
    setTitle(title);
    for (int index = 0;; ++index) {
        const Row* row = byIndex(index);
        if (!row) break;
        if (Sprite* box = makeStageBox(index + 1, row->name, row->rewardId, row->editable, row->mapId, true))
            addItem(box, row->id, index + 1);
    }
}

void PveSelectLayer::showFriendWarList()
{
    showWarList<_ppve_data_Info>("comm/pveui/pve_friend_war.png",
                                 [](int i) { return TablesManager::getInstance()->GetPpveDataInfoByIndex(i); });
}

void PveSelectLayer::showUnionWarList()
{
    showWarList<_union_pve_data_info>("comm/pveui/pve_union_war.png",
                                      [](int i) { return TablesManager::getInstance()->GetUnionPveDataInfoByIndex(i); });
}

void PveSelectLayer::onStageChosen(Ref* sender)
{
    // The tag is the stage id set by addFightButton. The stage and its map are stored before the
    // scene switch; if the row is not found, battleMapId keeps its former value.
    pveStageId = taggedId(sender);
    if (const _pve_data_Info* row = TablesManager::getInstance()->GetPveDataInfo(pveStageId)) battleMapId = row->mapId;
    advanceGuide(kGuideTargetPanel);
    // The game type stays as the stage choice set it: a stage battle.
    TransitionLoadingLayer::switchTo(kScreenBattle);
}

void PveSelectLayer::onWarStageChosen(Ref* sender)
{
    // Here the tag is a map id, not a stage id, because makeStageBox tags the edit button with
    // mapId.
    editedMapId = taggedId(sender);
    advanceGuide(kGuideTargetPanel);
    TransitionLoadingLayer::switchTo(kScreenMapEditor);
}

void PveSelectLayer::onButton(int actionId)
{
    if (actionId != 0) return;
    // The map screen hosts this window, so it does the closing and then puts the pressed terrain
    // button back to normal.
    auto* host = findOnScreen<FightChoiceLayer>(kScreenStageChoice);
    if (!host) return;
    host->closePopups();
    host->resetStageButtons();
}
