/*
 * Shows the mail box: a list on the left, the chosen mail's text and gift icons beside it, and
 * buttons to receive, delete and close. The player's record is the only source; cells carry the
 * record's slot number, and touching one makes that slot the chosen one. Receive and delete act on
 * the chosen slot, send the mail's id and leave the waiting display up. The server's reply handler
 * takes that down and, on success, calls refreshMailList, which rebuilds the list and drops the
 * choice.
 */
#include "house/MailLayer.h"

#include "common/ResourcePath.h"
#include "common/ScreenId.h"
#include "house/MailContent.h"
#include "net/MessageCommand.h"
#include "net/PlayerInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"
#include "shell/GuideGlobals.h"
#include "shell/ScreenLookup.h"

USING_NS_CC;

namespace {
const Color4B kMailTextColour(142, 73, 53, 255);
const char* const kCellImage = "comm/helper/helper_box1.png";
const Color3B kTakenTint(222, 222, 222);

// A zero box lets the label take the size of its text; a real one, as the detail text uses, wraps
// the lines within its width.
Label* mailLabel(const std::string& text, float size, const Size& box = Size::ZERO)
{
    Label* label = Label::createWithSystemFont(text, "", size, box);
    label->setTextColor(kMailTextColour);
    return label;
}
} // namespace

Scene* MailLayer::createScene()
{
    return createSceneWith<MailLayer>(kScreenMail, false);
}

bool MailLayer::init()
{
    if (!initWindow(true)) return false;
    setTag(kScreenMail);
    if (Sprite* panel = Sprite::create("comm/mail/mail.png")) {
        panel->setPosition(fromCentre(0, 0));
        addChild(panel, 0);
    }
    addCloseButton(342, 220);
    addButton("comm/mail/mail_receive.png", "comm/mail/mail_receive.png", "comm/mail/mail_receive.png",
              kActionReceive, fromCentre(260, -209), 10);
    addButton("comm/mail/mail_delete.png", "comm/mail/mail_delete.png", "comm/mail/mail_delete.png",
              kActionDelete, fromCentre(121, -209), 10);

    // The list's cell spacing comes from the box picture, so this has to run before setupTable.
    if (Sprite* box = Sprite::create(kCellImage)) _cellSize = box->getContentSize();
    _list = CellListCtronller::create(Size(200, 428));
    if (!_list) return false;
    _list->setWindowId(kScreenMail);
    _list->setupTable(22, CellListCtronller::kDirectionVertical, _cellSize.width, _cellSize.height + 5, 1);
    _list->setAnchorPoint(Vec2::ZERO);
    _list->setPosition(fromCentre(-322, -228));
    _list->owner = this;
    addChild(_list, 5);
    addScaledList(_list);

    _detail = mailLabel("", 25, Size(380, 240));
    // Anchored at its top left corner, so the 380 by 240 text box hangs down from the position set
    // below.
    _detail->setAnchorPoint(Vec2(0, 1));
    _detail->setPosition(fromCentre(-84, 177) + _visibleOrigin);
    addChild(_detail, 5);

    // Only now, since without a list the refresh returns at once and the window would open empty.
    refreshMailList();
    scheduleUpdate();
    return true;
}

// The list is emptied while it is still a live child. The pointers are cleared after the children
// are removed, so a refresh that comes later finds no list and returns.
void MailLayer::onExit()
{
    if (_list) _list->clearItems();
    unscheduleUpdate();
    _icons.clear();
    removeAllChildrenWithCleanup(true);
    _list = nullptr;
    _detail = nullptr;
    Director::getInstance()->purgeCachedData();
    WindowLayer::onExit();
}

