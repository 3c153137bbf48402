// The login-prize window (town window 49): 30 numbered days with their rewards and states
// (player values 33 and 50); the one takeable day has a claim button that asks the server for
// that day's gift.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class DailyGiftLayer : public WindowLayer {
public:
    CREATE_FUNC(DailyGiftLayer);
    bool init() override;
    void onExit() override;

    void fillPrizeList();
    void onClaim(cocos2d::Ref* item);
    void onWeekGiftAck(int) { fillPrizeList(); }
    CellListCtronller* getList() const { return _list; }

protected:
    void onButton(int actionId) override;
    bool pressesButton(int actionId) const override { return actionId == 0; }

private:
    DailyGiftLayer() = default;
    CellListCtronller* _list = nullptr; // a child
};
