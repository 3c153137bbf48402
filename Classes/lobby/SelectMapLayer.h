// The PvP map choice over the battle room: the pvp.csv entries of the room's game mode; a row
// sends the choice through the room, an entry whose map may be edited has an edit button that
// leaves the room for the map editor. Closed only by its close button.
#pragma once
#include "windows/WindowLayer.h"

class CellListCtronller;

// Sent as field 5 of a PvP start; 0 whenever the map list opens.
extern int mapPlayValue;

class SelectMapLayer : public WindowLayer {
public:
    static constexpr int kListType = 2;

    CREATE_FUNC(SelectMapLayer);
    bool init() override;
    void onExit() override;

    void showMapList(int unused);
    void fillMapList(int type);
    int onListCellTouched(int tag) override;
    void onEditMap(cocos2d::Ref* sender);
    void setPopupScale(float scale) override;
    CellListCtronller* getList() const { return _list; }

protected:
    void onButton(int actionId) override;

private:
    SelectMapLayer() = default;
    CellListCtronller* _list = nullptr;
    cocos2d::Size _boxSize;
};
