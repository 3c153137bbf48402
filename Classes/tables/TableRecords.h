// Row records of the data tables. Each record lists, in columns(), which column of its file
// fills which field: column 0 is the id (the first field of a line), column k the k-th field
// after it. This is the only place a column mapping is written; the loader of the table
// manager is shared by every table. A column missing from a short line leaves 0 or "".
// Fields named valueN / textN are read and kept, but nothing gives them a meaning.
#pragma once
#include <string>

// A "H-M-S" time-of-day column, stored as H * 3600 + M * 60 + S.
struct TimeOfDayColumn {
    int& seconds;
};

// ---------------------------------------------------------------------------------------
// Heroes (hero.csv, hero_attr.csv)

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

// ---------------------------------------------------------------------------------------
// Items (item.csv, item_tanchu.csv)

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

struct _game_item_drop {
    int dropItemId = 0;
    int dropCount = 0;
};

struct _game_item_info {
    int id = 0;                  // drop list id named by a level row
    _game_item_drop drops[5];
    int value11 = 0;
    int value12 = 0;
    int value13 = 0;

    template <class V> void columns(V& v)
    {
        for (int k = 0; k < 5; ++k) {
            v(1 + 2 * k, drops[k].dropItemId);
            v(2 + 2 * k, drops[k].dropCount);
        }
        v(11, value11); v(12, value12); v(13, value13);
    }
};

// ---------------------------------------------------------------------------------------
// Scenes, maps and resources (map.csv, scene.csv, scene_size.csv, game_resource.csv,
// createmap_resource.csv, cache.csv)

struct _mapDataInfo {
    int id = 0;
    int sceneId = 0;
    std::string mapFile;       // map text under data/map
    std::string text3;
    int value4 = 0;
    std::string pictureImage;
    int value6 = 0;
    int value7 = 0;

    template <class V> void columns(V& v)
    {
        v(1, sceneId); v(2, mapFile); v(3, text3); v(4, value4); v(5, pictureImage);
        v(6, value6); v(7, value7);
    }
};

struct _SceneInfo {
    int id = 0;
    int sceneKind = 0;
    std::string name;
    std::string backgroundImage;
    std::string text4;
    std::string text5;
    int value6 = 0;

    template <class V> void columns(V& v)
    {
        v(1, sceneKind); v(2, name); v(3, backgroundImage); v(4, text4); v(5, text5); v(6, value6);
    }
};

struct _SceneSizeInfo {
    int id = 0;
    int width = 0;
    int height = 0;

    template <class V> void columns(V& v) { v(1, width); v(2, height); }
};

struct _Game_Resource_Data {
    int id = 0;
    int sceneId = 0;
    std::string sheetName;     // data/res/resources/<name>.plist and .png
    int enabled = 0;

    template <class V> void columns(V& v) { v(1, sceneId); v(2, sheetName); v(3, enabled); }
};

struct _CreateMap_Resource_Data {
    int id = 0;
    std::string text1;
    int value2 = 0;

    template <class V> void columns(V& v) { v(1, text1); v(2, value2); }
};

struct _cache_file_info {
    int id = 0;
    std::string fileName;

    template <class V> void columns(V& v) { v(1, fileName); }
};

// ---------------------------------------------------------------------------------------
// Guide, tips, talk and chat words (bootstrap.csv, dialog.csv, jiazai.csv, talk.csv,
// kuaijieyu.csv, minganci.csv, level.csv, prompt.csv)

struct _guide_info {
    int id = 0;
    std::string text1;
    int nextStepId = 0;
    std::string text3;
    int screenId = 0;
    int targetX = 0;
    int targetY = 0;
    int anchor = 0;
    int stepType = 0;
    int value9 = 0;
    int saveStep = 0;
    int targetScale = 0;
    int dialogId = 0;
    int value13 = 0;
    std::string spotlightImage;
    std::string text15;
    int shown = 0;             // run-time mark of the town overlay, not a column

