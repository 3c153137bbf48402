// The skill shop (screen 31): the category-2 products of product.csv on two tabs by their
// skill's type (attack, aid), the touched product's name, description and price, and a buy
// button. The twin of the shop window: a buy sends only the product whose labels are shown.
#pragma once
#include "cocos2d.h"
#include "shop/BuySuccessPopup.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class MineLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kTabAttack = 1;
    static constexpr int kTabAid = 2;
    static constexpr int kActionBuy = 5;
    static constexpr int kSkillCategory = 2;
    static constexpr int kSuccessZ = 50;
    static constexpr int kNewSkillsBit = 2;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(MineLayer);
    bool init() override;
    void onExit() override;

    void showItems(int tab);
    int onListCellTouched(int tag) override;
    void selectItem(int productId);
    void buyItem();
    void showBuySuccess();
    static std::string readIconFile(const std::string& name);
    void update(float dt) override {}

    int getCurrentTab() const { return _currentTab; }
    int getShownProduct() const { return _shownProduct; }
    CellListCtronller* getList() const { return _list; }
    cocos2d::Label* getNameLabel() const { return _nameLabel; }
    cocos2d::Label* getPriceLabel() const { return _priceLabel; }
    cocos2d::Sprite* getSuccessPopup() const { return _success.get(); }

protected:
    bool pressesButton(int actionId) const override { return actionId == kActionClose || actionId == kActionBuy; }
    void onButton(int actionId) override;

private:
    MineLayer() = default;
    void pressTab(int tab);

    CellListCtronller* _list = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Label* _descriptionLabel = nullptr;
    cocos2d::Label* _priceLabel = nullptr;
    int _builtTab = 0;
    int _currentTab = 0;
    int _displayedTab = 0;
    int _shownProduct = 0;
    BuySuccessPopup _success;
};
