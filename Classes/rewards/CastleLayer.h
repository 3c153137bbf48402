// The castle's exchange (town window 32, and screen 32 of its own): goods bought with the
// justice points (tab 2, player value 38, the left balance) or the honor points (tab 1, player
// value 37, the right balance). A chosen cell shows its name and price; exchange asks the server,
// which checks the balance.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class CastleLayer : public WindowLayer {
public:
    static constexpr int kTabHonor = 1;
    static constexpr int kTabJustice = 2;
    static constexpr int kActionExchange = 3;

    static cocos2d::Scene* createScene() { return createSceneWith<CastleLayer>(32, false); }
    CREATE_FUNC(CastleLayer);
    bool init() override;
    void onExit() override;

    void showExchangeItems(int tab);
    int onListCellTouched(int tag) override;
    void selectExchangeItem(int rowId);
    void refreshPoints();
    void showExchangeSuccess();

    CellListCtronller* getList() const { return _list; }
    int getCurrentTab() const { return _currentTab; }
    int getChosenRowId() const { return _chosenRowId; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    cocos2d::Label* getPriceLabel() const { return _priceLabel; }
    cocos2d::Label* getLeftPointsLabel() const { return _leftPoints; }
    cocos2d::Label* getRightPointsLabel() const { return _rightPoints; }

protected:
    void onButton(int actionId) override;
    bool pressesButton(int actionId) const override { return actionId == 0 || actionId == kActionExchange; }

private:
    CastleLayer() = default;
    void markCurrentTab();

    CellListCtronller* _list = nullptr; // a child
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _priceLabel = nullptr;
    cocos2d::Label* _leftPoints = nullptr;
    cocos2d::Label* _rightPoints = nullptr;
    int _currentTab = 0;
    int _chosenRowId = 0;
};