    template <class V> void columns(V& v)
    {
        v(1, text1); v(2, nextStepId); v(3, text3); v(4, screenId); v(5, targetX); v(6, targetY);
        v(7, anchor); v(8, stepType); v(9, value9); v(10, saveStep); v(11, targetScale);
        v(12, dialogId); v(13, value13); v(14, spotlightImage); v(15, text15);
    }
};

// One text column: dialog.csv, jiazai.csv, talk.csv, kuaijieyu.csv and minganci.csv rows.
struct _talk_info {
    int id = 0;
    std::string text;

    template <class V> void columns(V& v) { v(1, text); }
};
struct _loading_game_description : _talk_info {};
struct _game_talk : _talk_info {};
struct _chat_quick_words : _talk_info {};
struct _chat_key_words : _talk_info {};

struct _game_level {
    int id = 0;                // player level
    int experience = 0;        // total experience at which the level starts

    template <class V> void columns(V& v) { v(1, experience); }
};

struct _prompt_info {
    int id = 0;                // badge slot
    int badgeEffectId = 0;
    int badgeX = 0;
    int badgeY = 0;
    int value4 = 0;

    template <class V> void columns(V& v) { v(1, badgeEffectId); v(2, badgeX); v(3, badgeY); v(4, value4); }
};

// ---------------------------------------------------------------------------------------
// Weapons and obstacles (weapon.csv, weapon_weizhi.csv, defense_weapon.csv, obstacle.csv)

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

// ---------------------------------------------------------------------------------------
// Skills, effects and sounds (skill.csv, effect.csv, effect_time.csv, sounds.csv)

struct _skill_data_Info {
    int id = 0;
    std::string name;
    int category = 0;
    int kind = 0;
    int count = 0;
    int value5 = 0;
    int angleStep = 0;
    int value7 = 0;
    int flightTime = 0;
    int projectileValue = 0;
    int value10 = 0;
    int value11 = 0;
    int armourAdd = 0;
    int lifeAdd = 0;
    int value14 = 0;
    int value15 = 0;
    int value16 = 0;
    int counterPercent = 0;
    int counterChance = 0;
    int effectLife = 0;
    int chargeFrames = 0;
    int length = 0;
    int reach = 0;
    std::string iconImage;
    std::string buttonImage;
    int castEffectId = 0;
    int castEffectDistance = 0;
    int castOnTank = 0;
    int launchDelay = 0;
    int effectId = 0;
    int startOffset = 0;
    int enemyEffectId = 0;
    int casterEffectId = 0;
    int value33 = 0;
    int value34 = 0;
    int soundId = 0;
    int soundLoop = 0;
    int value37 = 0;
    int value38 = 0;
    std::string projectileImage;
    int bodyKind = 0;
    int stopOnHit = 0;
    int value42 = 0;
    int value43 = 0;
    int value44 = 0;
    int shortFollowUp = 0;
    int value46 = 0;
    int keepOnHit = 0;
    int effectId48 = 0;
    int effectId49 = 0;
    int followUpMode = 0;
    std::string followImage;
    int value52 = 0;
    int value53 = 0;
    int value54 = 0;
    int value55 = 0;
    int value56 = 0;
    int bossPause = 0;
    int value58 = 0;
    int castShift = 0;
    int value60 = 0;
    int value61 = 0;
    int value62 = 0;
    int bossPauseTime = 0;
    int value64 = 0;
    int deathEffectId = 0;
    int value66 = 0;
    std::string description;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, category); v(3, kind); v(4, count); v(5, value5); v(6, angleStep);
        v(7, value7); v(8, flightTime); v(9, projectileValue); v(10, value10); v(11, value11);
        v(12, armourAdd); v(13, lifeAdd); v(14, value14); v(15, value15); v(16, value16);
        v(17, counterPercent); v(18, counterChance); v(19, effectLife); v(20, chargeFrames);
        v(21, length); v(22, reach); v(23, iconImage); v(24, buttonImage); v(25, castEffectId);
        v(26, castEffectDistance); v(27, castOnTank); v(28, launchDelay); v(29, effectId);
        v(30, startOffset); v(31, enemyEffectId); v(32, casterEffectId); v(33, value33);
        v(34, value34); v(35, soundId); v(36, soundLoop); v(37, value37); v(38, value38);
        v(39, projectileImage); v(40, bodyKind); v(41, stopOnHit); v(42, value42); v(43, value43);
        v(44, value44); v(45, shortFollowUp); v(46, value46); v(47, keepOnHit); v(48, effectId48);
        v(49, effectId49); v(50, followUpMode); v(51, followImage); v(52, value52); v(53, value53);
        v(54, value54); v(55, value55); v(56, value56); v(57, bossPause); v(58, value58);
        v(59, castShift); v(60, value60); v(61, value61); v(62, value62); v(63, bossPauseTime);
        v(64, value64); v(65, deathEffectId); v(66, value66); v(67, description);
    }
};

