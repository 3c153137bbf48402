/*
 * Builds a window with a list of help topics and shows the text of the one that is touched.
 * fillTopics makes a cell for each table row and tags it with the row's id; onListCellTouched
 * receives a tag, looks the row up again and fills the label. The list and the label live from
 * init to onExit, which clears both pointers; setPopupScale and onListCellTouched test them before
 * use.
 */
#include "shell/HelperLayer.h"

#include "common/ScreenId.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "tables/TablesManager.h"

USING_NS_CC;

namespace {
const char* const kTopicBox = "comm/chat/dialog_friend_box.png";
const char* const kTopicBoxChosen = "comm/friend/friend_box3.png";
const Color4B kTextColour(142, 73, 53, 255);
// Buttons with an action id below this grow under a finger.
constexpr int kPressableActions = 3;
} // namespace

bool HelperLayer::init()
{
    if (!BaseLayer::init()) return false;
    addOwnTouchListener(true);
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    const Vec2 origin = director->getVisibleOrigin();
    const Vec2 centre(win.width / 2, win.height / 2);

    _pad.add(addWindowFrame("comm/helper/helper.png", "closeBtn.png", Vec2(342, 220)));
    // Actions 0, 1 and 2 react to a press, but only action 0 does something on release.
    _pad.setPresses([](int actionId) { return actionId < kPressableActions; });
    _pad.setOnRelease([](int actionId) {
        if (actionId == 0) closeTownPopups();
    });

    Sprite* box = Sprite::create(kTopicBox);
    // This box is only measured and never added to the layer. A box 60 high gives the table a cell
    // height of 65, and a missing picture one of 5.
    const Size boxSize = box ? box->getContentSize() : Size::ZERO;
    _topics = CellListCtronller::create(Size(200, 428));
    _topics->setupTable(22, CellListCtronller::kDirectionVertical, boxSize.width, boxSize.height + 5, 1);
    _topics->setWindowId(kScreenHelper);
    _topics->setAnchorPoint(Vec2::ZERO);
    _topics->setPosition(centre - Vec2(322, 228));
    _topics->owner = this;
    addChild(_topics, 5);

    _text = Label::createWithSystemFont("", "", 21, Size(380, 380), TextHAlignment::LEFT, TextVAlignment::TOP);
    // Anchored at its top-left corner, the text starts at the same height whatever its length.
    _text->setAnchorPoint(Vec2(0, 1));
    _text->setPosition(Vec2(centre.x + origin.x - 84, centre.y + origin.y + 177));
    _text->setTextColor(kTextColour);
    addChild(_text, 6);

    fillTopics();
    return true;
}

void HelperLayer::fillTopics()
{
    TablesManager* tables = TablesManager::getInstance();
    // The first index without a row ends the loop. A cell whose picture fails to load is skipped,
    // and the topics after it still follow.
    for (int i = 0; const _helper_data_info* row = tables->GetHelperDataInfoByIndex(i); ++i) {
        Sprite* node = Sprite::create(kTopicBox);
        if (!node) continue;
        const Size size = node->getContentSize();
        CellListCtronller::addSelectionFrame(node, kTopicBox, kTopicBoxChosen, kTopicBoxChosen, Vec2(size.width / 2,
                                             size.height / 2), 3);
        Label* title = Label::createWithSystemFont(row->title, "", 22);
        title->setTextColor(kTextColour);
        title->setAnchorPoint(Vec2(0, 0.5f));
        title->setPosition(Vec2(10, size.height / 2));
        node->addChild(title, 5);
        // The row's id and not its index, because onListCellTouched looks the topic up by id.
        node->setTag(row->id);
        // The sprite has no parent yet and is autoreleased. Without this reference it could be
        // freed while the item still points to it.
        node->retain();
        auto* item = new _CellInfo();
        item->itemId = row->id;
        item->node = node;
        _topics->addItem(item);
    }
}

void HelperLayer::setPopupScale(float scale)
{
    if (_topics) _topics->setPopupScale(scale);
}

int HelperLayer::onListCellTouched(int tag)
{
    const _helper_data_info* row = TablesManager::getInstance()->GetHelperDataInfo(tag);
    // Eight spaces indent the first line. A tag without a row leaves the text as it was.
    if (row && _text) _text->setString("        " + row->text);
    return 0;
}

bool HelperLayer::onTouchBegan(Touch* touch, Event*)
{
    return _pad.touchBegan(touch); // the window is modal
}

void HelperLayer::onTouchMoved(Touch* touch, Event*)
{
    _pad.touchMoved(touch);
}

void HelperLayer::onTouchEnded(Touch* touch, Event*)
{
    _pad.touchEnded(touch);
}

void HelperLayer::onExit()
{
    // The list must be emptied while it is still a child: removing the children may free it, and
    // the pointer would no longer be good.
    if (_topics) _topics->clearItems();
    removeAllChildrenWithCleanup(true);
    _topics = nullptr;
    _text = nullptr;
    _pad.clear();
    unscheduleUpdate();
    Director::getInstance()->purgeCachedData();
    BaseLayer::onExit();
}
