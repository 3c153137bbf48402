// Weapons and obstacles (weapon.csv, weapon_weizhi.csv, defense_weapon.csv, obstacle.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

// Each struct holds one table row as plain public fields that start at zero or empty text, and its
// columns() template links those fields to column numbers. A caller passes in a visitor, and
// columns() calls it once per column with the number and the field itself. Because the field goes
// in as a modifiable reference, the same list can fill a row as well as read it. The id is left
// out of these lists, and numbering starts at 1 after it. Where a field name ends in a number,
// that number is its column.
struct _weapon_data_Info {
    int id = 0;
    std::string name;
    std::string text2;
    int kind = 0;              // 0 flying bullet, 1 beam
    int value4 = 0;
    int beamDelay = 0;
    int beamLife = 0;
    int value7 = 0;
    int damage = 0;
    int value9 = 0;
    int flightTime = 0;
    int reach = 0;
    int value12 = 0;
    int value13 = 0;
    std::string iconImage;
    std::string buttonImage;
    std::string bulletImage;
    int value17 = 0;
    int flightEffectId = 0;
    int value19 = 0;
    int bulletValue20 = 0;
    int hitEffectId = 0;
    int value22 = 0;
    int soundId = 0;
    int soundLoop = 0;
    int value25 = 0;
    int cooldown = 0;
    int effectId27 = 0;
    int blockCollide = 0;
    int tankCollide = 0;
    int effectId30 = 0;
    int effectId31 = 0;
    int positionId = 0;
    int effectId33 = 0;
    int value34 = 0;
    int value35 = 0;
    int beamHold = 0;
    int value37 = 0;
    std::string description;

    // The visitor must accept both int and std::string fields. It is taken by reference, so it can
    // carry state such as a position or an error from one call to the next. The numbers run from 1
    // to 38 without a gap; a new column needs its own number here, or its field keeps the default.
    template <class V> void columns(V& v)
    {
        v(1, name); v(2, text2); v(3, kind); v(4, value4); v(5, beamDelay); v(6, beamLife);
        v(7, value7); v(8, damage); v(9, value9); v(10, flightTime); v(11, reach); v(12, value12);
        v(13, value13); v(14, iconImage); v(15, buttonImage); v(16, bulletImage); v(17, value17);
        v(18, flightEffectId); v(19, value19); v(20, bulletValue20); v(21, hitEffectId);
        v(22, value22); v(23, soundId); v(24, soundLoop); v(25, value25); v(26, cooldown);
        v(27, effectId27); v(28, blockCollide); v(29, tankCollide); v(30, effectId30);
        v(31, effectId31); v(32, positionId); v(33, effectId33); v(34, value34); v(35, value35);
        v(36, beamHold); v(37, value37); v(38, description);
    }
};

struct _weapon_postion_Info {
    int id = 0;
    int value1 = 0;
    int sideMuzzleX = 0;
    int sideMuzzleY = 0;
    int sideSpreadX = 0;
    int sideSpreadY = 0;
    int vertMuzzleX = 0;
    int vertMuzzleY = 0;
    int vertSpreadX = 0;
    int vertSpreadY = 0;

    // Columns 2 to 5 fill the side set and 6 to 9 the vert set, in the same order: muzzle x,
    // muzzle y, spread x, spread y.
    template <class V> void columns(V& v)
    {
        v(1, value1); v(2, sideMuzzleX); v(3, sideMuzzleY); v(4, sideSpreadX); v(5, sideSpreadY);
        v(6, vertMuzzleX); v(7, vertMuzzleY); v(8, vertSpreadX); v(9, vertSpreadY);
    }
};

struct _defense_weapon_info {
    int id = 0;
    std::string name;
    int value3 = 0;
    std::string text4;
    int value5 = 0;
    int value6 = 0;
    int value7 = 0;
    int value8 = 0;
    std::string text2;         // the second text column keeps its own field

    // The number decides the column, not the place in the struct: text2 is declared last but is
    // column 2, between name (1) and value3 (3). Filling this struct by position would therefore
    // put values in the wrong fields.
    template <class V> void columns(V& v)
    {
        v(1, name); v(2, text2); v(3, value3); v(4, text4); v(5, value5); v(6, value6);
        v(7, value7); v(8, value8);
    }
};

struct _pyItemInfo {
    int id = 0;                // tile code of a map cell
    std::string name;
    int towerPattern = 0;
    int idleFrameCount = 0;    // frames of the idle animation (<blockImage>_<i>.png)
    int value4 = 0;
    int sceneKind = 0;         // scene kind the map editor offers it for; 0 every scene
    int blockType = 0;
    int hitPoints = 0;
    int value8 = 0;
    int widthCells = 0;
    int heightCells = 0;
    int bodyShape = 0;
    std::string sceneImage;    // data/res/scene/<value>.png
    std::string blockImage;
    std::string paletteIcon;   // icon in the map editor's palette
    int towerEffectId = 0;
    int towerDamage = 0;
    int towerRange = 0;
    int beamDirection = 0;
    int shotEffectId = 0;
    int value20 = 0;
    int attackCooldown = 0;    // tower: counter steps between attacks
    int idleLoop = 0;          // non-zero: the idle animation loops
    int towerDelay = 0;
    int shotItemId = 0;
    std::string towerBulletImage;
    int effectAtContact = 0;
    std::string text27;

    // Here the numbers follow the declaration order, from name at 1 to text27 at 27. A field put
    // in the middle of the table shifts the numbers after it.
    template <class V> void columns(V& v)
    {
        v(1, name); v(2, towerPattern); v(3, idleFrameCount); v(4, value4); v(5, sceneKind); v(6, blockType);
        v(7, hitPoints); v(8, value8); v(9, widthCells); v(10, heightCells); v(11, bodyShape);
        v(12, sceneImage); v(13, blockImage); v(14, paletteIcon); v(15, towerEffectId);
        v(16, towerDamage); v(17, towerRange); v(18, beamDirection); v(19, shotEffectId);
        v(20, value20); v(21, attackCooldown); v(22, idleLoop); v(23, towerDelay); v(24, shotItemId);
        v(25, towerBulletImage); v(26, effectAtContact); v(27, text27);
    }
};
