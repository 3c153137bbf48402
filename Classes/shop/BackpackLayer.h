// The backpack (screen 16): the current hero's figure, its six equipment slots (weapon, outfit,
// skill, three battle items) from the player values, four property bars, the player's gems,
// five tabs over a grid of the player's goods of one kind (with a box for each free backpack
// slot) or of the player's heroes, the detail popup of a touched goods cell, and the sell,
// equip and take-off buttons.
//
// Each tab keeps its own selection, so a hero id chosen on the heroes tab is never taken as a
// backpack slot (nor a slot as a hero); the take-off button takes off the slot last touched.
// The bars guard the tables' divisors: a full-bar value of 0 shows no bar.
#pragma once
#include <array>

#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;
class DialogLayer;
class IconSprite;
class TankNBodySprite;

// The hero the player takes into rooms and battles; the backpack sets it to the player's hero.
extern int selectedHeroId;

class BackpackLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kTabOutfits = 3;
    static constexpr int kTabWeapons = 4;
    static constexpr int kTabItems = 5;
    static constexpr int kTabSkills = 6;
    static constexpr int kTabHeroes = 7;
    static constexpr int kActionSell = 9;
    static constexpr int kActionEquip = 10;
    static constexpr int kActionTakeOff = 11;
    static constexpr int kSlotCount = 6;
    static constexpr int kBarCount = 4;
    static constexpr int kFreeBoxTag = 1000;
    static constexpr int kDetailCloseTag = 10;
    static constexpr int kNoSelection = -1;
    enum Bar { kBarAttack, kBarOutfit, kBarLife, kBarSpeed };

    static cocos2d::Scene* createScene();
    CREATE_FUNC(BackpackLayer);
    bool init() override;
    void onExit() override;

    // The rules of the grid and the bars, for every caller and the tests.
    // A bar's percentage, the integer quotient value x 100 / divisor within 0 to 100; -1 (no
    // bar) when the divisor is not positive.
    static int barPercent(long long value, long long divisor);
    // The free boxes after the goods: the backpack's slots (player value 27, at most the
    // record's 100) less the slots that hold goods; never below 0.
    static int freeBoxCount(int backpackSize);
    // The bars' percentages of the current player (-1: no bar).
    static std::array<int, kBarCount> barPercents();

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    void refreshAll();
    void showHeroBody();
    void onHeroChanged();
    // The figure wears the worn outfit's decorations (none without an outfit).
    void dressHeroFigure();
    void showEquipSlots();
    void showProperties();
    void showPlayerValue();
    void showItemGrid(int tab);
    int onListCellTouched(int tag) override;
    void showItemDetail(int tag);
    void closeItemDetail();
    void onDetailCloseItem(cocos2d::Ref* sender);
    void restoreListOffset();
    static std::string readIconFile(const std::string& name);
    void showSaleGain(int amount);
    void removeSaleGainPopup(cocos2d::Node* popup);
    void update(float dt) override {}

    int getCurrentTab() const { return _currentTab; }
    // The selection of the tab on display (a backpack slot, a hero id on the heroes tab).
    int getSelection() const { return selectionOf(_currentTab); }
    int selectionOf(int tab) const;
    int getChosenSlot() const { return _chosenSlot; }
    CellListCtronller* getList() const { return _list; }
    TankNBodySprite* getHeroFigure() const { return _heroFigure; }
    IconSprite* getSlotIcon(int slot) const { return _slotIcons[static_cast<size_t>(slot)]; }
    cocos2d::ProgressTimer* getBar(int bar) const { return _bars[static_cast<size_t>(bar)]; }
    cocos2d::Label* getValueLabel() const { return _valueLabel; }
    DialogLayer* getDetailPopup() const { return _detailPopup; }
    cocos2d::Label* getDetailTitle() const { return _detailTitle; }
    cocos2d::Sprite* getSaleGainSign() const { return _saleGain; }
    const cocos2d::Vec2& getSavedListOffset() const { return _savedOffset; }

protected:
    bool pressesButton(int actionId) const override;
    void onButton(int actionId) override;

private:
    BackpackLayer() = default;
    void setSelection(int tab, int value);
    void rememberListOffset();
    void equipChosen();
    void sellChosen();
    void chooseHero();
    void takeOff(int slot);
    void pressTab(int tab);

    TankNBodySprite* _heroFigure = nullptr;
    std::array<IconSprite*, kSlotCount> _slotIcons{};
    std::array<cocos2d::ProgressTimer*, kBarCount> _bars{};
    cocos2d::Label* _valueLabel = nullptr;
    CellListCtronller* _list = nullptr;
    int _currentTab = kTabWeapons;
    std::array<int, kTabHeroes + 1> _selections{};
    int _chosenSlot = kNoSelection; // the equipment slot touched last
    DialogLayer* _detailPopup = nullptr;
    cocos2d::Label* _detailTitle = nullptr;
    unsigned char _detailOpen = 0;
    cocos2d::Vec2 _savedOffset;
    cocos2d::Sprite* _saleGain = nullptr;
};