struct _effect_data_Info {
    int id = 0;
    std::string name;
    int type = 0;              // 1 particle system (<resName>.plist), 2+ frame animations
    std::string resName;
    int frameCount = 0;
    int soundId = 0;
    int soundLoop = 0;
    int directional = 0;
    int value8 = 0;
    int repeat = 0;            // -1 makes the whole timed effect lasting
    int frameDelay = 0;
    int moveDistance = 0;      // the secondary columns of an image part (moves, extra actions)
    int particleFree = 0;
    int extraAction = 0;
    int extraActionTime = 0;
    int extraActionRepeat = 0;
    int offsetX = 0;
    int offsetY = 0;
    int value18 = 0;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, type); v(3, resName); v(4, frameCount); v(5, soundId); v(6, soundLoop);
        v(7, directional); v(8, value8); v(9, repeat); v(10, frameDelay); v(11, moveDistance);
        v(12, particleFree); v(13, extraAction); v(14, extraActionTime); v(15, extraActionRepeat); v(16, offsetX);
        v(17, offsetY); v(18, value18);
    }
};

struct _overlay_effect_part {
    int effectId = 0;          // effect.csv row; 0 = no part
    int delay = 0;
    int anchor = 0;
    int zOrder = 0;
    int life = 0;
    int soundHandle = 0;       // run time: the playing sound of the part, not a column
};

struct _overlay_effect_data_Info {
    int id = 0;
    int value1 = 0;
    std::string text2;
    int endTime = 0;
    _overlay_effect_part parts[10];

    template <class V> void columns(V& v)
    {
        v(1, value1); v(2, text2); v(3, endTime);
        for (int k = 0; k < 10; ++k) {
            v(4 + 5 * k, parts[k].effectId);
            v(5 + 5 * k, parts[k].delay);
            v(6 + 5 * k, parts[k].anchor);
            v(7 + 5 * k, parts[k].zOrder);
            v(8 + 5 * k, parts[k].life);
        }
    }
};

struct _sound_data_Info {
    int id = 0;
    std::string fileName;      // under data/res/sounds/
    int isMusic = 0;
    int downloaded = 0;

    template <class V> void columns(V& v) { v(1, fileName); v(2, isMusic); v(3, downloaded); }
};

// ---------------------------------------------------------------------------------------
// Levels and monster blocks (pve.csv, pve_lilian.csv, pvp.csv, union_pvp.csv, ppve.csv,
// union_pve.csv, boss_battle.csv, boss_time.csv, pve_level.csv)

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
    int attackInterval = 0;    // filled by the battle from its level row, not a column
    int reserved1 = 0;
    int reserved2 = 0;

    static const int kColumns = 25;

    template <class V> void columns(V& v, int first)
    {
        v(first + 0, heroId); v(first + 1, hp); v(first + 2, aiChance); v(first + 3, count);
        for (int k = 0; k < 3; ++k) {
            v(first + 4 + 2 * k, items[k].itemId);
            v(first + 5 + 2 * k, items[k].amount);
        }
        v(first + 10, itemChance);
        for (int k = 0; k < 5; ++k) v(first + 11 + k, skillIds[k]);
        v(first + 16, extraValue1); v(first + 17, extraValue2);
        for (int k = 0; k < 3; ++k) v(first + 18 + k, weaponIds[k]);
        v(first + 21, extraValue3); v(first + 22, attackRange); v(first + 23, flightTime);
        v(first + 24, speed);
    }
};

