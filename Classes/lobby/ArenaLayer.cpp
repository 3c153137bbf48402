/*
 * Runs the arena's room list: it asks the server for rooms, draws a row for each room that passes
 * the mode filter, and turns touches into joins, dialogs and popups. A first request goes out
 * after a short delay, and update repeats it at a fixed interval; refreshRoomList draws whatever
 * _rooms holds. A row carries its room's index in _rooms, which enterRoomAt uses to find the room,
 * so the rows must be rebuilt whenever _rooms changes. At most one dialog is open at a time, and
 * it blocks joining from the rows behind it.
 */
#include "lobby/ArenaLayer.h"

#include <algorithm>

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "lobby/CreateRoomDialog.h"
#include "lobby/EntryRoomPassDialog.h"
#include "lobby/FindEnryRoomDialog.h"
#include "net/GameGlobals.h"
#include "net/MessageCommand.h"
#include "net/NetGlobals.h"
#include "shell/CellListCtronller.h"
#include "shell/EventLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "shell/TransitionLoadingLayer.h"
#include "shell/_CellInfo.h"
#include "sound/SoundPlayback.h"
#include "tables/BattleRoomInfo.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
const Color3B kRowText(142, 86, 49);

double arenaNowSeconds()
{
    // 1500 milliseconds become 1.5; dividing as a double keeps the fraction.
    return double(EventLayer::clock().steadyMillis()) / 1000.0;
}

Label* rowLabel(const std::string& text, const Vec2& at)
{
    Label* label = Label::createWithSystemFont(text, "", 20);
    label->setColor(kRowText);
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(at);
    return label;
}
} // namespace

Scene* ArenaLayer::createScene()
{
    return createSceneWith<ArenaLayer>(kScreenArenaRoomList, true);
}

bool ArenaLayer::init()
{
    if (!initWindow(true)) return false;
    // The shared room state is reset on entry, so that nothing from an earlier room carries over
    // into the one chosen here.
    battleRoomInfo.clear();
    GameType = kGameTypePvpRoom;
    currentSceneId = kScreenArenaRoomList;
    mapScale = 1.0f;
    roomLevelId = 0;
    pvpMapId = 0;
    editedMapId = 0;
    arenaModeValue = 1;
    setMessageBoxPlace(200, kTagMessageBox);
    buildScreen();
    refreshChatBoard();
    // Counting starts now, so update waits a full interval before its own first request. The
    // delayed action below runs on this node and ends with it, which keeps the captured this
    // valid.
    _lastListRequest = arenaNowSeconds();
    runAction(Sequence::create(DelayTime::create(float(kFirstRequestSeconds)),
                               CallFunc::create([this] { requestRoomList(); }), nullptr));
    scheduleUpdate();
    return true;
}

void ArenaLayer::onExit()
{
    if (_list) _list->clearItems();
    unscheduleUpdate();
    WindowLayer::onExit();
}

