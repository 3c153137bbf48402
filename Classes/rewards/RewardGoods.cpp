/*
 * Turns a kind and an id into a name and an icon by choosing a table and copying two columns of
 * the row found. The strings are written only on success, so after a false result they keep what
 * they held.
 */
#include "rewards/RewardGoods.h"

#include "tables/TablesManager.h"

bool RewardGoods::find(int kind, int id, std::string* name, std::string* icon)
{
    TablesManager* tables = TablesManager::getInstance();
    switch (kind) {
    case 1:
        if (const auto* row = tables->GetWeaponDataInfo(id)) {
            // Either pointer may be null when the caller wants only the other text.
            if (name) *name = row->name;
            if (icon) *icon = row->iconImage;
            return true;
        }
        return false;
    case 2:
        if (const auto* row = tables->GetSkillDataInfo(id)) {
            if (name) *name = row->name;
            if (icon) *icon = row->iconImage;
            return true;
        }
        return false;
    case 3:
    case 4:
    case 5:
        if (const auto* row = tables->GetItemDataInfo(id)) {
            if (name) *name = row->name;
            if (icon) *icon = row->iconImage;
            return true;
        }
        return false;
    default:
        return false;
    }
}
