// The entries of a tank's two effect lists: one active skill effect and one active item effect,
// built from a skill.csv or item.csv row when the battle starts the effect. The tank runs each
// entry every frame until it expires (TankSprite's effect state).
//
// `attached` is the node the entry drives (a beam, a guard tank, a sheep, a figure, an effect):
// the tank holds a reference to it while the entry lives, so the node can end or leave its
// parent without leaving the entry a dangling pointer.
#pragma once
#include <cstdint>

#include "cocos2d.h"

struct _skill_data_Info;
struct _item_data_Info;

struct _skill_attack_data_info {
    static constexpr int kParamCount = 10;
    static constexpr int kTargetCount = 50;

    cocos2d::Node* attached = nullptr;
    int32_t value = 0;       // the packed projectile offset of a volley
    int32_t shotCount = 0;   // projectiles of a volley
    int32_t shotIndex = 0;   // volleys fired so far
    int32_t skillId = 0;
    int32_t effectType = 0;
    int32_t params[kParamCount] = {}; // the row's parameters; params[1] is type 47's damage per pulse
    int32_t duration = 0;    // hundredths of a second
    int32_t frames = 0;      // frames the entry has run
    int32_t holdsTank = 0;   // non-zero: types 0, 1 and 16 hold the tank still
    int32_t extra1 = 0;
    int32_t extra2 = 0;
    int32_t followsTank = 0; // non-zero: type 1 keeps its node on the tank
    int32_t targetPos[2] = {};
    int32_t targets[kTargetCount] = {};

    // Run-time state, not from the row.
    float orbitAngle = 0;    // type 6: degrees
    bool gone = false;       // ended during a walk of the list; erased after it

    // An entry of addSkillAttack; withColumn14 false leaves that parameter 0 (volley entries).
    static _skill_attack_data_info fromRow(const _skill_data_Info& row, bool withColumn14);
};

struct _item_attack_data_info {
    static constexpr int kParamCount = 11;
    // Indexes of params that the value types read.
    static constexpr int kArg1 = 0;
    static constexpr int kArg2 = 1;
    static constexpr int kAttackBonus = 2;
    static constexpr int kAttackMalus = 3;
    static constexpr int kShield = 5;
    static constexpr int kSpeedMalus = 7;
    static constexpr int kSpeedBonus = 8;

    cocos2d::Node* attached = nullptr;
    int32_t reserved1 = 0;
    int32_t value26 = 0;
    int32_t reserved2 = 0;
    int32_t itemId = 0;
    int32_t effectType = 0;
    int32_t value5 = 0;
    int32_t value7 = 0;
    int32_t reserved3 = 0;
    int32_t params[kParamCount] = {};
    int32_t duration = 0;  // hundredths of a second
    int32_t frames = 0;
    int32_t holdsTank = 0; // non-zero: type 16 holds the tank still
    int32_t value42 = 0;
    int32_t reserved4 = 0;

    bool gone = false;     // ended during a walk of the list; erased after it

    static _item_attack_data_info fromRow(const _item_data_Info& row);
};