void MailLayer::refreshMailList()
{
    if (!_list) return;
    if (_detail) _detail->setString("");
    _list->clearItems();
    // After a receive or delete the old slot may hold something else, so both buttons do nothing
    // until a cell is touched again.
    _chosenSlot = -1;
    int shown = 0;
    // Empty slots are skipped but the slot number is kept: mails in slots 0 and 3 make two rows
    // whose tags are 0 and 3, not 0 and 1.
    for (int slot = 0; slot < _PlayerInfo::kMailSlots; ++slot) {
        const _PlayerMailInfo& mail = playerInfo.mails[slot];
        if (!MailContent::isShown(mail)) continue;
        Sprite* cell = Sprite::create(kCellImage);
        if (!cell) continue;
        const Size size = cell->getContentSize();
        CellListCtronller::addSelectionFrame(cell, "comm/mail/mail_mail1.png", "comm/mail/mail_mail2.png",
                                             "comm/mail/mail_mail1.png", Vec2(size.width / 2, size.height / 2), 3);
        Label* kind = mailLabel(MailContent::kindLabel(mail.mailKind), 22);
        kind->setAnchorPoint(Vec2(0, 0.5f));
        kind->setPosition(Vec2(70, size.height / 2));
        cell->addChild(kind, 5);
        // A received mail stays listed; its box and frame drawn greyed (its word keeps its
        // colour, so it stays readable), so its receive shows in the list.
        if (MailContent::isTaken(mail)) {
            cell->setColor(kTakenTint);
            if (Node* frame = cell->getChildByTag(CellListCtronller::kSelectionButtonTag)) frame->setColor(kTakenTint);
        }
        auto* item = new _CellInfo();
        item->itemId = slot;
        // Sprite::create gives an autoreleased sprite; this extra reference keeps it alive for the
        // list item once the pool drains.
        cell->retain();
        cell->setTag(slot);
        item->node = cell;
        _list->addItem(item);
        ++shown;
    }
    // The badge follows the record: it goes only once no mail is left.
    if (shown == 0) {
        if (auto* town = findOnScreen<WindowLayer>(kScreenTown)) town->removeBuildingBadge(0);
    }
}

int MailLayer::onListCellTouched(int tag)
{
    // The cast turns a negative tag into a huge number, so the single upper bound check in
    // showMailDetail rejects it too.
    showMailDetail(static_cast<unsigned>(tag));
    return 0;
}

void MailLayer::clearIcons()
{
    for (Sprite* icon : _icons) icon->removeFromParentAndCleanup(true);
    _icons.clear();
}

void MailLayer::showMailDetail(unsigned slot)
{
    if (slot >= static_cast<unsigned>(_PlayerInfo::kMailSlots)) return;
    _chosenSlot = static_cast<int>(slot);
    clearIcons();
    const _PlayerMailInfo& mail = playerInfo.mails[slot];
    if (_detail) _detail->setString(MailContent::detailText(mail));
    for (const MailContent::Icon& gift : MailContent::giftIcons(mail)) {
        Sprite* icon = Sprite::create(resolveIconPath(gift.image + ".png"));
        if (!icon) continue;
        // Counts the icons already placed, so a picture that fails to load leaves no gap: the
        // first sits at -60, the third at -60 plus two steps.
        icon->setPosition(fromCentre(-60 + kIconStep * static_cast<float>(_icons.size()), -100));
        icon->setScale(0.65f);
        Label* count = mailLabel("X" + std::to_string(gift.count), 25);
        // The label is the icon's child and shrinks with it: at scale 0.65 its size 25 shows as
        // about 16, and its centre lies about 10 units below the icon's bottom edge.
        count->setPosition(Vec2(icon->getContentSize().width / 2, -15));
        icon->addChild(count, 10);
        addChild(icon, 6);
        _icons.push_back(icon);
    }
}

void MailLayer::onButton(int actionId)
{
    switch (actionId) {
    case kActionReceive:
        // The checks come before showWaiting, because without a request no reply would come to
        // hide it again.
        if (_chosenSlot < 0 || !MailContent::canReceive(playerInfo.mails[_chosenSlot])) return;
        showWaiting();
        // The server knows a mail by its own number, not by where the record keeps it.
        MessageCommand::getInstance()->SendOpenMail(playerInfo.mails[_chosenSlot].mailId);
        break;
    case kActionDelete:
        // Any listed mail may be deleted, including one whose gift was already taken.
        if (_chosenSlot < 0 || !MailContent::isShown(playerInfo.mails[_chosenSlot])) return;
        showWaiting();
        MessageCommand::getInstance()->SendDeleteMail(playerInfo.mails[_chosenSlot].mailId);
        break;
    case kActionClose:
        advanceGuide(kGuideTargetControl);
        closeTownPopups();
        break;
    default: break;
    }
}
