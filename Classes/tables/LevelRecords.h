// Levels and monster blocks (pve.csv, pve_lilian.csv, pvp.csv, union_pvp.csv, ppve.csv,
// union_pve.csv, boss_battle.csv, boss_time.csv, pve_level.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

#include "tables/TableColumns.h"

// An item id with its amount. Each monster block holds three such pairs, read from neighbouring
// columns by the block's columns().
struct _monster_item {
    int itemId = 0;
    int amount = 0;            // uses left
};

// 25 columns in a level row, 28 fields in memory.
struct _monster_data_Info {
    int heroId = 0;
    int hp = 0;
    int aiChance = 0;
    int count = 0;
    _monster_item items[3];
    int itemChance = 0;
    int skillIds[5] = {};
    int extraValue1 = 0;
    int extraValue2 = 0;
    int weaponIds[3] = {};
    int extraValue3 = 0;
    int attackRange = 0;
    int flightTime = 0;
    int speed = 0;
    // No call in columns() names this member or the two reserved ones, so loading a row leaves all
    // three at 0.
    int attackInterval = 0;    // filled by the battle from its level row, not a column
    int reserved1 = 0;
    int reserved2 = 0;

    // Width of one block in a level row and the step between blocks. It must equal the number of v
    // calls made by columns() below, or every later block and the level's trailing columns would
    // be read from the wrong place.
    static const int kColumns = 25;

    // Unlike the row records, a block takes its starting column as an argument, because the same
    // layout sits at different places in each level table and six times in each row.
    template <class V> void columns(V& v, int first)
    {
        v(first + 0, heroId); v(first + 1, hp); v(first + 2, aiChance); v(first + 3, count);
        // Item id and amount alternate: with first = 11 the three pairs take columns 15-16, 17-18
        // and 19-20, and itemChance follows at 21.
        for (int k = 0; k < 3; ++k) {
            v(first + 4 + 2 * k, items[k].itemId);
            v(first + 5 + 2 * k, items[k].amount);
        }
        v(first + 10, itemChance);
        // Five skill columns at offsets 11 to 15; the three weapon columns further down take
        // offsets 18 to 20.
        for (int k = 0; k < 5; ++k) v(first + 11 + k, skillIds[k]);
        v(first + 16, extraValue1); v(first + 17, extraValue2);
        for (int k = 0; k < 3; ++k) v(first + 18 + k, weaponIds[k]);
        v(first + 21, extraValue3); v(first + 22, attackRange); v(first + 23, flightTime);
        v(first + 24, speed);
    }
};

// Reads the six monster blocks that the level records share. The array is taken by reference with
// its size, so a record with another number of blocks does not compile.
template <class V> void monsterBlockColumns(V& v, _monster_data_Info (&blocks)[6], int first)
{
    // Block k starts at first + 25 * k. With first = 11 the blocks start at 11, 36, 61, 86, 111
    // and 136, and the last one ends at 160.
    for (int k = 0; k < 6; ++k) blocks[k].columns(v, first + _monster_data_Info::kColumns * k);
}

struct _pve_data_Info {
    int id = 0;
    std::string name;
    int chapter = 0;
    std::string text3;
    int mapId = 0;
    int maxMonsters = 0;
    int value6 = 0;
    int value7 = 0;
    int value8 = 0;
    int value9 = 0;
    int value10 = 0;
    _monster_data_Info blocks[6];
    int attackInterval = 0;
    int rewardId = 0;
    int value163 = 0;
    int value164 = 0;
    int dropSetId = 0;
    int value166 = 0;
    int progressFlag = 0;
    int editable = 0;
    std::string description;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, chapter); v(3, text3); v(4, mapId); v(5, maxMonsters); v(6, value6);
        v(7, value7); v(8, value8); v(9, value9); v(10, value10);
        // Six blocks of 25 take 150 columns, so the fields after them resume at 11 + 150 = 161.
        // The same sum gives the first trailing column in each level record below.
        monsterBlockColumns(v, blocks, 11);
        v(161, attackInterval); v(162, rewardId); v(163, value163); v(164, value164);
        v(165, dropSetId); v(166, value166); v(167, progressFlag); v(168, editable);
        v(169, description);
    }
};

// The shortest of the level rows with monster blocks: no name and no attackInterval column, so the
// row itself offers no interval for its blocks.
struct _pve_lilian_data_Info {
    int id = 0;
    int mapId = 0;
    int maxMonsters = 0;
    _monster_data_Info blocks[6];
    int value153 = 0;
    int dropSetId = 0;

