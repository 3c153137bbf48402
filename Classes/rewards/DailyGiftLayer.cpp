/*
 * Shows the login prizes as one row per day and sends the claim for a day whose button is pressed.
 * The list is rebuilt from playerInfo on opening and again on the server's acknowledgement, so a
 * claim does not alter the rows itself.
 */
#include "rewards/DailyGiftLayer.h"

#include "common/ScreenId.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "rewards/RewardRowList.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "tables/TablesManager.h"

USING_NS_CC;

bool DailyGiftLayer::init()
{
    if (!initRowWindow(kScreenDailyGift, "SandUIMore/daily_prize.png")) return false;
    fillPrizeList();
    return true;
}

void DailyGiftLayer::fillPrizeList()
{
    if (!_list) return;
    _list->clearItems();
    int first = 0;
    const auto states = RewardRowList::loginDayStates(playerInfo.values[_PlayerInfo::kValueTakenDays],
                                                      playerInfo.values[_PlayerInfo::kValueGiftFlags], &first);
    // Stands in for a day without a table row, which is then still listed, with zeroed rewards.
    static const _reward_pair kNone[5] = {};
    for (int d = 0; d < RewardRowList::kLoginDays; ++d) {
        // Table ids and picture names count from 1 while d counts from 0: d = 4 reads id 5 and
        // daily_prize_5.png.
        const _login_award_info* row = TablesManager::getInstance()->GetLoginAwardInfo(d + 1);
        Sprite* rowNode = RewardRowList::makeRow(d, "SandUIMore/daily_prize_" + std::to_string(d + 1) + ".png",
                                                 -252, false, row ? row->pairs : kNone, false,
                                                 states[static_cast<size_t>(d)], d, this,
                                                 menu_selector(DailyGiftLayer::onClaim));
        RewardRowList::addRow(_list, d, rowNode);
    }
    // Scrolls to the row that loginDayStates put in first; needs the rows to be in the list.
    _list->setContentOffset(
        Vec2(0, RewardRowList::scrollOffsetY(RewardRowList::kLoginDays, first, _list->getCellHeight())));
}

void DailyGiftLayer::onClaim(Ref* item)
{
    // The row's tag names the day to the server; without a row nothing is sent.
    if (Node* node = claimedRow(item)) MessageCommand::getInstance()->SendGetWeekGift(node->getTag());
}

void DailyGiftLayer::onButton(int actionId)
{
    if (actionId != 0) return;
    advanceGuide(kGuideTargetControl);
    closeTownPopups();
}
