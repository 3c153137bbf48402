/*
 * Turns the used friend slots of the player record into list rows and reads the picked row back as
 * a slot number, so a caller can index playerInfo.friends with it directly.
 */
#include "social/FriendRows.h"

#include "net/PlayerInfo.h"
#include "shell/ButtonSprite.h"
#include "shell/CellListCtronller.h"

USING_NS_CC;

void FriendRows::fill(CellListCtronller* list)
{
    if (!list) return;
    list->clearItems();
    for (int slot = 0; slot < _PlayerInfo::kFriendSlots; ++slot) {
        const _PlayerFriendInfo& f = playerInfo.friends[slot];
        // A free slot gives no row, so a row's position is not its slot: with slots 0 and 2 used,
        // the second row carries id 2.
        if (f.playerId == 0) continue;
        Sprite* box = Sprite::create("comm/chat/dialog_friend_box.png");
        if (!box) return;
        const Size size = box->getContentSize();
        const float middle = size.height / 2;
        const char* icon = f.sex == 0 ? "comm/friend/friend_boy.png" : f.sex == 1 ? "comm/friend/friend_girl.png" : nullptr;
        if (icon) {
            if (Sprite* sex = Sprite::create(icon)) {
                sex->setPosition(Vec2(20, middle));
                box->addChild(sex, 3);
            }
        }
        CellListCtronller::addSelectionFrame(box, "comm/chat/dialog_friend_box.png", "comm/friend/friend_box3.png", "",
                                             Vec2(size.width / 2, middle), 2);
        Label* name = Label::createWithSystemFont(f.getName(), "", kNameFontSize);
        name->setTextColor(Color4B(142, 73, 53, 255));
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(Vec2(40, middle));
        box->addChild(name, 3);
        auto* item = new _CellInfo();
        item->itemId = slot;
        box->setTag(slot);
        // create returns an autoreleased sprite; this extra reference keeps it alive once the
        // autorelease pool drains, while the item points to it.
        box->retain();
        item->node = box;
        list->addItem(item);
    }
}

int FriendRows::pickedSlot(const CellListCtronller* list)
{
    const _CellInfo* item = list ? list->getSelectedItem() : nullptr;
    return item ? item->itemId : -1;
}