template <class V> void monsterBlockColumns(V& v, _monster_data_Info (&blocks)[6], int first)
{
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
        monsterBlockColumns(v, blocks, 11);
        v(161, attackInterval); v(162, rewardId); v(163, value163); v(164, value164);
        v(165, dropSetId); v(166, value166); v(167, progressFlag); v(168, editable);
        v(169, description);
    }
};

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
        v(1, TimeOfDayColumn{startSeconds});
        v(2, TimeOfDayColumn{endSeconds});
    }
};

struct _pve_level_info {
    int id = 0;
    int value1 = 0;

    template <class V> void columns(V& v) { v(1, value1); }
};

// ---------------------------------------------------------------------------------------
// Shop, offers, exchange and rewards (product.csv, tejia.csv, exchange.csv, reward.csv,
// qiandao_reward.csv, denglu_reward.csv, huoyuedu_reward.csv, billboard_gift.csv,
// union_logo.csv, vip_quanxian.csv)

struct _shop_data_Info {
    int id = 0;
    std::string name;
    int category = 0;          // 2 skill shop; 1, 3, 4, 5 shop
    int goodsId = 0;
    int value4 = 0;
    int value5 = 0;
    int price = 0;
    int hidden = 0;            // non-zero: never listed
    int requiredLevel = 0;
    int value9 = 0;
    int requiredVip = 0;
    int onSale = 0;            // only non-zero rows are listed
    std::string description;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, category); v(3, goodsId); v(4, value4); v(5, value5); v(6, price);
        v(7, hidden); v(8, requiredLevel); v(9, value9); v(10, requiredVip); v(11, onSale);
        v(12, description);
    }
};

struct _tejia_product_info {
    int id = 0;
    int goodsType = 0;         // 1 weapon, 2 skill, 3 and 4 item
    int goodsId = 0;
    int count = 0;
    int price = 0;

    template <class V> void columns(V& v) { v(1, goodsType); v(2, goodsId); v(3, count); v(4, price); }
};

struct _exchange_data_info {
    int id = 0;
    int group = 0;
    int goodsType = 0;         // 1 weapon, 2 skill, 3 to 5 item
    int goodsId = 0;
    int count = 0;
    int secondPrice = 0;
    int firstPrice = 0;

    template <class V> void columns(V& v)
    {
        v(1, group); v(2, goodsType); v(3, goodsId); v(4, count); v(5, secondPrice); v(6, firstPrice);
    }
};

struct _reward_pair {
    int itemId = 0;
    int count = 0;
};

template <class V> void rewardPairColumns(V& v, _reward_pair (&pairs)[5], int first)
{
    for (int k = 0; k < 5; ++k) {
        v(first + 2 * k, pairs[k].itemId);
        v(first + 1 + 2 * k, pairs[k].count);
    }
}

struct _award_data_info {
    int id = 0;
    _reward_pair pairs[5];
    int weaponId = 0;
    int itemId = 0;
    int skillId = 0;

    template <class V> void columns(V& v)
    {
        rewardPairColumns(v, pairs, 1);
        v(11, weaponId); v(12, itemId); v(13, skillId);
    }
};

struct _signIn_award_info {
    int id = 0;
    int value1 = 0;
    std::string iconName;      // icon of the day's reward, without ".png"
    int value3 = 0;

    template <class V> void columns(V& v) { v(1, value1); v(2, iconName); v(3, value3); }
};

