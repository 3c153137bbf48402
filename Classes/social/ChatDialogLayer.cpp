/*
 * Runs a tabbed chat window over a host window. A tab press only changes _currentTab; the end of
 * the touch then redraws the board from recentChatList through showChannel, which also sets the
 * _channelKind that send uses. The text input is a child of the host that attachInput retains for
 * this window; while there is none, nothing typed can be sent and a picked phrase goes nowhere.
 * The quick phrase panel is built on first use, then moved in and out of view until the window
 * leaves the scene.
 */
#include "social/ChatDialogLayer.h"

#include "common/ScreenId.h"
#include "common/ScreenScale.h"
#include "net/MessageCommand.h"
#include "net/MessageInfo.h"
#include "net/NetGlobals.h"
#include "net/PlayerInfo.h"
#include "shell/CellListCtronller.h"
#include "shell/DialogLayer.h"
#include "shell/LocalizedText.h"
#include "shell/ScreenFanOut.h"
#include "social/ChatSendGate.h"
#include "social/FriendRows.h"
#include "tables/TablesManager.h"
#include "windows/ChatBoardLayer.h"

USING_NS_CC;

namespace {
constexpr float kPhraseRowWidth = 153;
constexpr float kPhraseRowHeight = 46;
constexpr int kPhraseFontSize = 25;
} // namespace

bool ChatDialogLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenChatDialog);
    addBackground("comm/chat/dialog.png");
    addCloseButton(342, 220, 10);
    addButton("comm/chat/dialog_word1.png", "comm/chat/dialog_word2.png", "comm/chat/dialog_word2.png", kTabWorld,
              fromCentre(-267, 160), 10);
    addButton("comm/chat/dialog_system1.png", "comm/chat/dialog_system2.png", "comm/chat/dialog_system2.png",
              kTabSystem, fromCentre(-188, 160), 10);
    addButton("comm/chat/dialog_friend1.png", "comm/chat/dialog_friend2.png", "comm/chat/dialog_friend2.png",
              kTabFriend, fromCentre(-109, 160), 10);
    if (currentSceneId.load() == kScreenPvpRoom) buildRoomTab(kTabRoom);
    addButton("comm/chat/dialog_send.png", "comm/chat/dialog_send.png", "comm/chat/dialog_send.png", kActionSend,
              fromCentre(256, -214), 10);
    addButton("comm/chat/chat_quick_btn.png", "comm/chat/chat_quick_btn.png", "comm/chat/chat_quick_btn.png",
              kActionQuickPhrases, fromCentre(170, -214), 100);

    _channelLabel = Label::createWithSystemFont("世界", "", 22, Size(60, 30));
    _channelLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    _channelLabel->setPosition(fromCentre(-290, -214) + _visibleOrigin);
    addChild(_channelLabel, 5);

    Size rowSize(190, 56);
    // The sprite is made just to read the row picture's size; 190 by 56 stands in when the picture
    // can't be loaded.
    if (Sprite* probe = Sprite::create("comm/chat/dialog_friend_box.png")) rowSize = probe->getContentSize();
    _friendList = CellListCtronller::create(Size(194, 360));
    if (!_friendList) return false;
    _friendList->setupTable(22, CellListCtronller::kDirectionVertical, rowSize.width, rowSize.height + 5, 1);
    _friendList->setWindowId(kFriendListWindowId);
    _friendList->setAnchorPoint(Vec2::ZERO);
    _friendList->setPosition(fromCentre(129, -168));
    addChild(_friendList, 5);
    addScaledList(_friendList);

    _board = ChatBoardLayer::create(Size(378, 280));
    if (!_board) return false;
    _board->setMinRows(kBoardRows);
    _board->setPosition(fromCentre(-297, -148));
    addChild(_board, 10);

    _currentTab = kTabWorld;
    if (ButtonSprite* world = getButton(kTabWorld)) world->setState(1);
    showFriendList();
    // showChannel writes to both the channel label and the board, so it can't run before the two
    // are made.
    showChannel(kTabWorld);
    scheduleUpdate();
    return true;
}

