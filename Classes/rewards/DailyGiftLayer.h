// The login-prize window (town window 49): 30 numbered days with their rewards and states
// (player values 33 and 50); the one takeable day has a claim button that asks the server for
// that day's gift.
#pragma once
#include "cocos2d.h"
#include "rewards/RewardRowWindow.h"

class DailyGiftLayer : public RewardRowWindow {
public:
    CREATE_FUNC(DailyGiftLayer);
    bool init() override;

    void fillPrizeList();
    void onClaim(cocos2d::Ref* item);
    void onWeekGiftAck(int) { fillPrizeList(); }

protected:
    void onButton(int actionId) override;

private:
    DailyGiftLayer() = default;
};
