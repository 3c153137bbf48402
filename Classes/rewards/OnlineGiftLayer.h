// The online-time gift window (town window 51): six tiers of time online with their rewards and
// states (player values 48, 49 and 35, which the server keeps); each reached tier not taken has
// a claim button.
#pragma once
#include "cocos2d.h"
#include "rewards/RewardRowWindow.h"

class OnlineGiftLayer : public RewardRowWindow {
public:
    CREATE_FUNC(OnlineGiftLayer);
    bool init() override;

    void fillRewardList();
    void onClaim(cocos2d::Ref* item);
    void onActiveGiftAck() { fillRewardList(); }

protected:
    void onButton(int actionId) override;

private:
    OnlineGiftLayer() = default;
};
