// The online-players window of the town (feature 69): a frame, a close and a refresh button and
// a player list that nothing fills in this game.
#pragma once
#include "windows/WindowLayer.h"

class CellListCtronller;

class OnlinePlayerLayer : public WindowLayer {
public:
    CREATE_FUNC(OnlinePlayerLayer);
    bool init() override;
    void onExit() override;
    void setPopupScale(float scale) override;
    CellListCtronller* getList() const { return _list; }
    int getTab() const { return _tab; }

protected:
    bool pressesButton(int actionId) const override { return actionId < 5 && actionId != 2; }
    void onButton(int actionId) override;

private:
    OnlinePlayerLayer() = default;
    CellListCtronller* _list = nullptr;
    int _tab = -1;
};
