// Items (item.csv, item_tanchu.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

// One item.csv row, filled through columns(). Every member has a default initialiser, so a field
// that the visitor leaves alone reads as 0 or empty text. The numbered names carry their column
// number, which helps when checking the list below against the file.
struct _item_data_Info {
    int id = 0;
    std::string name;
    int category = 0;
    int value3 = 0;
    int useType = 0;
    int value5 = 0;
    int flightTime = 0;
    std::string text7;
    int projectileValue = 0;
    int distance = 0;
    int effectValue10 = 0;
    int effectValue11 = 0;
    int effectValue12 = 0;
    int effectValue13 = 0;
    int effectValue14 = 0;
    int effectValue15 = 0;
    int effectValue16 = 0;
    int effectValue17 = 0;
    int effectValue18 = 0;
    int effectValue19 = 0;
    int effectValue20 = 0;
    int effectValue21 = 0;
    int value22 = 0;
    int slotMax = 0;
    std::string iconImage;
    std::string buttonImage;
    int effectId26 = 0;
    int projectileCount = 0;
    int effectId28 = 0;
    int effectId29 = 0;
    int soundId = 0;
    int soundLoop = 0;
    int hitSoundId = 0;
    int value33 = 0;
    int bodyKind = 0;
    int effectValue35 = 0;
    int value36 = 0;
    int value37 = 0;
    int value38 = 0;
    int passThrough = 0;
    int keepOnHit = 0;
    int effectId41 = 0;
    int effectId42 = 0;
    int effectValue43 = 0;
    int value44 = 0;
    int value45 = 0;
    std::string followImage;
    int value47 = 0;
    int stationaryLife = 0;
    int value49 = 0;
    int value50 = 0;
    int value51 = 0;
    int value52 = 0;
    int value53 = 0;
    int outfitLeft = 0;
    int outfitRight = 0;
    int outfitUp = 0;
    int outfitDown = 0;
    int hudStat = 0;
    std::string groundImage;   // the item lying on the map (game-effect folder)
    int value60 = 0;
    std::string projectileImage;
    std::string description;

    // Binds file columns 1 to 62 to the members. The number passed to v picks the column, not the
    // member order, so inserting a column in the file means renumbering every later call. The id
    // is left out because IdTable::append stores it when the row is created.
    template <class V> void columns(V& v)
    {
        v(1, name); v(2, category); v(3, value3); v(4, useType); v(5, value5);
        v(6, flightTime); v(7, text7); v(8, projectileValue); v(9, distance);
        v(10, effectValue10); v(11, effectValue11); v(12, effectValue12); v(13, effectValue13);
        v(14, effectValue14); v(15, effectValue15); v(16, effectValue16); v(17, effectValue17);
        v(18, effectValue18); v(19, effectValue19); v(20, effectValue20); v(21, effectValue21);
        v(22, value22); v(23, slotMax); v(24, iconImage); v(25, buttonImage); v(26, effectId26);
        v(27, projectileCount); v(28, effectId28); v(29, effectId29); v(30, soundId);
        v(31, soundLoop); v(32, hitSoundId); v(33, value33); v(34, bodyKind); v(35, effectValue35);
        v(36, value36); v(37, value37); v(38, value38); v(39, passThrough); v(40, keepOnHit);
        v(41, effectId41); v(42, effectId42); v(43, effectValue43); v(44, value44); v(45, value45);
        v(46, followImage); v(47, value47); v(48, stationaryLife); v(49, value49); v(50, value50);
        v(51, value51); v(52, value52); v(53, value53); v(54, outfitLeft); v(55, outfitRight);
        v(56, outfitUp); v(57, outfitDown); v(58, hudStat); v(59, groundImage); v(60, value60);
        v(61, projectileImage); v(62, description);
    }
};

// One item and count pair of a drop list; it has no columns() of its own because its column
// numbers depend on its place in the list.
struct _game_item_drop {
    int dropItemId = 0;
    int dropCount = 0;
};

// A drop list of five fixed pairs followed by three numbers, 13 columns after the id. Unused pairs
// keep item id 0 and count 0.
struct _game_item_info {
    int id = 0;                  // drop list id named by a level row
    _game_item_drop drops[5];
    int value11 = 0;
    int value12 = 0;
    int value13 = 0;

    template <class V> void columns(V& v)
    {
        // The pairs are interleaved, id before count: k = 0 takes columns 1 and 2, k = 4 takes 9
        // and 10, so the next free column is 11. Changing the number of pairs moves the three
        // columns that follow.
        for (int k = 0; k < 5; ++k) {
            v(1 + 2 * k, drops[k].dropItemId);
            v(2 + 2 * k, drops[k].dropCount);
        }
        v(11, value11); v(12, value12); v(13, value13);
    }
};
