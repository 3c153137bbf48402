// The daily special offers (town window 50): a card per tejia.csv row with the goods, count,
// price and a buy button; the server checks the price and answers; a success shows a picture.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class DailyPrivilegeLayer : public WindowLayer {
public:
    CREATE_FUNC(DailyPrivilegeLayer);
    bool init() override;
    void onExit() override;

    void fillOfferList();
    void onBuyOffer(cocos2d::Ref* item);
    void showBuySuccess();
    CellListCtronller* getList() const { return _list; }

protected:
    void onButton(int actionId) override;
    bool pressesButton(int actionId) const override { return actionId == 0; }

private:
    DailyPrivilegeLayer() = default;
    CellListCtronller* _list = nullptr; // a child
};