void ArenaLayer::buildScreen()
{
    const float u = uiScale;
    if (Sprite* bk = Sprite::create("comm/pvp_room/pvp_room.png")) {
        // Scaled with the list and the buttons it frames, which are all placed in u: at its
        // own size it framed them only at the design size.
        bk->setScale(u);
        bk->setPosition(fromCentre(0, 0));
        addChild(bk, 0);
    }
    const char* back = "comm/pveui/pve_ui_return.png";
    // The button is placed only after creation because its size is needed: at u = 1 a button 60
    // wide gets its centre at x = 10 + 30 = 40, which leaves a margin of 10.
    if (ButtonSprite* b = addButton(back, back, back, kBack, Vec2::ZERO, 10)) {
        b->setBaseScale(u);
        b->setPosition(Vec2(10 * u + u * b->getWidth() / 2, _winSize.height - 10 * u - u * b->getHeight() / 2));
    }
    buildChatPreview(10, 10);
    if (ButtonSprite* chat = addButton("SandUIMore/sandbox_button_dialog.png",
                                       "SandUIMore/SandUIMore/sandbox_button_dialog.png", "createroom_msgSendBtn.png",
                                       kChatSend, Vec2(5, 12 * u), 20)) {
        chat->setAnchorPoint(Vec2::ZERO);
        chat->setBaseScale(u);
    }
    struct Side {
        const char* image;
        int id;
        float dy;
        int z;
    };
    // The dy values are design units up from the screen's centre; the loop below multiplies them
    // by u.
    const Side side[] = {
        {"comm/pvp_room/pvp_room_quanbu.png", kFilterAll, 255, 10},
        {"comm/pvp_room/pvp_room_sheji.png", kFilterShooting, 192, 10},
        {"comm/pvp_room/pvp_room_baopo.png", kFilterBurst, 129, 10},
        {"comm/pvp_room/pvp_room_skill.png", kSkillShop, 66, 10},
        {"comm/pvp_room/pvp_room_shop.png", kShop, 1, 10},
        {"comm/pvp_room/pvp_room_backpack.png", kBackpack, -64, 10},
        {"comm/pvp_room/pvp_room_find_room.png", kFindRoom, -129, 2},
        {"comm/pvp_room/pvp_room_fast.png", kQuickJoin, -194, 2},
        {"comm/pvp_room/pvp_room_create_room.png", kCreateRoom, -259, 2},
        {"comm/pvp_room/pvp_room_up.png", kPageUp, 285, 2},
        {"comm/pvp_room/pvp_room_down.png", kPageDown, -285, 2},
    };
    for (const Side& s : side) {
        // -84 is the middle of the list, which at u = 1 is placed from -452 to 284: (-452 + 284) /
        // 2 = -84. Moving the list means changing this too.
        const float dx = (s.id == kPageUp || s.id == kPageDown) ? -84 : 386;
        if (ButtonSprite* b = addButton(s.image, s.image, s.image, s.id, fromCentre(dx * u, s.dy * u), s.z))
            b->setBaseScale(u);
    }
    // The page buttons stand under the list's middle, placed from the centre, and the chat box
    // in the bottom-left corner: on a screen narrower than the design's the box, drawn later,
    // would hide the page-down button, so that one moves right until it is clear of the box.
    ButtonSprite* down = getButton(kPageDown);
    if (down && getChatBox()) {
        // Needs the chat box and the button in place already. With the box ending at 400, u = 1
        // and a button 100 wide, the button's centre may not lie left of 400 + 4 + 50 = 454.
        const float clear = getChatBox()->getBoundingBox().getMaxX() + 4 * u + u * down->getWidth() / 2;
        if (down->getPositionX() < clear) down->setPosition(Vec2(clear, down->getPositionY()));
    }
    _list = CellListCtronller::create(Size(736 * u, 492 * u));
    if (_list) {
        _list->setupTable(0, CellListCtronller::kDirectionVertical, 370 * u, 120 * u, 2);
        _list->setWindowId(kScreenArenaRoomList);
        _list->owner = this;
        _list->setAnchorPoint(Vec2::ZERO);
        _list->setPosition(fromCentre(-368 * u - 84 * u, -246 * u));
        addChild(_list, kListZ);
        addScaledList(_list);
    }
}

void ArenaLayer::update(float)
{
    const double now = arenaNowSeconds();
    if (RoomRules::isDue(now, _lastListRequest, RoomRules::kListRefreshSeconds)) {
        // Stamped as the request goes out, so that one interval brings one request and not one per
        // frame. Unlike requestRoomList, this refresh shows no waiting display.
        _lastListRequest = now;
        MessageCommand::getInstance()->SendGetRoomList(_page, 0);
    }
}

void ArenaLayer::requestRoomList()
{
    showWaiting();
    MessageCommand::getInstance()->SendGetRoomList(_page, 0);
}

