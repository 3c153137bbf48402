// The mail box (window and screen 37): the player's mail slots as a list, the chosen mail's text
// with its gift icons, and the receive and delete buttons, which ask the server about the chosen
// mail. The mail lives in the player record; the box only reads it and is shown again when the
// server's sync or a reply changes it. With no mail left the town's mail badge goes.
#pragma once
#include <vector>

#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class MailLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kActionReceive = 1;
    static constexpr int kActionDelete = 2;
    static constexpr float kIconStep = 75;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(MailLayer);
    bool init() override;
    void onExit() override;
    void update(float) override {}

    // Rebuilds the list from the record; the detail text empties, the last icons stay.
    void refreshMailList();
    void refreshFromRecord() override { refreshMailList(); }
    int onListCellTouched(int tag) override;
    // Shows one mail; slots past the record do nothing.
    void showMailDetail(unsigned slot);
    void showWaiting() override { showHostWaiting(); }

    CellListCtronller* getList() const { return _list; }
    cocos2d::Label* getDetailLabel() const { return _detail; }
    const std::vector<cocos2d::Sprite*>& getIcons() const { return _icons; }
    int getChosenSlot() const { return _chosenSlot; }

protected:
    void onButton(int actionId) override;

private:
    MailLayer() = default;
    void clearIcons();

    CellListCtronller* _list = nullptr; // a child
    cocos2d::Label* _detail = nullptr;  // a child
    std::vector<cocos2d::Sprite*> _icons; // children
    cocos2d::Size _cellSize;
    int _chosenSlot = -1; // the slot of the cell last touched since the list was built
};
