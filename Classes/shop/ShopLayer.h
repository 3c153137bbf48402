// The shop window (screen 30): the products of product.csv on three tabs (weapons, props,
// clothes), the name, description and price of the product touched last, a buy button that
// buys it with gems, and, when the "GameCode" switch is on, the button of the gift-code dialog.
// A buy sends only the product whose labels are shown; refilling the grid forgets it, so a tab
// change never buys what the player did not pick, and a locked cell buys nothing.
#pragma once
#include "cocos2d.h"
#include "shop/BuySuccessPopup.h"
#include "windows/WindowLayer.h"

class CellListCtronller;
class GameCodeLayer;
struct _shop_data_Info;

class ShopLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kTabWeapons = 1;
    static constexpr int kTabProps = 3;
    static constexpr int kTabClothes = 4;
    static constexpr int kActionBuy = 7;
    static constexpr int kActionGameCode = 8;
    static constexpr int kGameCodeZ = 20;
    static constexpr int kSuccessZ = 50;
    static constexpr int kNewGoodsBit = 1;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(ShopLayer);
    bool init() override;
    void onExit() override;

    // The product grid's rules: whether a row is listed on a tab (1, 3, 4), and whether the
    // player's level and VIP level leave it locked (both below the row's).
    static bool listsOnTab(const _shop_data_Info& row, int tab);
    static bool isLocked(const _shop_data_Info& row, int level, int vip);

    void showItems(int tab);
    int onListCellTouched(int tag) override;
    void selectItem(int productId);
    void buyItem();
    void showBuySuccess();
    void removeGameCodeLayer();
    void update(float dt) override {}

    int getCurrentTab() const { return _currentTab; }
    int getDisplayedTab() const { return _displayedTab; }
    // The product whose labels are shown, 0 when none.
    int getShownProduct() const { return _shownProduct; }
    CellListCtronller* getList() const { return _list; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    cocos2d::Label* getDescriptionLabel() const { return _descriptionLabel; }
    cocos2d::Label* getPriceLabel() const { return _priceLabel; }
    GameCodeLayer* getGameCodeLayer() const { return _gameCodeLayer; }
    cocos2d::Sprite* getSuccessPopup() const { return _success.get(); }

protected:
    bool pressesButton(int actionId) const override;
    void onButton(int actionId) override;

private:
    ShopLayer() = default;
    void pressTab(int tab);

    CellListCtronller* _list = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    cocos2d::Label* _priceLabel = nullptr;
    int _currentTab = 0;
    int _displayedTab = 0;
    int _shownProduct = 0;
    GameCodeLayer* _gameCodeLayer = nullptr;
    BuySuccessPopup _success;
};