struct _login_award_info {
    int id = 0;                // login day
    _reward_pair pairs[5];

    template <class V> void columns(V& v) { rewardPairColumns(v, pairs, 1); }
};

struct _online_award_info {
    int id = 0;
    int value1 = 0;
    _reward_pair pairs[5];

    template <class V> void columns(V& v)
    {
        v(1, value1);
        rewardPairColumns(v, pairs, 2);
    }
};

struct _billboard_gift_info {
    int id = 0;
    int value1 = 0;
    int value2 = 0;

    template <class V> void columns(V& v) { v(1, value1); v(2, value2); }
};

struct _union_icon_info {
    int id = 0;
    std::string text1;

    template <class V> void columns(V& v) { v(1, text1); }
};

struct _vip_right_data_Info {
    int id = 0;
    int values[9] = {};        // values[k - 1] is column k

    template <class V> void columns(V& v)
    {
        for (int k = 0; k < 9; ++k) v(1 + k, values[k]);
    }
};

// ---------------------------------------------------------------------------------------
// Tasks, buildings, help and progression (task.csv, task_daily.csv, build.csv, help.csv,
// pvp_exp.csv, hp.csv, upgrade.csv)

struct _task_data_info {
    int id = 0;                // main-task id
    int value1 = 0;
    int stageId = 0;           // pve.csv id

    template <class V> void columns(V& v) { v(1, value1); v(2, stageId); }
};

struct _daytask_data_info {
    int id = 0;
    std::string title;
    std::string description;
    int value3 = 0;
    int rewardId = 0;

    template <class V> void columns(V& v) { v(1, title); v(2, description); v(3, value3); v(4, rewardId); }
};

struct _build_data_info {
    int id = 0;                // feature tag
    std::string text1;
    int requiredLevel = 0;
    int value3 = 0;

    template <class V> void columns(V& v) { v(1, text1); v(2, requiredLevel); v(3, value3); }
};

struct _helper_data_info {
    int id = 0;
    std::string title;
    std::string text;

    template <class V> void columns(V& v) { v(1, title); v(2, text); }
};

struct _experience_data_info {
    int id = 0;
    int values[8] = {};        // values[k - 1] is column k

    template <class V> void columns(V& v)
    {
        for (int k = 0; k < 8; ++k) v(1 + k, values[k]);
    }
};

struct _hp_data_info {
    int id = 0;
    int values[5] = {};        // values[k - 1] is column k

    template <class V> void columns(V& v)
    {
        for (int k = 0; k < 5; ++k) v(1 + k, values[k]);
    }
};

struct _upgrade_data_info {
    int id = 0;
    std::string text1;         // the key of the table's map
    std::string text2;

    template <class V> void columns(V& v) { v(1, text1); v(2, text2); }
};

// ---------------------------------------------------------------------------------------
// Where to connect (download.csv, server.csv)

struct _Server_Data_Info {
    int id = 0;                // the server-selection list's tag
    int number = 0;            // shown beside the name
    std::string loginHost;     // account-server host name or dotted address
    int loginPort = 0;         // account-server TCP port
    std::string serverName;
    std::string updateUrl;     // seven-character scheme prefix, host, path of the update files

    template <class V> void columns(V& v)
    {
        v(1, number); v(2, loginHost); v(3, loginPort); v(4, serverName); v(5, updateUrl);
    }
};

struct _serverInfo {
    int id = 0;                // zone number; saved as "ServerID"
    int serverNumber = 0;      // sent in the game-server login
    std::string name;          // saved as "ServerName"
    std::string host;          // game-server host; also where battle datagrams go
    int port = 0;              // game-server TCP port; saved as "ServerPort"
    std::string extraText;
    int extraValue = 0;

    template <class V> void columns(V& v)
    {
        v(1, serverNumber); v(2, name); v(3, host); v(4, port); v(5, extraText); v(6, extraValue);
    }
};
