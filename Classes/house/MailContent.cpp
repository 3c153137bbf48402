/*
 * Turns a mail record into what the mail window shows, keeping no state of its own. The mail's
 * kind picks the branch, and for a friend's gift the gift kind picks again. Texts are built from
 * the record alone, while icons need a table row found by id. Unknown kinds end in empty text or
 * no icons, not in an error.
 */
#include "house/MailContent.h"

#include "tables/TablesManager.h"

std::string MailContent::kindLabel(int mailKind)
{
    switch (mailKind) {
    case kFriendGift: return "好友赠送";
    case kSystemGift: return "系统赠送";
    case kSystemMessage: return "系统消息";
    default: return "";
    }
}

// A friend gift of kind 3 with amount 5 from "Li" reads "Li赠送你游戏道具5个". An unknown gift kind leaves
// the sentence ending after "游戏".
std::string MailContent::detailText(const _PlayerMailInfo& mail)
{
    switch (mail.mailKind) {
    case kSystemMessage: return mail.getBody();
    case kSystemGift: return "系统赠送你" + std::to_string(mail.amount) + "个宝石";
    case kFriendGift: {
        std::string text = mail.getSender() + "赠送你游戏";
        switch (mail.giftKind) {
        case 1: text += "武器1个"; break;
        case 2: text += "技能1种"; break;
        case 3: text += "道具" + std::to_string(mail.amount) + "个"; break;
        case 4: text += "服饰1套"; break;
        default: break;
        }
        return text;
    }
    default: return "";
    }
}

namespace {
// Takes a pointer so that a lookup which found no row can be passed straight in. The word is
// copied into the icon.
void addIcon(std::vector<MailContent::Icon>& icons, const std::string* image, int count)
{
    if (image && !image->empty()) icons.push_back({*image, count});
}

const std::string* itemIcon(int id)
{
    const _item_data_Info* row = TablesManager::getInstance()->GetItemDataInfo(id);
    return row ? &row->iconImage : nullptr;
}

const std::string* weaponIcon(int id)
{
    const _weapon_data_Info* row = TablesManager::getInstance()->GetWeaponDataInfo(id);
    return row ? &row->iconImage : nullptr;
}

const std::string* skillIcon(int id)
{
    const _skill_data_Info* row = TablesManager::getInstance()->GetSkillDataInfo(id);
    return row ? &row->iconImage : nullptr;
}
} // namespace

// For a friend's gift giftId is a weapon, skill or item id, depending on giftKind; for a system
// gift it is the id of an award row.
std::vector<MailContent::Icon> MailContent::giftIcons(const _PlayerMailInfo& mail)
{
    std::vector<Icon> icons;
    if (mail.mailKind == kFriendGift && mail.giftId != 0) {
        switch (mail.giftKind) {
        case 1: addIcon(icons, weaponIcon(mail.giftId), 1); break;
        case 2: addIcon(icons, skillIcon(mail.giftId), 1); break;
        case 3:
            if (mail.amount != 0) addIcon(icons, itemIcon(mail.giftId), mail.amount);
            break;
        case 4: addIcon(icons, itemIcon(mail.giftId), 1); break;
        default: break;
        }
    } else if (mail.mailKind == kSystemGift) {
        const _award_data_info* award = TablesManager::getInstance()->GetAwardDataInfo(mail.giftId);
        if (!award) return icons;
        // Pairs come first, then the single item, weapon and skill, with 0 meaning none. A pair of
        // item 7, count 3, plus weapon 2 gives two icons, counted 3 and 1.
        for (const _reward_pair& pair : award->pairs) {
            if (pair.itemId != 0 && pair.count != 0) addIcon(icons, itemIcon(pair.itemId), pair.count);
        }
        if (award->itemId != 0) addIcon(icons, itemIcon(award->itemId), 1);
        if (award->weaponId != 0) addIcon(icons, weaponIcon(award->weaponId), 1);
        if (award->skillId != 0) addIcon(icons, skillIcon(award->skillId), 1);
    }
    return icons;
}

// The state must equal kNotReceived exactly: a mail in state 2 is still listed but cannot be
// received again.
bool MailContent::canReceive(const _PlayerMailInfo& mail)
{
    return mail.state == kNotReceived &&
           (mail.mailKind == kFriendGift || mail.mailKind == kSystemGift || mail.mailKind == kSystemMessage);
}
