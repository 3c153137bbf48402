// The stage list window (tag 57), over the PvE world map: the stages of the tapped terrain with
// passed, current and locked marks, their rewards and a fight button that starts the stage's
// battle; by the game type it was opened with, the co-op or union stages instead. A stage whose
// row allows it has an edit button that opens the map editor on the stage's map. The host scales
// the whole window, so its own positions are unscaled offsets from the window centre.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class PveSelectLayer : public WindowLayer {
public:
    static constexpr int kWindowTag = 57;
    static constexpr float kListWidth = 440;
    static constexpr float kListHeight = 406;
    static constexpr float kRowGap = 6;
    // Rewards start here in a normal box and here in a war box.
    static constexpr float kRewardX = 130;
    static constexpr float kWarRewardX = 200;
    static constexpr float kRewardStep = 60;

    CREATE_FUNC(PveSelectLayer);
    bool init() override;
    void onExit() override;

    void showStageList(int terrain);
    void showFriendWarList();
    void showUnionWarList();
    // The fight button: the stage's battle.
    void onStageChosen(cocos2d::Ref* sender);
    // The edit button: the map editor on the stage's map.
    void onWarStageChosen(cocos2d::Ref* sender);

    // Where the list scrolls after a fill: the last passed stage at the top (rows is the
    // number of stages listed, lastPassed their position from 1, 0 when none).
    static float scrollOffsetFor(int rows, int lastPassed, float rowHeight);

    CellListCtronller* getList() const { return _list; }
    cocos2d::Sprite* getTitle() const { return _title; }

protected:
    void onButton(int actionId) override;
    bool pressesButton(int actionId) const override { return actionId == 0; }

private:
    PveSelectLayer() = default;
    void setTitle(const std::string& image);
    // The common part of a row: box, labels, rewards and the edit button.
    cocos2d::Sprite* makeStageBox(int position, const std::string& name, int rewardId, int editFlag, int mapId,
                                  bool warList);
    void addFightButton(cocos2d::Sprite* box, int stageId);
    void addItem(cocos2d::Sprite* box, int itemId, int position);
    template <class Row, class Lookup>
    void showWarList(const char* title, Lookup byIndex);

    CellListCtronller* _list = nullptr; // a child
    cocos2d::Sprite* _title = nullptr;  // a child
    cocos2d::Size _boxSize;
};