Node* ArenaLayer::makeRow(const _pvp_room_info& row, int index) const
{
    Sprite* box = Sprite::create("comm/pvp_room/pvp_room_list.png");
    if (!box) return nullptr;
    box->setScale(uiScale);
    box->setTag(index);
    const float w = box->getContentSize().width, h = box->getContentSize().height;
    const char* image = "comm/pvp_room/pvp_room_list.png";
    CellListCtronller::addSelectionFrame(box, image, image, image, Vec2(w / 2, h / 2), 0);
    box->addChild(rowLabel("房间ID: " + std::to_string(row.roomId), Vec2(w / 2 - 65, h / 2 + 18)), 1);
    box->addChild(rowLabel(std::to_string(row.playerCount) + "/" + std::to_string(row.maxPlayers),
                           Vec2(w / 2 + 25, h / 2 - 18)),
                  1);
    // Any state other than 1, 2 and 4 gets no icon.
    const char* state = row.state == 2 || row.state == 4 ? "comm/pvp_room/pvp_room_fighting1.png"
                        : row.state == 1                ? "comm/pvp_room/pvp_room_waiting.png"
                                                        : nullptr;
    if (state) {
        if (Sprite* icon = Sprite::create(state)) {
            icon->setPosition(Vec2(w / 2 + 115, h / 2));
            box->addChild(icon, 1);
        }
    }
    const std::string mode = row.mode == 1 ? getLocalizedText("BurstMode")
                             : row.mode == 0 ? getLocalizedText("ShootingMode")
                                             : std::string();
    box->addChild(rowLabel(mode, Vec2(w / 2 - 63, h / 2 - 21)), 1);
    // A map without a row in the table gets the default picture, and a picture that can't be
    // loaded falls back to it as well. If the default is missing too, the room's row is still
    // returned, just without a picture.
    const _pvp_data_Info* pvp = TablesManager::getInstance()->GetPvpDataInfo(row.pvpId);
    const std::string picture = pvp ? "comm/pvp/" + pvp->pictureName + ".png" : "comm/pvp/0.png";
    Sprite* map = Sprite::create(picture);
    if (!map && pvp) map = Sprite::create("comm/pvp/0.png");
    if (map) {
        // The picture keeps to the row's left part, whatever its size.
        const Size size = map->getContentSize();
        // Shrinks but does not enlarge: with h = 110 and w = 360 the picture has 100 by 100 to fit
        // into, so one of 200 by 125 gets 0.5.
        if (size.width > 0 && size.height > 0)
            map->setScale(std::min({1.0f, (h - 10) / size.height, (w / 2 - 80) / size.width}));
        map->setAnchorPoint(Vec2(0, 0.5f));
        map->setPosition(Vec2(5, h / 2 - 2));
        box->addChild(map, 11);
    }
    return box;
}

void ArenaLayer::refreshRoomList()
{
    if (!_list) return;
    _list->clearItems();
    for (size_t i = 0; i < _rooms.size(); ++i) {
        if (!RoomRules::filterShows(_modeFilter, _rooms[i].mode)) continue;
        Node* node = makeRow(_rooms[i], int(i));
        if (!node) continue;
        auto* item = new _CellInfo();
        // This is the index in _rooms, not the position in the list: with rooms 0, 1 and 2 and
        // room 1 filtered out, the second row carries 2.
        item->itemId = int(i);
        // Keeps the autoreleased node alive for the item's raw pointer.
        node->retain();
        item->node = node;
        _list->addItem(item);
    }
}

int ArenaLayer::onListCellTouched(int tag)
{
    // The open dialog is modal: a row under it does not join.
    if (!_dialog) enterRoomAt(tag);
    return 0;
}

