// The online-time gift window (town window 51): six tiers of time online with their rewards and
// states (player values 48, 49 and 35, which the server keeps); each reached tier not taken has
// a claim button.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class OnlineGiftLayer : public WindowLayer {
public:
    CREATE_FUNC(OnlineGiftLayer);
    bool init() override;
    void onExit() override;

    void fillRewardList();
    void onClaim(cocos2d::Ref* item);
    void onActiveGiftAck() { fillRewardList(); }
    CellListCtronller* getList() const { return _list; }

protected:
    void onButton(int actionId) override;
    bool pressesButton(int actionId) const override { return actionId == 0; }

private:
    OnlineGiftLayer() = default;
    CellListCtronller* _list = nullptr; // a child
};
