/*
 * Builds a new role's starting gear from the csv tables and writes it into the role's player
 * values. fromTables reads the tables once and keeps just the ids that pass its checks, so equip
 * can pack them without testing again. Whatever is left out ends as 0 in the record. equip picks
 * the weapon by record.heroId, so the hero must be set before it is called.
 */
#include "NewPlayerKit.h"

#include <sstream>

#include "base/Log.h"
#include "common/StringHelpers.h"
#include "tables/TableRowReader.h"

namespace {
constexpr const char* kSkillKey = "NewPlayerSkill";
constexpr const char* kItemsKey = "NewPlayerItems";
// item.csv column 2: the battle items a slot can hold.
constexpr int kBattleItemCategory = 1;
// An item-slot word keeps the item id in its high 16 bits.
constexpr int kMaxItemId = 0xFFFF;

template <class R>
bool readTable(const std::string& folder, const char* file, std::map<int, R>& out)
{
    StaticDataMap data;
    if (!CStaticDataLoader::LoadStaticData(data, folder + "/" + file)) {
        cocos2d::log("new-player kit: %s cannot be read", file);
        return false;
    }
    for (const auto& row : data) out[row.first] = makeRecord<R>(row);
    return true;
}

std::map<std::string, std::string> readDefines(const std::string& folder)
{
    std::map<std::string, std::string> out;
    StaticDataMap data;
    if (!CStaticDataLoader::LoadStaticData(data, folder + "/define.csv")) {
        cocos2d::log("new-player kit: define.csv cannot be read");
        return out;
    }
    for (const auto& row : data)
        if (row.second.size() >= 2 && !row.second[0].empty()) out[row.second[0]] = row.second[1];
    return out;
}

bool isNumber(const std::string& text)
{
    // Nine digits at most, so 999999999 still fits an int and the conversion cannot overflow. A
    // sign or a space makes it no number.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}
} // namespace

NewPlayerKit NewPlayerKit::fromTables(const std::string& csvFolder)
{
    NewPlayerKit kit;
    std::map<int, _heroInfo> heroes;
    std::map<int, _weapon_data_Info> weapons;
    std::map<int, _skill_data_Info> skills;
    std::map<int, _item_data_Info> items;
    // The results are not tested: a table that fails leaves its map empty, and lookups in it then
    // find nothing.
    readTable(csvFolder, "hero.csv", heroes);
    readTable(csvFolder, "weapon.csv", weapons);
    readTable(csvFolder, "skill.csv", skills);
    readTable(csvFolder, "item.csv", items);
    for (const auto& hero : heroes) {
        if (weapons.count(hero.second.weaponId)) kit._heroWeapons[hero.first] = hero.second.weaponId;
    }

    const std::map<std::string, std::string> defines = readDefines(csvFolder);
    auto skill = defines.find(kSkillKey);
    if (skill != defines.end()) {
        const int id = isNumber(skill->second) ? stringToInt(skill->second) : 0;
        if (skills.count(id)) kit._skillId = id;
        else cocos2d::log("new-player kit: %s names no skill row", kSkillKey);
    }
    auto list = defines.find(kItemsKey);
    if (list != defines.end()) {
        std::stringstream in(list->second);
        std::string pair;
        // "5:3;7:2" gives the pairs "5:3" and "7:2". An empty pair between two semicolons fails
        // the test below and is skipped.
        while (std::getline(in, pair, ';')) {
            const size_t colon = pair.find(':');
            const std::string id = pair.substr(0, colon);
            // Without a colon the count is empty, so n becomes 0 and the pair is refused.
            const std::string count = colon == std::string::npos ? std::string() : pair.substr(colon + 1);
            auto row = isNumber(id) ? items.find(stringToInt(id)) : items.end();
            const int n = isNumber(count) ? stringToInt(count) : 0;
            // The end test comes first because row is dereferenced after it. The upper limits are
            // what the 16 and 8 bits of a slot word can hold.
            if (row == items.end() || row->first > kMaxItemId || row->second.category != kBattleItemCategory || n < 1 || n > kMaxItemCount) {
                cocos2d::log("new-player kit: %s entry \"%s\" is no battle item with a count of 1 to %d; left out",
                             kItemsKey, pair.c_str(), kMaxItemCount);
                continue;
            }
            // Tested after the pair has passed, so a refused pair uses up no slot.
            if (int(kit._items.size()) == kItemSlots) {
                cocos2d::log("new-player kit: %s names more than %d items; the rest are left out", kItemsKey, kItemSlots);
                break;
            }
            kit._items.push_back({row->first, n});
        }
    }
    return kit;
}

int NewPlayerKit::weaponFor(int heroId) const
{
    auto it = _heroWeapons.find(heroId);
    return it == _heroWeapons.end() ? 0 : it->second;
}

void NewPlayerKit::equip(PlayerRecord& record) const
{
    record.values[PlayerRecordLayout::kValueWeaponId] = weaponFor(record.heroId);
    record.values[PlayerRecordLayout::kValueSkillId] = _skillId;
    // All slots are written, so an unused one becomes 0. Item 5 with count 3 gives 5 * 65536 + 3 =
    // 327683; the shift is unsigned because an id from 32768 on reaches the sign bit.
    for (int k = 0; k < kItemSlots; ++k) {
        const bool filled = k < int(_items.size());
        // The item id in bits 16 to 31, the count in bits 0 to 7.
        record.values[PlayerRecordLayout::kValueItemSlot1 + k] =
            filled ? int32_t((uint32_t(_items[size_t(k)].itemId) << 16) | uint32_t(_items[size_t(k)].count)) : 0;
    }
}
