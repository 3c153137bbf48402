/*
 * Lists the online-time tiers with their rewards and claim buttons, worked out afresh from the
 * player's values and the award table at each fill. A claim only sends a request; after a
 * successful reply, onGetActiveGiftAck calls onActiveGiftAck, which rebuilds the whole list
 * instead of changing one row. A claimed tier therefore shows as taken only once the player's
 * values say so.
 */
#include "rewards/OnlineGiftLayer.h"

#include "common/ScreenId.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "rewards/RewardRowList.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
// The order matters: the index of a picture is also the tier's index in the award table and in the
// states.
const char* const kTierPictures[RewardRowList::kOnlineTiers] = {
    "SandUIMore/online_awards_30.png",  "SandUIMore/online_awards_60.png",  "SandUIMore/online_awards_90.png",
    "SandUIMore/online_awards_120.png", "SandUIMore/online_awards_150.png", "SandUIMore/online_awards_180.png"};
}

bool OnlineGiftLayer::init()
{
    if (!initRowWindow(kScreenOnlineGift, "SandUIMore/online_awards.png")) return false;
    fillRewardList();
    return true;
}

void OnlineGiftLayer::fillRewardList()
{
    if (!_list) return;
    _list->clearItems();
    int first = -1;
    const int32_t* v = playerInfo.values;
    const auto states = RewardRowList::onlineTierStates(v[_PlayerInfo::kValueNewsBits],
                                                        v[_PlayerInfo::kValueQuietBadgeBits],
                                                        v[_PlayerInfo::kValueOnlineGiftsTaken], &first);
    // makeRow skips pairs with an item id below 1, so a tier without a table row is drawn with its
    // picture and state but no reward boxes.
    static const _reward_pair kNone[5] = {};
    for (int t = 0; t < RewardRowList::kOnlineTiers; ++t) {
        const _online_award_info* row = TablesManager::getInstance()->GetOnlineAwardInfoByIndex(t);
        // Without a table row there is nothing to claim.
        Sprite* node = RewardRowList::makeRow(t, kTierPictures[t], 10, true,
                                              row ? row->pairs : kNone, true, states[static_cast<size_t>(t)],
                                              row ? row->id : -1, this, menu_selector(OnlineGiftLayer::onClaim));
        RewardRowList::addRow(_list, t, node);
    }
    // With no tier reached, first is -1 and the list opens at its top. For rows 120 high, the
    // offset is the larger of 440 - 720 = -280 and -4 * 120 = -480, so -280.
    _list->setContentOffset(
        Vec2(0, RewardRowList::scrollOffsetY(RewardRowList::kOnlineTiers, first, _list->getCellHeight())));
}

void OnlineGiftLayer::onClaim(Ref* item)
{
    // makeRow stored the award row's id as the claim button's tag, which is how the id travels to
    // this handler. A null row sends nothing.
    if (Node* node = claimedRow(item)) MessageCommand::getInstance()->SendGetActiveGift(node->getTag());
}

void OnlineGiftLayer::onButton(int actionId)
{
    if (actionId != 0) return;
    advanceGuide(kGuideTargetPanel);
    closeTownPopups();
}
