/*
 * Builds the common skeleton of a reward window, and on a claim press turns the pressed object
 * into its row node, moves the guide on and raises the waiting box.
 */
#include "rewards/RewardRowWindow.h"

#include "rewards/RewardRowList.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"

USING_NS_CC;

bool RewardRowWindow::initRowWindow(int tag, const std::string& picture)
{
    if (!initWindow(true)) return false;
    setTag(tag);
    addBackground(picture);
    addCloseButton(313, 225);
    _list = RewardRowList::addTo(this, this, fromCentre(0, 0));
    if (!_list) return false;
    addScaledList(_list);
    return true;
}

void RewardRowWindow::onExit()
{
    if (_list) _list->clearItems();
    WindowLayer::onExit();
}

Node* RewardRowWindow::claimedRow(Ref* item)
{
    // A null item also gives null here, so neither the guide nor the waiting box is touched.
    auto* node = dynamic_cast<Node*>(item);
    if (!node) return nullptr;
    advanceGuide(kGuideTargetPanel);
    showHostWaiting();
    return node;
}
