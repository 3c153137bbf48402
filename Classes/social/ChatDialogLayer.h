// The chat window (feature 55): the recent lines of one channel at a time (world, system,
// friend and, opened over the battle room, room), the friends to pick a private line's target
// from, the quick phrases, and the send button (ChatSendGate decides what a press sends).
//
// Its text input sits on the host, not in the window (the window is scaled): attachInput makes
// it there when the window is made (a box left on the host is taken over, never a second one),
// and the window takes it away when it leaves its host, whichever way the host closed it.
#pragma once
#include <cstdint>
#include <string>

#include "cocos2d.h"
#include "ui/EditBox.h"
#include "windows/WindowLayer.h"

class CellListCtronller;
class ChatBoardLayer;
class DialogLayer;

class ChatDialogLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kTabWorld = 1;
    static constexpr int kTabSystem = 2;
    static constexpr int kTabFriend = 3;
    static constexpr int kTabRoom = 4;
    static constexpr int kActionSend = 5;
    static constexpr int kActionQuickPhrases = 6;
    static constexpr int kBoardRows = 14;
    static constexpr int kFriendListWindowId = 55;
    static constexpr int kQuickPhraseWindowId = 2;
    // The input on the host.
    static constexpr int kInputTag = 5501;
    static constexpr int kInputZ = 120;
    static constexpr int kInputMaxCharacters = 32;

    CREATE_FUNC(ChatDialogLayer);
    bool init() override;
    void onExit() override;
    void update(float) override {}

    // Makes the text input on the host and hands it to the window.
    void attachInput(WindowLayer& host);
    void setEditBox(cocos2d::ui::EditBox* box) { _editBox = box; }
    cocos2d::ui::EditBox* getEditBox() const { return _editBox; }

    void setPopupScale(float scale) override;
    void onChatMessage() override { refreshMessages(); }
    void refreshMessages();
    void showChannel(int tab);
    void showFriendList();
    void buildRoomTab(int tab);
    void showQuickPhrases();
    void hideQuickPhrases();
    void removeQuickPhrases();
    int onListCellTouched(int tag) override;

    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    int getCurrentTab() const { return _currentTab; }
    int getChannelKind() const { return _channelKind; }
    int64_t getTargetId() const { return _targetId; }
    cocos2d::Label* getChannelLabel() const { return _channelLabel; }
    ChatBoardLayer* getMessageBoard() const { return _board; }
    CellListCtronller* getFriendList() const { return _friendList; }
    DialogLayer* getQuickPhrasePanel() const { return _phrasePanel; }
    CellListCtronller* getQuickPhraseList() const { return _phraseList; }

protected:
    bool pressesButton(int actionId) const override { return actionId == kActionClose || actionId == kActionSend; }
    void onButton(int actionId) override;

private:
    ChatDialogLayer() = default;
    void send();
    void close();

    int _currentTab = 0;
    int _channelKind = 1;
    int _roomTabShown = 0;
    bool _closed = false;
    cocos2d::Label* _channelLabel = nullptr;
    CellListCtronller* _friendList = nullptr;
    ChatBoardLayer* _board = nullptr;
    cocos2d::ui::EditBox* _editBox = nullptr; // a child of the host, held while the window has it
    int64_t _targetId = 0;
    cocos2d::Vec2 _savedBoardOffset;
    DialogLayer* _phrasePanel = nullptr;
    CellListCtronller* _phraseList = nullptr;
};