void ChatDialogLayer::onExit()
{
    removeQuickPhrases();
    // The input belongs to the window while it is open: however the host closes the window,
    // the input goes with it, so a reopened window never finds a stale one beside its own.
    if (_editBox) {
        // Removal first, release second: the window's own reference keeps the box alive while it
        // leaves the host. The null then keeps a later call from releasing it again, since close
        // and onExit both do this and may both run.
        _editBox->removeFromParentAndCleanup(true);
        _editBox->release();
        _editBox = nullptr;
    }
    WindowLayer::onExit();
}

void ChatDialogLayer::attachInput(WindowLayer& host)
{
    // This runs before the new box is made, so when that creation fails the host is left with no
    // input under this tag.
    if (Node* stale = host.getChildByTag(kInputTag)) stale->removeFromParentAndCleanup(true);
    const float u = uiScale;
    auto* box = ui::EditBox::create(Size(455 * u, 31 * u), ui::Scale9Sprite::create());
    if (!box) return;
    box->setFontSize(30);
    box->setFontColor(Color3B(142, 73, 53));
    box->setMaxLength(kInputMaxCharacters);
    box->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    box->setAnchorPoint(Vec2(0, 0.5f));
    const Size& win = Director::getInstance()->getWinSize();
    // The anchor is the middle of the left edge, so the box extends to the right from this point.
    // At u = 1 the point lies 292.6 left of the screen centre and 235.4 below it.
    box->setPosition(Vec2(win.width * 0.5f - 266 * 1.1f * u, win.height * 0.5f - 214 * 1.1f * u));
    host.addChild(box, kInputZ, kInputTag);
    // The window takes its own reference besides the host's, and gives up the one on its former
    // box, so it holds one box at a time.
    box->retain();
    if (_editBox) _editBox->release();
    _editBox = box;
}

void ChatDialogLayer::setPopupScale(float scale)
{
    WindowLayer::setPopupScale(scale);
    // A phrase list that already exists has to be told the new scale; one built later reads it in
    // showQuickPhrases.
    if (_phraseList) _phraseList->setPopupScale(scale);
}

void ChatDialogLayer::buildRoomTab(int tab)
{
    if (tab != kTabRoom || _roomTabShown) return;
    // _roomTabShown is set only when the button was really made, so a failed try can be repeated
    // while a second tab is never added.
    if (addButton("comm/chat/fangjian0.png", "comm/chat/fangjian1.png", "comm/chat/fangjian1.png", kTabRoom,
                  fromCentre(-30, 160), 10))
        _roomTabShown = kTabRoom;
}

void ChatDialogLayer::showFriendList()
{
    FriendRows::fill(_friendList);
}

// Redraws the open tab when a chat message arrives, whichever channel the message belongs to.
void ChatDialogLayer::refreshMessages()
{
    showChannel(_currentTab);
    _board->reload();
}

// Refills the board with one channel's lines, picked by kind from a list that all channels share.
// Tab numbers and kinds are not the same: the friend tab is 3 but shows kind 4, and the room tab
// is 4 but shows kind 5. An unknown tab empties the board and keeps the former label and kind.
void ChatDialogLayer::showChannel(int tab)
{
    // The offset is read before the lines are cleared and put back once the new ones are in, so
    // that a redraw can keep the scroll place.
    _savedBoardOffset = _board->getSavedOffset();
    _board->clearMessages();
    const char* name = nullptr;
    bool known = true;
    switch (tab) {
    case kTabWorld: name = "世界"; _channelKind = 1; break;
    case kTabSystem: name = "系统"; _channelKind = 2; break;
    case kTabFriend: name = "好友"; _channelKind = 4; break;
    case kTabRoom: name = "房间"; _channelKind = 5; break;
    default: known = false; break;
    }
    if (name) _channelLabel->setString(name);
    if (known) {
        for (const _MessageInfo& m : recentChatList)
            if (m.kind == _channelKind) _board->addMessage(m.text, m.name, m.kind);
    }
    _board->restoreOffset(_savedBoardOffset);
}

