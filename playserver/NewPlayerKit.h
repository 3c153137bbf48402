// What a new role carries into its first battle, read from the bundle's tables: its hero's own
// weapon (hero.csv column 7), and the skill and battle items define.csv names for a new player
// ("NewPlayerSkill": a skill id; "NewPlayerItems": up to three "item:count" pairs split by ";").
// The client's fire, skill and item buttons act on exactly these player values, so a role
// without them has nothing to fight with.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "PlayerRecord.h"

class NewPlayerKit {
public:
    struct Item {
        int itemId = 0;
        int count = 0;
    };
    static constexpr int kItemSlots = 3;
    // An item-slot word keeps the count in its low 8 bits.
    static constexpr int kMaxItemCount = 255;

    // The kit of the tables in the folder. A table that cannot be read, an id without its row
    // and a pair that does not read leave that part out, each with a log line: the role is
    // still created.
    static NewPlayerKit fromTables(const std::string& csvFolder);

    // Player values 15 (weapon), 17 (skill) and 20 to 22 (item slots) of the new role.
    void equip(PlayerRecord& record) const;

    int weaponFor(int heroId) const;
    int skillId() const { return _skillId; }
    const std::vector<Item>& items() const { return _items; }

private:
    std::map<int, int> _heroWeapons; // hero id -> a weapon id that has its row
    int _skillId = 0;
    std::vector<Item> _items;
};