void ArenaLayer::enterRoomAt(int index)
{
    // An index taken from an older set of rooms may lie past the end; then nothing happens.
    if (index < 0 || size_t(index) >= _rooms.size()) return;
    const _pvp_room_info& row = _rooms[size_t(index)];
    if (row.state == 2) {
        showMessageOnScreen(getLocalizedText("TheGameCanNotJoin"));
        return;
    }
    // Set before the password branch, so that both ways into the room have it.
    battleRoomInfo.seatLayout = uint8_t(row.layoutType);
    if (row.hasPassword == 1) {
        EntryRoomPassDialog* dialog = EntryRoomPassDialog::create();
        if (dialog) dialog->setRoomId(row.roomId);
        openDialog(dialog);
        return;
    }
    showWaiting();
    MessageCommand::getInstance()->SendUserEnterRoom(row.roomId, "");
}

void ArenaLayer::openDialog(RoomEntryDialog* dialog)
{
    if (!dialog) return;
    // The old dialog is removed before _dialog takes the new one, so that nothing its removal does
    // to _dialog can wipe the new pointer.
    if (_dialog) _dialog->removeFromParent();
    _dialog = dialog;
    // Without this reset a closed dialog would leave _dialog set, and rows and buttons would stay
    // blocked.
    dialog->setOnClose([this] { _dialog = nullptr; });
    addChild(dialog, kDialogZ);
}

bool ArenaLayer::onTouchBegan(Touch* touch, Event* event)
{
    if (_dialog) return true;
    for (ButtonSprite* b : getButtons()) {
        const int id = b->getActionId();
        // The page buttons act on the press itself. Returning false means no end event follows for
        // this touch, so the pressed look stays until onButton resets it.
        if ((id == kPageUp || id == kPageDown) && b->containsPoint(touch->getLocation())) {
            b->setState(1);
            if (_list) {
                if (id == kPageDown) _list->scrollDown();
                else _list->scrollUp();
            }
            return false;
        }
    }
    return WindowLayer::onTouchBegan(touch, event);
}

bool ArenaLayer::pressesButton(int actionId) const
{
    return actionId != kChatSend && actionId != kFilterBurst;
}

void ArenaLayer::openPopup(int id)
{
    playSoundEffect(kClickSound, false);
    int tag = 0;
    switch (id) {
    case kBackpack:
        tag = kScreenBackpack;
        break;
    case kSkillShop:
        tag = kScreenSkillShop;
        break;
    case kShop:
        tag = kScreenShop;
        break;
    default:
        tag = kScreenChatDialog;
        break;
    }
    // The screen id doubles as the popup's tag, so pressing the same button again does not open a
    // second copy. An id without a case of its own opens the chat dialog.
    if (getPopup(tag)) return;
    hostPopup(makeFeatureWindow(tag), tag, kPopupZ);
}

void ArenaLayer::onButton(int actionId)
{
    for (ButtonSprite* b : getButtons())
        if (b->getActionId() == kPageUp || b->getActionId() == kPageDown) b->setState(0);
    switch (actionId) {
    case kBack:
        TransitionLoadingLayer::switchTo(kScreenTown);
        return;
    case kFilterAll:
    case kFilterShooting:
    case kFilterBurst:
        // Two constants share a name here: the plain kFilterAll is the button's id,
        // RoomRules::kFilterAll the filter value. 0 and 1 are the modes as makeRow reads them,
        // shooting and burst. The filter works on the rooms already held, without a new request.
        _modeFilter = actionId == kFilterAll ? RoomRules::kFilterAll : actionId == kFilterShooting ? 0 : 1;
        refreshRoomList();
        return;
    case kQuickJoin:
        showWaiting();
        MessageCommand::getInstance()->SendPlayerQuickEnterRoom(0, _modeFilter);
        return;
    case kCreateRoom:
        openDialog(CreateRoomDialog::create());
        return;
    case kFindRoom:
        openDialog(FindEnryRoomDialog::create());
        return;
    case kBackpack:
    case kSkillShop:
    case kShop:
    case kChatSend:
        openPopup(actionId);
        return;
    default:
        return;
    }
}
