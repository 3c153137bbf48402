// Heroes (hero.csv, hero_attr.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

struct _heroInfo {
    int id = 0;
    std::string name;
    std::string resName;      // folder and file prefix of the part images under data/hero
    int appearanceType = 0;   // 0 listed hero; above 1 a boss
    int unlockValue1 = 0;
    int price = 0;            // shown in the hero list
    int life = 0;
    int weaponId = 0;
    int value8 = 0;
    int speed = 0;            // hundredths of a second per cell; higher is slower
    int value10 = 0;
    int aiChance = 0;
    int scanRange = 0;
    int value13 = 0;
    int value14 = 0;
    int footFrames = 0;
    int weaponFrames = 0;
    int value17 = 0;
    int value18 = 0;
    int value19 = 0;
    int centreParts = 0;
    int attack = 0;
    int weaponAnimType = 0;
    int value23 = 0;
    int value24 = 0;
    int value25 = 0;
    int value26 = 0;
    int unlockValue2 = 0;
    std::string text28;
    std::string text29;
    std::string headImage;       // comm/hero_head/<value>.png
    std::string tankImage;       // data/res/gameEffect/<value>.png
    std::string portraitImage;   // SandUI/<value>.png
    std::string bossBloodImage;  // comm/bossblood/<value>.png
    std::string text34;
    std::string text35;
    std::string text36;
    int markHeight = 0;
    int decorationOffset = 0;
    std::string description;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, resName); v(3, appearanceType); v(4, unlockValue1); v(5, price);
        v(6, life); v(7, weaponId); v(8, value8); v(9, speed); v(10, value10);
        v(11, aiChance); v(12, scanRange); v(13, value13); v(14, value14); v(15, footFrames);
        v(16, weaponFrames); v(17, value17); v(18, value18); v(19, value19); v(20, centreParts);
        v(21, attack); v(22, weaponAnimType); v(23, value23); v(24, value24); v(25, value25);
        v(26, value26); v(27, unlockValue2); v(28, text28); v(29, text29); v(30, headImage);
        v(31, tankImage); v(32, portraitImage); v(33, bossBloodImage); v(34, text34);
        v(35, text35); v(36, text36); v(37, markHeight); v(38, decorationOffset);
        v(39, description);
    }
};

struct _hero_attr_info {
    int id = 0;
    int maxAttack = 0;
    int maxArmour = 0;
    int maxLife = 0;
    int maxSpeed = 0;

    template <class V> void columns(V& v)
    {
        v(1, maxAttack); v(2, maxArmour); v(3, maxLife); v(4, maxSpeed);
    }
};
