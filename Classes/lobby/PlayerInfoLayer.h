// The card of a player seated in the battle room: name, sex and four values; for another player
// an add-friend button and, when the local player owns the room, a kick button. A touch beside
// its buttons goes on to the room.
#pragma once
#include <cstdint>
#include <string>

#include "windows/WindowLayer.h"

class PlayerInfoLayer : public WindowLayer {
public:
    enum Action { kClose = 0, kAddFriend = 1, kKick = 2 };

    CREATE_FUNC(PlayerInfoLayer);
    bool init() override;
    void setPlayerInfo(int64_t playerId, const std::string& name, int first, int second, int sex, int hidden,
                       int seat, int third, int fourth);
    cocos2d::Label* getLabel(int index) const { return index >= 0 && index < 6 ? _labels[index] : nullptr; }

protected:
    void onButton(int actionId) override;

private:
    PlayerInfoLayer() = default;
    int64_t _playerId = 0;
    std::string _name;
    int _sex = 0, _first = 0, _second = 0, _third = 0, _fourth = 0, _hidden = 0;
    int _seat = -1;
    cocos2d::Label* _labels[6] = {}; // name, sex, second, first, third, fourth
};
