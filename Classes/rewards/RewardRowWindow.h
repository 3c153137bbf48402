// A reward window of claimable rows (the login prizes, the online-time gifts): its picture, the
// close button and the row list at the centre. The rows and what a claim asks are the window's.
#pragma once
#include <string>

#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class RewardRowWindow : public WindowLayer {
public:
    void onExit() override;
    CellListCtronller* getList() const { return _list; }

protected:
    RewardRowWindow() = default;
    // The window's skeleton under its tag; false when the list cannot be made.
    bool initRowWindow(int tag, const std::string& picture);
    // A claim button's row: the guide's panel step is done and the waiting box shows; null (and
    // nothing done) for anything else.
    static cocos2d::Node* claimedRow(cocos2d::Ref* item);
    bool pressesButton(int actionId) const override { return actionId == 0; }

    CellListCtronller* _list = nullptr; // a child
};
