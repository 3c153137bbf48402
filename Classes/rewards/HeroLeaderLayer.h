// The leaderboard window (town window 46): the warrior board (tab 4) and the experience board
// (tab 3) from the server's texts (cached in the game state, fetched at most once a local day),
// ranks coloured by place, and a receive button that asks for the shown board's daily gift
// unless the player value 18 says it was taken.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class HeroLeaderLayer : public WindowLayer {
public:
    static constexpr int kActionReceive = 1;
    static constexpr int kTabExperience = 3;
    static constexpr int kTabWarrior = 4;
    static constexpr int kNameLabelTag = 2;
    static constexpr int kRankLabelTag = 1;
    static constexpr int kFirstValueTag = 3;
    static constexpr int kSecondValueTag = 4;

    CREATE_FUNC(HeroLeaderLayer);
    bool init() override;
    void onExit() override;

    void fillBoard(int tab);
    void onBillboardReceived();

    CellListCtronller* getList() const { return _list; }
    int getChosenTab() const { return _chosenTab; }
    int getShownTab() const { return _shownTab; }

protected:
    void onButton(int actionId) override;

private:
    HeroLeaderLayer() = default;

    CellListCtronller* _list = nullptr;    // a child
    cocos2d::Sprite* _boardHeader = nullptr; // a child
    int _chosenTab = kTabWarrior;
    int _shownTab = kTabWarrior;
};