void ChatDialogLayer::onTouchEnded(Touch* touch, Event* event)
{
    WindowLayer::onTouchEnded(touch, event);
    // The base call may have handled a press of the close button; from then on the buttons and the
    // board are left alone.
    if (_closed) return;
    // Every touch ends with the current tab shown pressed and its lines shown again.
    for (ButtonSprite* b : getButtons()) b->setState(0);
    if (ButtonSprite* tab = getButton(_currentTab)) tab->setState(1);
    showChannel(_currentTab);
}

void ChatDialogLayer::onButton(int actionId)
{
    switch (actionId) {
    case kActionClose: close(); break;
    case kActionSend: send(); break;
    case kActionQuickPhrases: showQuickPhrases(); break;
    case kTabWorld:
    case kTabSystem:
    case kTabFriend:
    // Just the number changes here; onTouchEnded lights the tab and shows its lines afterwards.
    case kTabRoom: _currentTab = actionId; break;
    default: break;
    }
}

void ChatDialogLayer::close()
{
    _closed = true;
    if (_editBox) {
        _editBox->removeFromParentAndCleanup(true);
        _editBox->release();
        _editBox = nullptr;
    }
    // The hosts are tried in this order and the first one found is asked. The return follows at
    // once, because closing the popups may destroy this window.
    for (int host : {int(kTagTownOverlay), int(kScreenStageChoice), int(kScreenPvpRoom), int(kScreenArenaRoomList)}) {
        if (auto* window = findOnScreen<WindowLayer>(host)) {
            window->closePopups();
            return;
        }
    }
}

void ChatDialogLayer::send()
{
    const int slot = FriendRows::pickedSlot(_friendList);
    // With no friend picked the target keeps its earlier value, 0 at first, so a pick made for one
    // line also holds for the next ones.
    if (slot >= 0 && slot < _PlayerInfo::kFriendSlots) _targetId = playerInfo.friends[slot].playerId;
    const std::string text = _editBox ? _editBox->getText() : std::string();
    // An attempt that isn't refused for speed restarts the gap, so the gate is asked once per
    // press and its answer kept for the tests below.
    const ChatSendGate::Outcome outcome = ChatSendGate::attempt(text, _channelKind);
    if (outcome == ChatSendGate::Outcome::kTooFast) {
        showMessageOnScreen(getLocalizedText("SentTooFrequently"));
        return;
    }
    if (!_editBox) return;
    if (outcome == ChatSendGate::Outcome::kSend)
        MessageCommand::getInstance()->SendPlayerChatMessage(text, _channelKind, _targetId, 0, playerInfo.getName(),
                                                             _targetId);
    _editBox->setText("");
}

// --- quick phrases ---------------------------------------------------------------------------

