/*
 * Turns one table row into a fresh effect entry, by value. The separate columns are gathered into
 * a local array and copied into params in a fixed order, because other code picks parameters by
 * index. Fields not set here, such as attached, frames and gone, keep their defaults, so an entry
 * starts without a node and at frame 0.
 */
#include "entities/AttackDataInfo.h"

#include <algorithm>
#include <iterator>

#include "tables/ItemRecords.h"
#include "tables/SkillRecords.h"

_skill_attack_data_info _skill_attack_data_info::fromRow(const _skill_data_Info& row, bool withColumn14)
{
    _skill_attack_data_info e;
    e.shotCount = row.count;
    e.skillId = row.id;
    e.effectType = row.kind;
    // Position decides meaning: projectileValue must stay second, since type 47 reads params[1].
    const int32_t params[kParamCount] = {row.flightTime, row.projectileValue, row.value10, row.value11,
                                         row.armourAdd,  row.lifeAdd,         row.value14, withColumn14 ? row.value15 : 0,
                                         row.value16,    row.counterPercent};
    std::copy(std::begin(params), std::end(params), e.params);
    e.duration = row.effectLife;
    e.holdsTank = row.stopOnHit;
    e.extra1 = row.value54;
    e.extra2 = row.value55;
    e.followsTank = row.followUpMode;
    return e;
}

_item_attack_data_info _item_attack_data_info::fromRow(const _item_data_Info& row)
{
    _item_attack_data_info e;
    e.value26 = row.projectileCount;
    e.itemId = row.id;
    e.effectType = row.useType;
    e.value5 = row.flightTime;
    e.value7 = row.projectileValue;
    // effectValue12 lands in params[2], which is kAttackBonus; a value inserted ahead of it would
    // shift every later index.
    const int32_t params[kParamCount] = {row.effectValue10, row.effectValue11, row.effectValue12, row.effectValue13,
                                         row.effectValue14, row.effectValue15, row.effectValue16, row.effectValue17,
                                         row.effectValue18, row.effectValue19, row.effectValue20};
    std::copy(std::begin(params), std::end(params), e.params);
    e.duration = row.effectValue21;
    e.holdsTank = row.effectValue35;
    e.value42 = row.effectValue43;
    return e;
}
