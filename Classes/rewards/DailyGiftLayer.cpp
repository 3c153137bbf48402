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
    if (!initWindow(true)) return false;
    setTag(kScreenDailyGift);
    if (Sprite* background = Sprite::create("SandUIMore/daily_prize.png")) {
        background->setPosition(fromCentre(0, 0));
        addChild(background, 0);
    }
    addCloseButton(313, 225);
    _list = RewardRowList::addTo(this, this, fromCentre(0, 0));
    if (!_list) return false;
    addScaledList(_list);
    fillPrizeList();
    return true;
}

void DailyGiftLayer::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

void DailyGiftLayer::fillPrizeList()
{
    if (!_list) return;
    _list->clearItems();
    int first = 0;
    const auto states = RewardRowList::loginDayStates(playerInfo.values[_PlayerInfo::kValueTakenDays],
                                                      playerInfo.values[_PlayerInfo::kValueGiftFlags], &first);
    static const _reward_pair kNone[5] = {};
    for (int d = 0; d < RewardRowList::kLoginDays; ++d) {
        const _login_award_info* row = TablesManager::getInstance()->GetLoginAwardInfo(d + 1);
        Sprite* rowNode = RewardRowList::makeRow(d, "SandUIMore/daily_prize_" + std::to_string(d + 1) + ".png",
                                                 -252, false, row ? row->pairs : kNone, false,
                                                 states[static_cast<size_t>(d)], d, this,
                                                 menu_selector(DailyGiftLayer::onClaim));
        RewardRowList::addRow(_list, d, rowNode);
    }
    _list->setContentOffset(
        Vec2(0, RewardRowList::scrollOffsetY(RewardRowList::kLoginDays, first, _list->getCellHeight())));
}

void DailyGiftLayer::onClaim(Ref* item)
{
    auto* node = dynamic_cast<Node*>(item);
    if (!node) return;
    advanceGuide(kGuideTargetPanel);
    showHostWaiting();
    MessageCommand::getInstance()->SendGetWeekGift(node->getTag());
}

void DailyGiftLayer::onButton(int actionId)
{
    if (actionId != 0) return;
    advanceGuide(kGuideTargetControl);
    closeTownPopups();
}
