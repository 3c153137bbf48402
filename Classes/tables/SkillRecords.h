// Skills, effects and sounds (skill.csv, effect.csv, effect_time.csv, sounds.csv)
// Row records of the family; the column rules are in TableColumns.h.
#pragma once
#include <string>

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

// One part of a timed effect; what each column does when the part plays is the effect
// sprite's (effects/EffectSprite).
struct _effect_data_Info {
    int id = 0;
    std::string name;
    int type = 0;              // 1 particle system (<resName>.plist), 2 frame animation, 3-19 image parts
    std::string resName;
    int frameCount = 0;
    int soundId = 0;
    int soundLoop = 0;
    int directional = 0;       // 0 no facing, 1 turned or mirrored by facing, 2 direction pictures
    int value8 = 0;
    int repeat = 0;            // cycles of the main action; -1 for ever
    int frameDelay = 10;       // one cycle (a frame of type 2), hundredths of a second; 10 when the row lacks it
    int moveDistance = 5;      // type 14's move; 5 when the row lacks it
    int particleFree = 0;
    int extraAction = 0;
    int extraActionTime = 0;
    int extraActionRepeat = 0;
    int attachedParticleId = 0; // a particle part (type 1 row) drawn under the part
    int attachAtEdge = 0;       // non-zero: that particle sits at the part's right edge
    int value18 = 0;

    template <class V> void columns(V& v)
    {
        v(1, name); v(2, type); v(3, resName); v(4, frameCount); v(5, soundId); v(6, soundLoop);
        v(7, directional); v(8, value8); v(9, repeat); v(10, frameDelay); v(11, moveDistance);
        v(12, particleFree); v(13, extraAction); v(14, extraActionTime); v(15, extraActionRepeat); v(16, attachedParticleId);
        v(17, attachAtEdge); v(18, value18);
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
