/*
 * Offers the PvP entries that fit the battle room's game mode and hands the player's choice to the
 * CreateRoomLayer found on screen. showMapList builds the frame and the list once init has set up
 * the window, then calls fillMapList, which makes one cell per matching table row. A touched cell
 * comes back through onListCellTouched and an edit button through onEditMap; both set the shared
 * map ids before they call the room. Closing also goes through the room, so this layer does not
 * remove itself.
 */
#include "lobby/SelectMapLayer.h"

#include "common/ScreenId.h"
#include "common/StringHelpers.h"
#include "lobby/CreateRoomLayer.h"
#include "net/GameGlobals.h"
#include "shell/CellListCtronller.h"
#include "shell/ScreenLookup.h"
#include "shell/_CellInfo.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

int mapPlayValue = 0;

bool SelectMapLayer::init()
{
    if (!initWindow(true)) return false;
    mapPlayValue = 0;
    return true;
}

void SelectMapLayer::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

void SelectMapLayer::setPopupScale(float scale)
{
    WindowLayer::setPopupScale(scale);
    // The list is null until showMapList has run, so a scale set earlier reaches only the window.
    if (_list) _list->setPopupScale(scale);
}

void SelectMapLayer::showMapList(int)
{
    if (Sprite* frame = Sprite::create("comm/pvp/pvp_map.png")) {
        frame->setPosition(fromCentre(0, 0));
        addChild(frame, 0);
    }
    addButton("closeBtn.png", "closeBtn.png", "closeBtn.png", 0, fromCentre(215, 217), 2);
    // Loaded only to measure it: the cell size is this picture plus 15 across and 4 down, and
    // fillMapList centres its children by it.
    if (Sprite* box = Sprite::create("comm/pvp/pvp_map_box.png")) _boxSize = box->getContentSize();
    _list = CellListCtronller::create(Size(385, 436));
    if (!_list) return;
    _list->setupTable(0, CellListCtronller::kDirectionVertical, _boxSize.width + 15, _boxSize.height + 4, 1);
    _list->setWindowId(kScreenPvpRoom);
    _list->owner = this;
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-192.5f + 2, -218 - 23));
    addChild(_list, 5);
    if (GameType == kGameTypePvpRoom) {
        mapPlayValue = 0;
        fillMapList(kListType);
    }
}

void SelectMapLayer::fillMapList(int type)
{
    if (!_list) return;
    _list->clearItems();
    // The list is already empty here, so any type but kListType leaves it empty.
    if (type != kListType) return;
    TablesManager* tables = TablesManager::getInstance();
    const float w = _boxSize.width, h = _boxSize.height;
    // The table gives no count, so the first null row ends the loop; rows of another mode are
    // passed over but still use up an index.
    for (int index = 0;; ++index) {
        const _pvp_data_Info* row = tables->GetPvpDataInfoByIndex(index);
        if (!row) break;
        if (row->gameMode != battleRoomInfo.roomGameMode) continue;
        const _mapDataInfo* map = tables->GetMapDataInfo(row->mapId);
        if (!map) break;
        Sprite* box = Sprite::create("comm/pvp/pvp_map_box.png");
        if (!box) continue;
        const char* image = "comm/pvp/pvp_map_box.png";
        CellListCtronller::addSelectionFrame(box, image, image, image, Vec2(w / 2, h / 2), 0);
        if (Sprite* picture = Sprite::create("comm/pvp/" + std::to_string(map->sceneId) + ".png")) {
            picture->setScale(0.6f);
            picture->setAnchorPoint(Vec2(0, 0.5f));
            picture->setPosition(Vec2(10, h / 2));
            box->addChild(picture, 2);
        }
        Label* name = Label::createWithSystemFont(row->name, "", 30);
        name->setColor(Color3B(142, 86, 49));
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(Vec2(100, h / 2));
        box->addChild(name, 3);
        // The column is text; any number but 0 gives the row an edit button.
        if (stringToInt(row->text162) != 0) {
            auto* edit = MenuItemImage::create("SandUI/editBtn.png", "SandUI/editBtn.png",
                                               [this](Ref* sender) { onEditMap(sender); });
            if (edit) {
                edit->setTag(row->id);
                edit->setPosition(Vec2(w - 60, h / 2));
                Menu* menu = Menu::create(edit, nullptr);
                menu->setPosition(Vec2::ZERO);
                box->addChild(menu, 5);
            }
        }
        // The name follows the table index, not the place in the list: if only rows 0 and 3 match,
        // the cells are "label:1" and "label:4".
        box->setName("label:" + std::to_string(index + 1));
        box->setTag(row->id);
        // create() returns an autoreleased sprite and nothing has it as a child yet, so without
        // this reference the item's raw pointer could dangle after the frame.
        box->retain();
        auto* item = new _CellInfo();
        item->itemId = row->id;
        item->node = box;
        _list->addItem(item);
    }
}

int SelectMapLayer::onListCellTouched(int tag)
{
    pvpMapId = roomLevelId;
    if (auto* room = findOnScreen<CreateRoomLayer>(kScreenPvpRoom)) room->applySelectedMap(tag);
    return 0;
}

void SelectMapLayer::onEditMap(Ref* sender)
{
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    // The ids are set before the room is told to leave, so they are in place for whatever follows.
    // An unknown entry leaves editedMapId as it was.
    roomLevelId = pvpMapId = item->getTag();
    if (const _pvp_data_Info* row = TablesManager::getInstance()->GetPvpDataInfo(item->getTag()))
        editedMapId = row->mapId;
    if (auto* room = findOnScreen<CreateRoomLayer>(kScreenPvpRoom)) room->leaveForEditor();
}

void SelectMapLayer::onButton(int actionId)
{
    if (actionId != 0) return;
    if (auto* room = findOnScreen<CreateRoomLayer>(kScreenPvpRoom)) room->closeMapPopups();
}
