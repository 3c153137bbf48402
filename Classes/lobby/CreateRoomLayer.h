// The battle room (screen 9): the eight seats as tables with the seated players' figures, who
// owns the room, who is ready, which seats are locked, the room number, the chosen map and in
// PvP rooms the game mode; the owner starts (or asks for a match in a four-seat room), locks
// seats, chooses the map and mode and kicks, the others get ready. The room beats every 15
// seconds while it runs. Leaving waits for the server's answer (or the waiting box's time-out)
// before the switch to the arena list.
#pragma once
#include <string>
#include <vector>

#include "windows/WindowLayer.h"

class EffectSprite;
class PlayerInfoLayer;
class SelectMapLayer;
class TankNBodySprite;

class CreateRoomLayer : public WindowLayer {
public:
    enum Action { kBack = 0, kBackpack = 3, kMapChoice = 4, kStart = 5, kChatSend = 9, kShop = 10, kModeSwitch = 11 };
    static constexpr int kLockMarkTag = 1000;
    static constexpr int kSeatStatusTag = 55;
    static constexpr int kPopupZ = 100;
    static constexpr int kMatchingEffect = 951;
    static constexpr int kReadyEffect = 1130;
    static constexpr float kMoveSeconds = 0.5f;

    static cocos2d::Scene* createScene();
    CREATE_FUNC(CreateRoomLayer);
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // Seats and their marks.
    void refreshSeats();
    void addSeatHero(int seat, int heroId, const std::string& name);
    void clearSeatHeroes();
    void removeSeatHero(int seat);
    void changeSeatHero(int seat, int heroId);
    void removeSeatPlayer(int seat);
    void setSeatLocked(int seat, int value);
    void setSeatReady(int seat, int value);
    void updateSeatOutfit(int seat, int itemId);
    void arrangeSeats(int layout, bool atOnce);
    void onRoomTypeChanged(int layout) { arrangeSeats(layout, false); }
    void showMapPicture(int mapId);
    void refreshModeButton();
    void showRoomEffect();
    void showScrollingText();
    void showPlayerInfo(int seat);
    void closePlayerInfo();
    void closePopups() override;

    // Commands.
    void onEnterRoom();
    void applySelectedMap(int pvpId);
    void closeMapPopups();
    // The map popup's edit button: the exit goes out before the editor opens.
    void leaveForEditor();
    bool canStartGame() const;
    void showMatching();
    void onMatchingTimeout();
    void openPopup(int id);
    // The server answered the local player's exit: now the switch to the arena list.
    void onLeaveAnswered();
    void removeWaiting(cocos2d::Node* box) override;

    int ownSeat() const;
    bool ownsRoom() const;
    int getShownLayout() const { return _shownLayout; }
    bool isLeaving() const { return _leaving; }
    cocos2d::Sprite* getTable(int seat) const { return seat >= 0 && seat < 8 ? _tables[seat] : nullptr; }
    TankNBodySprite* getSeatHero(int seat) const;
    PlayerInfoLayer* getPlayerCard() const { return _card; }
    SelectMapLayer* getMapPopup() const { return _mapPopup; }
    EffectSprite* getMatchingEffect() const { return _matching; }
    EffectSprite* getReadyEffect() const { return _readyEffect; }
    cocos2d::Sprite* getMapPicture() const { return _mapPicture; }
    // Seat positions in design units from the centre, for a layout.
    static cocos2d::Vec2 seatPosition(int layout, int seat);

protected:
    bool pressesButton(int actionId) const override;
    void onButton(int actionId) override;

private:
    struct SeatHero {
        TankNBodySprite* figure;
        int seat;
    };
    CreateRoomLayer() = default;
    void buildScreen();
    void leaveRoom();
    void startOrReady();
    cocos2d::Vec2 heroPoint(int layout, int seat) const;
    TankNBodySprite* makeFigure(int seat, int heroId);

    cocos2d::Sprite* _tables[8] = {};
    std::vector<SeatHero> _heroes;
    int _shownLayout = 1;
    bool _moving = false;
    bool _leaving = false;
    cocos2d::Sprite* _mapPicture = nullptr;
    ButtonSprite* _modeIndicator = nullptr;
    cocos2d::Node* _roomNumber = nullptr;
    EffectSprite* _matching = nullptr;
    EffectSprite* _readyEffect = nullptr;
    cocos2d::Label* _notice = nullptr;
    PlayerInfoLayer* _card = nullptr;
    SelectMapLayer* _mapPopup = nullptr;
    double _lastHeart = 0;
};
