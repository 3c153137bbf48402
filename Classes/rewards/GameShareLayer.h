// The share window (town window 53): the task window's frame with a complete and a go button
// that only take part in the new-player guide; laid out in screen units scaled by uiScale.
#pragma once
#include "cocos2d.h"
#include "windows/WindowLayer.h"

class GameShareLayer : public WindowLayer {
public:
    static constexpr int kActionComplete = 1;
    static constexpr int kActionGo = 2;

    CREATE_FUNC(GameShareLayer);
    bool init() override;

protected:
    void onButton(int actionId) override;

private:
    GameShareLayer() = default;
};
