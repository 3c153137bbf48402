// The one design of the friend-war and boss-war lobbies, windows the town overlay opens: opening
// one sets the game type of the battles that follow and asks for the first page of its room
// list; page buttons ask for the pages before and after; create, find and quick join only tell
// the player "PhysicalEnough". The room replies fill only the arena's list, so the lobby's own
// list stays empty. The host scales the whole window, so positions are unscaled offsets from
// the window centre.
#pragma once
#include <string>

#include "cocos2d.h"
#include "windows/WindowLayer.h"

class CellListCtronller;

class WarLobbyLayer : public WindowLayer {
public:
    enum Action {
        kActionClose = 0,
        kActionPreviousPage = 1,
        kActionNextPage = 2,
        kActionCreateRoom = 3,
        kActionFindRoom = 4,
        kActionQuickJoin = 5,
    };
    // What sets one lobby apart from the other.
    struct Design {
        int featureTag;
        int gameType;
        int roomListType;
        const char* background;
    };

    bool init() override;
    void onExit() override;

    // 2: the next page; 1: the previous one (none before page 0); other values nothing. A
    // change asks for the new page behind the host's waiting box.
    void changePage(int direction);
    // The host's waiting box (the town overlay's).
    void showWaiting() override;

    int getPage() const { return _page; }
    CellListCtronller* getRoomList() const { return _roomList; }
    const Design& getDesign() const { return _design; }

protected:
    explicit WarLobbyLayer(const Design& design) : _design(design) {}
    void onButton(int actionId) override;

private:
    void requestPage();

    Design _design;
    CellListCtronller* _roomList = nullptr; // a child
    int _page = 0;
};
