// The hero house (window and screen 38): the heroes of the hero table in a grid, locked until
// the player's level or VIP level reaches the hero's, marked when owned; a touched hero's name,
// text and price, and the recruit button, which asks the server for the chosen hero. A recruit
// reply fills the grid again.
#pragma once
#include <string>

#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;
struct _heroInfo;

class WinHouseLayer : public WindowLayer {
public:
    static constexpr int kActionClose = 0;
    static constexpr int kTabHeroes = 1;
    static constexpr int kActionRecruit = 3;
    // Node tags inside a hero cell.
    static constexpr int kLockTag = 0;
    static constexpr int kPortraitTag = 1;
    static constexpr int kOwnedMarkTag = 11;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(WinHouseLayer);
    bool init() override;
    void onExit() override;
    void update(float) override {}

    // Fills the list for a tab; tab 1 (the heroes) is the only one.
    void fillHeroList(int tab);
    int onListCellTouched(int tag) override;
    // Fills the labels from the hero's row and remembers the hero; an unknown id changes nothing.
    void showHeroStats(int heroId);
    // Asks the server for the remembered hero; nothing without one.
    void recruitHero(int tab);
    void onHeroRecruited() { fillHeroList(kTabHeroes); }
    void refreshFromRecord() override { fillHeroList(kTabHeroes); }
    void showWaiting() override { showHostWaiting(); }

    // A hero stays locked until either the level or the VIP level reaches its own.
    static bool isLocked(const _heroInfo& hero, int level, int vipLevel);
    // The description and the life, speed and attack lines.
    static std::string statsText(const _heroInfo& hero);

    CellListCtronller* getList() const { return _list; }
    cocos2d::Label* getNameLabel() const { return _name; }
    cocos2d::Label* getTextLabel() const { return _text; }
    cocos2d::Label* getPriceLabel() const { return _price; }
    int getChosenHero() const { return _chosenHero; }

protected:
    void onButton(int actionId) override;

private:
    WinHouseLayer() = default;
    cocos2d::Label* addTextLabel(float size, const cocos2d::Size& box, float dx, float dy);
    void markShownTab();

    CellListCtronller* _list = nullptr; // a child
    cocos2d::Label* _name = nullptr;
    cocos2d::Label* _text = nullptr;
    cocos2d::Label* _price = nullptr;
    int _shownTab = 0;
    int _chosenHero = -1;
};
