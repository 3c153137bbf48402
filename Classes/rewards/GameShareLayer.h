// The share window (town window 53): the task window's frame with a complete and a go button
// that only take part in the new-player guide. The town shows it scaled by uiScale like every
// popup, so it is laid out in design units: scaled by uiScale once more, a window taller than
// 640 points would put its close button off the screen.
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