void ChatDialogLayer::showQuickPhrases()
{
    // Later presses skip to the placing at the end, so the phrase table is read again only after
    // removeQuickPhrases has dropped the panel.
    if (!_phrasePanel) {
        Sprite* image = Sprite::create("comm/chat/chat_box.png");
        const Size size = image ? image->getContentSize() : Size(237, 348);
        _phrasePanel = DialogLayer::create(size);
        if (!_phrasePanel) return;
        _phrasePanel->setSwallowAll(false);
        if (image) {
            image->setAnchorPoint(Vec2::ZERO);
            image->setPosition(Vec2::ZERO);
            _phrasePanel->addChild(image, 0);
        }
        addChild(_phrasePanel, 10);
        _phraseList = CellListCtronller::create(Size(230, 340));
        if (_phraseList) {
            _phraseList->setupTable(22, CellListCtronller::kDirectionVertical, kPhraseRowWidth, kPhraseRowHeight, 1);
            _phraseList->setPopupScale(getPopupScale());
            _phraseList->setWindowId(kQuickPhraseWindowId);
            _phraseList->owner = this;
            _phraseList->setPosition(Vec2::ZERO);
            _phrasePanel->addChild(_phraseList, 20);
            TablesManager* tables = TablesManager::getInstance();
            // Rows are read by index from 0 until the table gives null, so no count is needed; a
            // row picture that can't be loaded ends the listing too.
            for (int i = 0;; ++i) {
                const _chat_quick_words* phrase = tables->GetChatQuickWordsByIndex(i);
                if (!phrase) break;
                Sprite* row = Sprite::create("comm/chat/chat_bk.png");
                if (!row) break;
                const Size rowSize = row->getContentSize();
                CellListCtronller::addSelectionFrame(row, "comm/chat/chat_bk.png", "comm/chat/chat_bk.png", "",
                                                     Vec2(rowSize.width / 2, rowSize.height / 2), 3);
                Label* text = Label::createWithSystemFont(phrase->text, "", kPhraseFontSize);
                text->setTextColor(Color4B(142, 86, 49, 255));
                text->setAnchorPoint(Vec2(0, 0.5f));
                text->setPosition(Vec2(5, rowSize.height / 2));
                // A long phrase is drawn smaller rather than past its plate.
                const float room = rowSize.width - 10;
                // On a plate 153 wide there is room for 143, so a text 200 wide is drawn at a
                // scale of 0.715.
                if (text->getContentSize().width > room) text->setScale(room / text->getContentSize().width);
                row->addChild(text, 5);
                auto* item = new _CellInfo();
                item->itemId = phrase->id;
                // The tag is the phrase's id and not its index, because onListCellTouched looks
                // the phrase up by id.
                row->setTag(phrase->id);
                // create() gives an autoreleased sprite; the extra reference keeps the row alive
                // while the item refers to it.
                row->retain();
                item->node = row;
                _phraseList->addItem(item);
            }
        }
    }
    // The panel's place is meant on the screen: the window it lies in is scaled (the pop-in),
    // so the screen point is carried into the window, or the panel hangs off the right edge.
    const Size panel = _phrasePanel->getContentSize();
    // A scale of zero would count the panel as having no size, so uiScale is used until the window
    // has a real one.
    const float onScreen = getScale() > 0 ? getScale() : uiScale;
    // On a screen of 960 by 640 with both scales 1, a panel of 237 by 348 gets its corner at 960 -
    // 237 - 50 = 673 across and 320 - 174 = 146 up.
    const Vec2 corner(_winSize.width - panel.width * onScreen - 50 * uiScale,
                      _winSize.height / 2 - panel.height / 2 * onScreen);
    _phrasePanel->setPosition(getParent() ? convertToNodeSpace(corner) : corner);
}

void ChatDialogLayer::hideQuickPhrases()
{
    if (!_phrasePanel) return;
    // Hiding only moves the panel to the right and down, in the window's own coordinates. The
    // panel and its rows stay alive, so a set _phrasePanel doesn't mean that it is in view.
    _phrasePanel->setPosition(Vec2(_winSize.width, -_phrasePanel->getContentSize().height * uiScale));
}

void ChatDialogLayer::removeQuickPhrases()
{
    if (!_phrasePanel) return;
    // The list drops its items while it still exists; the removals after it may destroy both list
    // and panel, which is why both pointers are cleared.
    if (_phraseList) _phraseList->clearItems();
    _phrasePanel->removeAllChildrenWithCleanup(true);
    _phrasePanel->removeFromParentAndCleanup(true);
    _phrasePanel = nullptr;
    _phraseList = nullptr;
}

int ChatDialogLayer::onListCellTouched(int tag)
{
    const _chat_quick_words* phrase = TablesManager::getInstance()->GetChatQuickWords(tag);
    if (!phrase) return -1;
    // The phrase replaces whatever was typed and is not sent by itself: the player can still
    // change it and has to press send.
    if (_editBox) _editBox->setText(phrase->text.c_str());
    hideQuickPhrases();
    return 0;
}