    template <class V> void columns(V& v)
    {
        v(1, mapId); v(2, maxMonsters);
        // Blocks fill columns 3 to 152.
        monsterBlockColumns(v, blocks, 3);
        v(153, value153); v(154, dropSetId);
    }
};

// pvp.csv and union_pvp.csv share this record.
struct _pvp_data_Info {
    int id = 0;
    int gameMode = 0;          // 0 shooting, 1 bomb mode
    std::string name;
    int mapId = 0;
    int value4 = 0;
    int maxMonsters = 0;
    _monster_data_Info blocks[6];
    int value156 = 0;
    int attackInterval = 0;
    int dropSetId = 0;
    int value159 = 0;
    int value160 = 0;
    std::string pictureName;   // comm/pvp/<value>
    std::string text162;

    template <class V> void columns(V& v)
    {
        v(1, gameMode); v(2, name); v(3, mapId); v(4, value4); v(5, maxMonsters);
        // Blocks fill columns 6 to 155; the hero id of the third block, for example, is column 6 +
        // 50 = 56.
        monsterBlockColumns(v, blocks, 6);
        v(156, value156); v(157, attackInterval); v(158, dropSetId); v(159, value159);
        v(160, value160); v(161, pictureName); v(162, text162);
    }
};

struct _ppve_data_Info {
    int id = 0;
    std::string name;
    int value2 = 0;
    std::string text3;
    int mapId = 0;
    int maxMonsters = 0;
    int value6 = 0;
    _monster_data_Info blocks[6];
    int attackInterval = 0;
    int rewardId = 0;
    int value159 = 0;
    int dropSetId = 0;
    int value161 = 0;
    int editable = 0;
    std::string text163;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, value2); v(3, text3); v(4, mapId); v(5, maxMonsters); v(6, value6);
        // One more leading column than pvp.csv shifts the blocks to 7 to 156 and every trailing
        // field by one.
        monsterBlockColumns(v, blocks, 7);
        v(157, attackInterval); v(158, rewardId); v(159, value159); v(160, dropSetId);
        v(161, value161); v(162, editable); v(163, text163);
    }
};

struct _union_pve_data_info {
    int id = 0;
    int value1 = 0;
    int mapId = 0;
    std::string name;
    int maxMonsters = 0;
    int value5 = 0;
    _monster_data_Info blocks[6];
    int attackInterval = 0;
    int rewardId = 0;
    int dropSetId = 0;
    int value159 = 0;
    int editable = 0;
    int value161 = 0;

    template <class V> void columns(V& v)
    {
        // Here mapId comes before name, unlike in the pve, pvp and ppve rows, so these calls
        // cannot be copied between records unchanged.
        v(1, value1); v(2, mapId); v(3, name); v(4, maxMonsters); v(5, value5);
        monsterBlockColumns(v, blocks, 6);
        v(156, attackInterval); v(157, rewardId); v(158, dropSetId); v(159, value159);
        v(160, editable); v(161, value161);
    }
};

struct _boss_battle_info {
    int id = 0;
    std::string text1;
    int value2 = 0;
    int mapId = 0;
    int maxMonsters = 0;
    int value5 = 0;
    _monster_data_Info blocks[6];
    int attackInterval = 0;
    int value157 = 0;
    int value158 = 0;
    int dropSetId = 0;
    int value160 = 0;
    std::string text161;

    template <class V> void columns(V& v)
    {
        v(1, text1); v(2, value2); v(3, mapId); v(4, maxMonsters); v(5, value5);
        // The blocks sit where they do in the union_pve row, but the trailing columns differ:
        // dropSetId is 159 here and 158 there.
        monsterBlockColumns(v, blocks, 6);
        v(156, attackInterval); v(157, value157); v(158, value158); v(159, dropSetId);
        v(160, value160); v(161, text161);
    }
};

struct _boss_time_info {
    int id = 0;
    int startSeconds = 0;
    int endSeconds = 0;

    template <class V> void columns(V& v)
    {
        // The wrapper gives the column a type of its own, so the visitor can tell a time of day
        // from a plain int column although the member it fills is an int.
        v(1, TimeOfDayColumn{startSeconds});
        v(2, TimeOfDayColumn{endSeconds});
    }
};

struct _pve_level_info {
    int id = 0;
    int value1 = 0;

    template <class V> void columns(V& v) { v(1, value1); }
};
