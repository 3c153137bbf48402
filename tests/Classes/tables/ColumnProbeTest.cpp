// Column probe: one row per table whose number column k holds 1000 + k and whose text
// column k holds "t<k>", and a list of (field, column) per table written from the table
// descriptions. An off-by-one or swapped mapping shows up as the wrong number.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TablesTestSupport.h"

using TA = TablesManagerTestAccess;

namespace {

// Id of the probe row. Number cells start at 1001, so 77 can't be mistaken for a column's value,
// and a loader that takes the id from the wrong column fails the id check in run.
const int kProbeId = 77;

// Common form for a field of either kind, so one loop in run can compare them all. The half that
// doesn't apply stays at 0 or "", which never equals an expected cell.
struct Value {
    bool text;
    int number;
    std::string str;
};
// Overload choice sets the text flag from the member's C++ type, not from the table description.
// That is what lets run notice a string member mapped to a number column, or the reverse.
Value valueOf(int v) { return {false, v, ""}; }
Value valueOf(const std::string& s) { return {true, 0, s}; }

// Ties a reader for one member of R to the column it should have been filled from. Columns count
// from 1 because column 0 is the id, which run checks on its own.
template <class R>
struct FieldCheck {
    // Used in failure messages only. Entries made in a loop share one name, such as "itemId", so
    // there the expected value (t5 or 1005) tells which element failed.
    std::string field;
    int column;
    std::function<Value(const R&)> read;
};

// F(price, 5) becomes {"price", 5, reader}. The generic lambda lets one macro serve every row
// struct, since R is fixed only when the entry is stored in a FieldCheck<R>. It captures nothing,
// so array elements picked by a loop index are added by hand or by the add... helpers instead.
#define F(field, col) {#field, col, [](const auto& r) { return valueOf(r.field); }}

// Everything run needs for one table. Tests either fill it in one expression, or keep it in a
// local, append the repeated columns to checks and then call run.
template <class R>
struct Probe {
    // Names the file that gets written and also labels the failures, so it must be the file name
    // the loader in load opens.
    const char* file;
    int columns;                 // columns after the id
    // Decides both what is written ("t5" or 1005) and what is expected back. A column wrongly put
    // in or left out disagrees with the member's type and fails in run.
    std::set<int> textColumns;
    // Loader as a member pointer, called on tm() after the file is written. A result other than 0
    // counts as failure.
    int (TablesManager::*load)();
    // A function and not a pointer, because the row exists only after load has run. Tables reached
    // by index use 0, which works because the file holds a single data row.
    std::function<R*()> row;     // the probe row once loaded
    // Order doesn't matter, but the columns together must be exactly 1 to columns, with no
    // repeats.
    std::vector<FieldCheck<R>> checks;
};

// Both ends are included: range(1, 4) gives {1, 2, 3, 4}. With to below from the set is empty.
std::set<int> range(int from, int to)
{
    std::set<int> s;
    for (int k = from; k <= to; ++k) s.insert(k);
    return s;
}

// Fixture whose run does the whole probe for one table. A test calls it many times. A fatal
// failure inside run returns from run only, so the tables after it are still probed.
class ColumnProbe : public TempTables {
protected:
    // Writes a header and one row, loads the file, fetches the row and compares each listed field
    // with its column's value. With columns = 3 and text column 2 the row reads
    // "77,1001,t2,1003,".
    template <class R>
    void run(const Probe<R>& p)
    {
        // The checks below are shared by every table, so without the file name in the trace a
        // failure wouldn't tell which table it belongs to.
        SCOPED_TRACE(p.file);
        std::string line = std::to_string(kProbeId);
        // Starts at 1 because the id is already in the line. The inner parentheses matter: + binds
        // tighter than ?:, so without them the comma would be joined to the condition.
        for (int k = 1; k <= p.columns; ++k)
            line += "," + (p.textColumns.count(k) ? "t" + std::to_string(k) : std::to_string(1000 + k));
        // A trailing comma keeps the line break out of the last text column.
        writeBundleCsv(p.file, "header,line\n" + line + ",\n");
        // Fatal, since a row fetched after a failed load would tell nothing. The parentheses
        // around the member access are needed because a call binds tighter than .* does.
        ASSERT_EQ((tm().*p.load)(), 0);
        R* r = p.row();
        // Must come before the first use of r, which the next line and the readers dereference.
        ASSERT_NE(r, nullptr);
        // For rows fetched by id this repeats the lookup key, but for those fetched by index it is
        // the only proof that column 0 reached the id.
        EXPECT_EQ(r->id, kProbeId);

        // Collects the columns that were checked. Comparing it with 1 to columns at the end
        // catches a column nobody listed as well as an entry whose column is past the end of the
        // table.
        std::set<int> seen;
        for (const auto& c : p.checks) {
            Value v = c.read(*r);
            bool isText = p.textColumns.count(c.column) != 0;
            // Reported apart from the value, since a type mismatch makes the value check below
            // fail too: a number member under a text column yields "" instead of "t5".
            EXPECT_EQ(v.text, isText) << c.field << ": field type differs from column " << c.column;
            if (isText) {
                EXPECT_EQ(v.str, "t" + std::to_string(c.column)) << c.field;
            } else {
                // The wrong number points at the column really read: if the loader fills a field
                // of column 11 from column 12, this shows 1012 against 1011. The member must also
                // keep the whole number, so a flag stored as bool would come back as 1 and fail.
                EXPECT_EQ(v.number, 1000 + c.column) << c.field;
            }
            // insert reports false in second when the column is already there, which means two
            // entries claim one column.
            EXPECT_TRUE(seen.insert(c.column).second) << "column " << c.column << " checked twice";
        }
        // Every column of the table has its field.
        EXPECT_EQ(seen, range(1, p.columns));
    }
};

// Adds the 150 columns of a level's six monster blocks, 25 each, with first the column of block
// 0's heroId. For pve.csv, first is 11: block 5 starts at 11 + 125 = 136 and ends at 160, so the
// level's own columns go on at 161. Taking the member pointer as a parameter lets the different
// level structs share it.
template <class R, class Blocks>
void addBlockChecks(std::vector<FieldCheck<R>>& checks, Blocks blocks, int first)
{
    for (int b = 0; b < 6; ++b) {
        int c = first + 25 * b;
        // Captures by value because copies of it live on in checks after this loop step ends. The
        // return type is spelled out to hand back a reference; left to deduction the lambda would
        // copy the whole block.
        auto block = [blocks, b](const R& r) -> const _monster_data_Info& { return (r.*blocks)[b]; };
        std::string n = "block" + std::to_string(b) + ".";
        // Captures by reference, which is fine for a helper used only within this loop step. The
        // reader it stores copies block and get instead, since run calls that much later. col is
        // already the column in the table, not the offset in the block.
        auto add = [&](const std::string& name, int col, std::function<int(const _monster_data_Info&)> get) {
            checks.push_back({n + name, col, [block, get](const R& r) { return valueOf(get(block(r))); }});
        };
        add("heroId", c + 0, [](const _monster_data_Info& m) { return m.heroId; });
        add("hp", c + 1, [](const _monster_data_Info& m) { return m.hp; });
        add("aiChance", c + 2, [](const _monster_data_Info& m) { return m.aiChance; });
        add("count", c + 3, [](const _monster_data_Info& m) { return m.count; });
        // Id and amount alternate: ids at offsets 4, 6 and 8, amounts at 5, 7 and 9. That puts
        // itemChance at offset 10.
        for (int i = 0; i < 3; ++i) {
            add("items.itemId", c + 4 + 2 * i, [i](const _monster_data_Info& m) { return m.items[i].itemId; });
            add("items.amount", c + 5 + 2 * i, [i](const _monster_data_Info& m) { return m.items[i].amount; });
        }
        add("itemChance", c + 10, [](const _monster_data_Info& m) { return m.itemChance; });
        // Skill ids are consecutive, offsets 11 to 15, with nothing between them.
        for (int i = 0; i < 5; ++i)
            add("skillIds", c + 11 + i, [i](const _monster_data_Info& m) { return m.skillIds[i]; });
        add("extraValue1", c + 16, [](const _monster_data_Info& m) { return m.extraValue1; });
        add("extraValue2", c + 17, [](const _monster_data_Info& m) { return m.extraValue2; });
        // Weapon ids take offsets 18 to 20, right after the two extra values, and the third extra
        // value follows at 21.
        for (int i = 0; i < 3; ++i)
            add("weaponIds", c + 18 + i, [i](const _monster_data_Info& m) { return m.weaponIds[i]; });
        add("extraValue3", c + 21, [](const _monster_data_Info& m) { return m.extraValue3; });
        add("attackRange", c + 22, [](const _monster_data_Info& m) { return m.attackRange; });
        add("flightTime", c + 23, [](const _monster_data_Info& m) { return m.flightTime; });
        // Offset 24 is the last of the block. A column added to or taken from the block means
        // changing the 25 in the step above as well as the offsets after it.
        add("speed", c + 24, [](const _monster_data_Info& m) { return m.speed; });
    }
}

// Adds five (itemId, count) pairs, ten columns from first on. With first = 2 the ids are at 2, 4,
// 6, 8, 10 and the counts at 3, 5, 7, 9, 11.
template <class R, class Pairs>
void addPairChecks(std::vector<FieldCheck<R>>& checks, Pairs pairs, int first)
{
    for (int k = 0; k < 5; ++k) {
        checks.push_back({"itemId", first + 2 * k, [pairs, k](const R& r) { return valueOf((r.*pairs)[k].itemId); }});
        checks.push_back({"count", first + 1 + 2 * k, [pairs, k](const R& r) { return valueOf((r.*pairs)[k].count); }});
    }
}

// For rows that are one plain array: element k comes from column k + 1. n must match the table's
// column count, or the coverage check in run fails, and must not exceed the array's length, as the
// reader indexes without a bound check.
template <class R, class Values>
void addArrayChecks(std::vector<FieldCheck<R>>& checks, Values values, int n)
{
    for (int k = 0; k < n; ++k)
        checks.push_back({"values", 1 + k, [values, k](const R& r) { return valueOf((r.*values)[k]); }});
}

// Lets the row lambdas reach the tables without capturing the fixture. run loads through tm(), so
// the probe works only as long as both give the same manager.
TablesManager& T() { return *TablesManager::getInstance(); }

} // namespace

// Both tables are found by id. hero.csv mixes the kinds: text in 1, 2, 28 to 36 and 39, numbers
// elsewhere, so a shift by one near 27 or 37 also changes the type. hero_attr.csv has numbers
// only.
TEST_F(ColumnProbe, HeroTables)
{
    run(Probe<_heroInfo>{"hero.csv", 39, {1, 2, 28, 29, 30, 31, 32, 33, 34, 35, 36, 39}, &TablesManager::LoadHeroFile,
                         [] { return T().GetHeroInfo(kProbeId); },
                         {F(name, 1), F(resName, 2), F(appearanceType, 3), F(unlockValue1, 4), F(price, 5),
                          F(life, 6), F(weaponId, 7), F(value8, 8), F(speed, 9), F(value10, 10),
                          F(aiChance, 11), F(scanRange, 12), F(value13, 13), F(value14, 14), F(footFrames, 15),
                          F(weaponFrames, 16), F(value17, 17), F(value18, 18), F(value19, 19),
                          F(centreParts, 20), F(attack, 21), F(weaponAnimType, 22), F(value23, 23),
                          F(value24, 24), F(value25, 25), F(value26, 26), F(unlockValue2, 27), F(text28, 28),
                          F(text29, 29), F(headImage, 30), F(tankImage, 31), F(portraitImage, 32),
                          F(bossBloodImage, 33), F(text34, 34), F(text35, 35), F(text36, 36),
                          F(markHeight, 37), F(decorationOffset, 38), F(description, 39)}});
    run(Probe<_hero_attr_info>{"hero_attr.csv", 4, {}, &TablesManager::LoadHeroAttrDataTables,
                               [] { return T().GetHeroAttrInfo(kProbeId); },
                               {F(maxAttack, 1), F(maxArmour, 2), F(maxLife, 3), F(maxSpeed, 4)}});
}

// item.csv has one member per column and is listed with F throughout. The drop table repeats a
// pair of columns, so its checks are finished in a loop before run.
TEST_F(ColumnProbe, ItemTables)
{
    run(Probe<_item_data_Info>{
        "item.csv", 62, {1, 7, 24, 25, 46, 59, 61, 62}, &TablesManager::LoadItemDataTables,
        [] { return T().GetItemDataInfo(kProbeId); },
        {F(name, 1), F(category, 2), F(value3, 3), F(useType, 4), F(value5, 5), F(flightTime, 6), F(text7, 7),
         F(projectileValue, 8), F(distance, 9), F(effectValue10, 10), F(effectValue11, 11),
         F(effectValue12, 12), F(effectValue13, 13), F(effectValue14, 14), F(effectValue15, 15),
         F(effectValue16, 16), F(effectValue17, 17), F(effectValue18, 18), F(effectValue19, 19),
         F(effectValue20, 20), F(effectValue21, 21), F(value22, 22), F(slotMax, 23), F(iconImage, 24),
         F(buttonImage, 25), F(effectId26, 26), F(projectileCount, 27), F(effectId28, 28), F(effectId29, 29),
         F(soundId, 30), F(soundLoop, 31), F(hitSoundId, 32), F(value33, 33), F(bodyKind, 34),
         F(effectValue35, 35), F(value36, 36), F(value37, 37), F(value38, 38), F(passThrough, 39),
         F(keepOnHit, 40), F(effectId41, 41), F(effectId42, 42), F(effectValue43, 43), F(value44, 44),
         F(value45, 45), F(followImage, 46), F(value47, 47), F(stationaryLife, 48), F(value49, 49),
         F(value50, 50), F(value51, 51), F(value52, 52), F(value53, 53), F(outfitLeft, 54), F(outfitRight, 55),
         F(outfitUp, 56), F(outfitDown, 57), F(hudStat, 58), F(groundImage, 59), F(value60, 60),
         F(projectileImage, 61), F(description, 62)}});

    // Only the three columns after the pairs are listed here. Running the probe at this point
    // would fail, since columns 1 to 10 have no check yet.
    Probe<_game_item_info> drops{"item_tanchu.csv", 13, {}, &TablesManager::LoadGameItemDataTables,
                                 [] { return T().GetGameItemInfo(kProbeId); },
                                 {F(value11, 11), F(value12, 12), F(value13, 13)}};
    // Ids land on the odd columns and counts on the even ones: k = 0 gives 1 and 2, k = 4 gives 9
    // and 10.
    for (int k = 0; k < 5; ++k) {
        drops.checks.push_back({"dropItemId", 1 + 2 * k, [k](const _game_item_info& r) { return valueOf(r.drops[k].dropItemId); }});
        drops.checks.push_back({"dropCount", 2 + 2 * k, [k](const _game_item_info& r) { return valueOf(r.drops[k].dropCount); }});
    }
    run(drops);
}

// Rows are reached in three ways here: by id through the manager, by index 0 for
// game_resource.csv, and through the test access class for createmap_resource.csv.
TEST_F(ColumnProbe, SceneMapAndResourceTables)
{
    run(Probe<_mapDataInfo>{"map.csv", 7, {2, 3, 5}, &TablesManager::LoadMapDataFile,
                            [] { return T().GetMapDataInfo(kProbeId); },
                            {F(sceneId, 1), F(mapFile, 2), F(text3, 3), F(value4, 4), F(pictureImage, 5),
                             F(value6, 6), F(value7, 7)}});
    run(Probe<_SceneInfo>{"scene.csv", 6, {2, 3, 4, 5}, &TablesManager::LoadSceneFile,
                          [] { return T().GetSceneInfo(kProbeId); },
                          {F(sceneKind, 1), F(name, 2), F(backgroundImage, 3), F(text4, 4), F(text5, 5),
                           F(value6, 6)}});
    run(Probe<_SceneSizeInfo>{"scene_size.csv", 2, {}, &TablesManager::LoadSceneSizeFile,
                              [] { return T().GetSceneSizeInfo(kProbeId); }, {F(width, 1), F(height, 2)}});
    // Index 0 is the probe row because it is the only data row. The id is still compared in run.
    run(Probe<_Game_Resource_Data>{"game_resource.csv", 3, {2}, &TablesManager::LoadGameResourceTable,
                                   [] { return T().GetGameResourceDataByIndex(0); },
                                   {F(sceneId, 1), F(sheetName, 2), F(enabled, 3)}});
    run(Probe<_CreateMap_Resource_Data>{"createmap_resource.csv", 2, {1}, &TablesManager::LoadCreateMapResourceTable,
                                        [] { return TA::createMapResource().find(kProbeId); },
                                        {F(text1, 1), F(value2, 2)}});
}

TEST_F(ColumnProbe, GuideTipTalkAndChatTables)
{
    run(Probe<_guide_info>{"bootstrap.csv", 15, {1, 3, 14, 15}, &TablesManager::LoadGuideDataDataTables,
                           [] { return T().GetGuideInfo(kProbeId); },
                           {F(text1, 1), F(nextStepId, 2), F(text3, 3), F(screenId, 4), F(targetX, 5),
                            F(targetY, 6), F(anchor, 7), F(stepType, 8), F(value9, 9), F(saveStep, 10),
                            F(targetScale, 11), F(dialogId, 12), F(value13, 13), F(spotlightImage, 14),
                            F(text15, 15)}});
    // shown has no column in bootstrap.csv, so the probe can't cover it. A freshly loaded row must
    // have it at 0.
    EXPECT_EQ(T().GetGuideInfo(kProbeId)->shown, 0);
    // This and the next four tables have a single text column, so their data row is just "77,t1,".
    // The comma after it matters most here, where the text is the last cell of the line.
    run(Probe<_talk_info>{"dialog.csv", 1, {1}, &TablesManager::LoadTalkDataInfo,
                          [] { return T().GetTalkInfo(kProbeId); }, {F(text, 1)}});
    run(Probe<_loading_game_description>{"jiazai.csv", 1, {1}, &TablesManager::LoadGameLoadingDescTables,
                                         [] { return T().GetLoadingGameDescription(kProbeId); }, {F(text, 1)}});
    run(Probe<_game_talk>{"talk.csv", 1, {1}, &TablesManager::LoadGameTalkTables,
                          [] { return T().GetGameTalk(kProbeId); }, {F(text, 1)}});
    run(Probe<_chat_quick_words>{"kuaijieyu.csv", 1, {1}, &TablesManager::LoadChatQuickWordsInfo,
                                 [] { return T().GetChatQuickWords(kProbeId); }, {F(text, 1)}});
    // The test access class gives a const container while Probe::row returns a plain pointer,
    // hence the cast. run only reads through it.
    run(Probe<_chat_key_words>{"minganci.csv", 1, {1}, &TablesManager::LoadKeyWordsInfo,
                               [] { return const_cast<_chat_key_words*>(&TA::chatKeyWords().at(0)); },
                               {F(text, 1)}});
    run(Probe<_game_level>{"level.csv", 1, {}, &TablesManager::LoadGameLevelTables,
                           [] { return T().GetGameLevel(kProbeId); }, {F(experience, 1)}});
    run(Probe<_prompt_info>{"prompt.csv", 4, {}, &TablesManager::LoadPromptInfoTables,
                            [] { return T().GetPromptInfo(kProbeId); },
                            {F(badgeEffectId, 1), F(badgeX, 2), F(badgeY, 3), F(value4, 4)}});
}

// Three of these tables are found by id through the manager; defense_weapon.csv goes through the
// test access class. Text columns sit in the middle of the weapon and obstacle rows, so a skipped
// column there tends to show up as a type mismatch too.
TEST_F(ColumnProbe, WeaponAndObstacleTables)
{
    run(Probe<_weapon_data_Info>{
        "weapon.csv", 38, {1, 2, 14, 15, 16, 38}, &TablesManager::LoadWeaponDataTables,
        [] { return T().GetWeaponDataInfo(kProbeId); },
        {F(name, 1), F(text2, 2), F(kind, 3), F(value4, 4), F(beamDelay, 5), F(beamLife, 6), F(value7, 7),
         F(damage, 8), F(value9, 9), F(flightTime, 10), F(reach, 11), F(value12, 12), F(value13, 13),
         F(iconImage, 14), F(buttonImage, 15), F(bulletImage, 16), F(value17, 17), F(flightEffectId, 18),
         F(value19, 19), F(bulletValue20, 20), F(hitEffectId, 21), F(value22, 22), F(soundId, 23),
         F(soundLoop, 24), F(value25, 25), F(cooldown, 26), F(effectId27, 27), F(blockCollide, 28),
         F(tankCollide, 29), F(effectId30, 30), F(effectId31, 31), F(positionId, 32), F(effectId33, 33),
         F(value34, 34), F(value35, 35), F(beamHold, 36), F(value37, 37), F(description, 38)}});
    run(Probe<_weapon_postion_Info>{"weapon_weizhi.csv", 9, {}, &TablesManager::LoadWeaponPostionTable,
                                    [] { return T().GetWeaponPostionInfo(kProbeId); },
                                    {F(value1, 1), F(sideMuzzleX, 2), F(sideMuzzleY, 3), F(sideSpreadX, 4),
                                     F(sideSpreadY, 5), F(vertMuzzleX, 6), F(vertMuzzleY, 7),
                                     F(vertSpreadX, 8), F(vertSpreadY, 9)}});
    run(Probe<_defense_weapon_info>{"defense_weapon.csv", 8, {1, 2, 4}, &TablesManager::LoadDefenseWeaponTable,
                                    [] { return TA::defenseWeapon().find(kProbeId); },
                                    {F(name, 1), F(text2, 2), F(value3, 3), F(text4, 4), F(value5, 5),
                                     F(value6, 6), F(value7, 7), F(value8, 8)}});
    run(Probe<_pyItemInfo>{"obstacle.csv", 27, {1, 12, 13, 14, 25, 27}, &TablesManager::LoadPyItemFile,
                           [] { return T().GetPyItemInfo(kProbeId); },
                           {F(name, 1), F(towerPattern, 2), F(idleFrameCount, 3), F(value4, 4), F(sceneKind, 5),
                            F(blockType, 6), F(hitPoints, 7), F(value8, 8), F(widthCells, 9),
                            F(heightCells, 10), F(bodyShape, 11), F(sceneImage, 12), F(blockImage, 13),
                            F(paletteIcon, 14), F(towerEffectId, 15), F(towerDamage, 16), F(towerRange, 17),
                            F(beamDirection, 18), F(shotEffectId, 19), F(value20, 20), F(attackCooldown, 21),
                            F(idleLoop, 22), F(towerDelay, 23), F(shotItemId, 24), F(towerBulletImage, 25),
                            F(effectAtContact, 26), F(text27, 27)}});
}

// Besides the loaded columns this also checks soundHandle, which the timed effect table doesn't
// supply.
TEST_F(ColumnProbe, SkillEffectAndSoundTables)
{
    run(Probe<_skill_data_Info>{
        "skill.csv", 67, {1, 23, 24, 39, 51, 67}, &TablesManager::LoadSkillDataTables,
        [] { return T().GetSkillDataInfo(kProbeId); },
        {F(name, 1), F(category, 2), F(kind, 3), F(count, 4), F(value5, 5), F(angleStep, 6), F(value7, 7),
         F(flightTime, 8), F(projectileValue, 9), F(value10, 10), F(value11, 11), F(armourAdd, 12),
         F(lifeAdd, 13), F(value14, 14), F(value15, 15), F(value16, 16), F(counterPercent, 17),
         F(counterChance, 18), F(effectLife, 19), F(chargeFrames, 20), F(length, 21), F(reach, 22),
         F(iconImage, 23), F(buttonImage, 24), F(castEffectId, 25), F(castEffectDistance, 26),
         F(castOnTank, 27), F(launchDelay, 28), F(effectId, 29), F(startOffset, 30), F(enemyEffectId, 31),
         F(casterEffectId, 32), F(value33, 33), F(value34, 34), F(soundId, 35), F(soundLoop, 36),
         F(value37, 37), F(value38, 38), F(projectileImage, 39), F(bodyKind, 40), F(stopOnHit, 41),
         F(value42, 42), F(value43, 43), F(value44, 44), F(shortFollowUp, 45), F(value46, 46),
         F(keepOnHit, 47), F(effectId48, 48), F(effectId49, 49), F(followUpMode, 50), F(followImage, 51),
         F(value52, 52), F(value53, 53), F(value54, 54), F(value55, 55), F(value56, 56), F(bossPause, 57),
         F(value58, 58), F(castShift, 59), F(value60, 60), F(value61, 61), F(value62, 62),
         F(bossPauseTime, 63), F(value64, 64), F(deathEffectId, 65), F(value66, 66), F(description, 67)}});
    // All 18 columns are given here, so frameDelay reads 1010 and moveDistance 1011. What they
    // hold when the row is too short is the subject of the last test.
    run(Probe<_effect_data_Info>{"effect.csv", 18, {1, 3}, &TablesManager::LoadEffectDataTables,
                                 [] { return T().GetEffectDataInfo(kProbeId); },
                                 {F(name, 1), F(type, 2), F(resName, 3), F(frameCount, 4), F(soundId, 5),
                                  F(soundLoop, 6), F(directional, 7), F(value8, 8), F(repeat, 9),
                                  F(frameDelay, 10), F(moveDistance, 11), F(particleFree, 12), F(extraAction, 13),
                                  F(extraActionTime, 14), F(extraActionRepeat, 15), F(attachedParticleId, 16), F(attachAtEdge, 17),
                                  F(value18, 18)}});

    // The first three columns belong to the effect itself; the remaining fifty are its parts and
    // are added below.
    Probe<_overlay_effect_data_Info> timed{"effect_time.csv", 53, {2}, &TablesManager::LoadOverlayEffectDataTables,
                                           [] { return T().GetOverlayEffectDataInfo(kProbeId); },
                                           {F(value1, 1), F(text2, 2), F(endTime, 3)}};
    // Ten parts of five columns from column 4 on: part 0 takes 4 to 8, part 9 takes 49 to 53, the
    // last column of the table.
    for (int k = 0; k < 10; ++k) {
        using R = _overlay_effect_data_Info;
        timed.checks.push_back({"effectId", 4 + 5 * k, [k](const R& r) { return valueOf(r.parts[k].effectId); }});
        timed.checks.push_back({"delay", 5 + 5 * k, [k](const R& r) { return valueOf(r.parts[k].delay); }});
        timed.checks.push_back({"anchor", 6 + 5 * k, [k](const R& r) { return valueOf(r.parts[k].anchor); }});
        timed.checks.push_back({"zOrder", 7 + 5 * k, [k](const R& r) { return valueOf(r.parts[k].zOrder); }});
        timed.checks.push_back({"life", 8 + 5 * k, [k](const R& r) { return valueOf(r.parts[k].life); }});
    }
    run(timed);
    // The handle is not read from the file. It has to start at 0 in each part, whatever the
    // columns hold.
    for (const auto& part : T().GetOverlayEffectDataInfo(kProbeId)->parts) EXPECT_EQ(part.soundHandle, 0);

    run(Probe<_sound_data_Info>{"sounds.csv", 3, {1}, &TablesManager::LoadSoundsDataTables,
                                [] { return T().GetSoundDataInfo(kProbeId); },
                                {F(fileName, 1), F(isMusic, 2), F(downloaded, 3)}});
}

TEST_F(ColumnProbe, LevelTables)
{
    // Listed are 1 to 10 and 161 to 169; the gap from 11 to 160 is exactly the six blocks.
    Probe<_pve_data_Info> pve{"pve.csv", 169, {1, 3, 169}, &TablesManager::LoadPVEDataTables,
                              [] { return T().GetPveDataInfo(kProbeId); },
                              {F(name, 1), F(chapter, 2), F(text3, 3), F(mapId, 4), F(maxMonsters, 5), F(value6, 6),
                               F(value7, 7), F(value8, 8), F(value9, 9), F(value10, 10), F(attackInterval, 161),
                               F(rewardId, 162), F(value163, 163), F(value164, 164), F(dropSetId, 165),
                               F(value166, 166), F(progressFlag, 167), F(editable, 168), F(description, 169)}};
    addBlockChecks(pve.checks, &_pve_data_Info::blocks, 11);
    run(pve);
    // A block has an attackInterval member too, but none of its 25 columns fills it. The level's
    // own value is column 161, and loading must not copy it into the blocks.
    for (const auto& b : T().GetPveDataInfo(kProbeId)->blocks) EXPECT_EQ(b.attackInterval, 0);

    // The blocks start at 3 and end at 152, which is why the remaining fields are 153 and 154.
    Probe<_pve_lilian_data_Info> training{"pve_lilian.csv", 154, {}, &TablesManager::LoadPVELiLianDataTables,
                                          [] { return T().GetPveLilianDataInfoByIndex(0); },
                                          {F(mapId, 1), F(maxMonsters, 2), F(value153, 153), F(dropSetId, 154)}};
    addBlockChecks(training.checks, &_pve_lilian_data_Info::blocks, 3);
    run(training);

    // Shared by pvp.csv and union_pvp.csv, which use the same struct and layout. The block checks
    // must be added before the list is copied into the two probes.
    std::vector<FieldCheck<_pvp_data_Info>> pvpChecks = {
        F(gameMode, 1), F(name, 2), F(mapId, 3), F(value4, 4), F(maxMonsters, 5), F(value156, 156),
        F(attackInterval, 157), F(dropSetId, 158), F(value159, 159), F(value160, 160), F(pictureName, 161),
        F(text162, 162)};
    addBlockChecks(pvpChecks, &_pvp_data_Info::blocks, 6);
    run(Probe<_pvp_data_Info>{"pvp.csv", 162, {2, 161, 162}, &TablesManager::LoadPVPDataTables,
                              [] { return T().GetPvpDataInfo(kProbeId); }, pvpChecks});
    // Same layout, but its own loader and its own lookup, so a mix-up between the two tables is
    // probed separately from the columns.
    run(Probe<_pvp_data_Info>{"union_pvp.csv", 162, {2, 161, 162}, &TablesManager::LoadUnionPVPDataTables,
                              [] { return T().GetUnionPvpDataInfo(kProbeId); }, pvpChecks});

    // With the blocks starting at 7 they end at 156, one column later than in pvp.csv.
    Probe<_ppve_data_Info> ppve{"ppve.csv", 163, {1, 3, 163}, &TablesManager::LoadPPVEDataTables,
                                [] { return T().GetPpveDataInfo(kProbeId); },
                                {F(name, 1), F(value2, 2), F(text3, 3), F(mapId, 4), F(maxMonsters, 5),
                                 F(value6, 6), F(attackInterval, 157), F(rewardId, 158), F(value159, 159),
                                 F(dropSetId, 160), F(value161, 161), F(editable, 162), F(text163, 163)}};
    addBlockChecks(ppve.checks, &_ppve_data_Info::blocks, 7);
    run(ppve);

    Probe<_union_pve_data_info> unionPve{"union_pve.csv", 161, {3}, &TablesManager::LoadUnionPveDataTables,
                                         [] { return T().GetUnionPveDataInfo(kProbeId); },
                                         {F(value1, 1), F(mapId, 2), F(name, 3), F(maxMonsters, 4), F(value5, 5),
                                          F(attackInterval, 156), F(rewardId, 157), F(dropSetId, 158),
                                          F(value159, 159), F(editable, 160), F(value161, 161)}};
    addBlockChecks(unionPve.checks, &_union_pve_data_info::blocks, 6);
    run(unionPve);

    Probe<_boss_battle_info> boss{"boss_battle.csv", 161, {1, 161}, &TablesManager::LoadBossBattleDataTables,
                                  [] { return T().GetBossBattleInfo(kProbeId); },
                                  {F(text1, 1), F(value2, 2), F(mapId, 3), F(maxMonsters, 4), F(value5, 5),
                                   F(attackInterval, 156), F(value157, 157), F(value158, 158), F(dropSetId, 159),
                                   F(value160, 160), F(text161, 161)}};
    addBlockChecks(boss.checks, &_boss_battle_info::blocks, 6);
    run(boss);

    run(Probe<_pve_level_info>{"pve_level.csv", 1, {}, &TablesManager::LoadPveLevelInfoTables,
                               [] { return TA::pveLevel().find(kProbeId); }, {F(value1, 1)}});
    // Times of day: "1001" alone reads as 1001 hours.
    run(Probe<_boss_time_info>{"boss_time.csv", 2, {}, &TablesManager::LoadBossTimeDataTables,
                               [] { return TA::bossTime().find(kProbeId); },
                               {{"startSeconds", 1, [](const _boss_time_info& r) { return valueOf(r.startSeconds / 3600); }},
                                {"endSeconds", 2, [](const _boss_time_info& r) { return valueOf(r.endSeconds / 3600); }}}});
}

// Tables with item and count pairs start from a short or empty check list and get the pairs from
// addPairChecks. The rest are listed directly.
TEST_F(ColumnProbe, ShopOfferExchangeAndRewardTables)
{
    run(Probe<_shop_data_Info>{"product.csv", 12, {1, 12}, &TablesManager::LoadShopDataTables,
                               [] { return T().GetShopDataInfo(kProbeId); },
                               {F(name, 1), F(category, 2), F(goodsId, 3), F(value4, 4), F(value5, 5), F(price, 6),
                                F(hidden, 7), F(requiredLevel, 8), F(value9, 9), F(requiredVip, 10),
                                F(onSale, 11), F(description, 12)}});
    run(Probe<_tejia_product_info>{"tejia.csv", 4, {}, &TablesManager::LoadTejiaDataTables,
                                   [] { return T().GetTejiaProductInfoByIndex(0); },
                                   {F(goodsType, 1), F(goodsId, 2), F(count, 3), F(price, 4)}});
    // The prices stand in the file in reverse order: secondPrice is column 5 and firstPrice column
    // 6.
    run(Probe<_exchange_data_info>{"exchange.csv", 6, {}, &TablesManager::LoadExchangeDataTables,
                                   [] { return T().GetExchangeDataInfo(kProbeId); },
                                   {F(group, 1), F(goodsType, 2), F(goodsId, 3), F(count, 4),
                                    F(secondPrice, 5), F(firstPrice, 6)}});

    // The pairs fill columns 1 to 10, so these three single rewards come after them.
    Probe<_award_data_info> award{"reward.csv", 13, {}, &TablesManager::LoadAwardDataTables,
                                  [] { return T().GetAwardDataInfo(kProbeId); },
                                  {F(weaponId, 11), F(itemId, 12), F(skillId, 13)}};
    addPairChecks(award.checks, &_award_data_info::pairs, 1);
    run(award);

    run(Probe<_signIn_award_info>{"qiandao_reward.csv", 3, {2}, &TablesManager::LoadSignInDataTables,
                                  [] { return T().GetSignInAwardInfoByIndex(0); },
                                  {F(value1, 1), F(iconName, 2), F(value3, 3)}});
    Probe<_login_award_info> login{"denglu_reward.csv", 10, {}, &TablesManager::LoadLoginDataTables,
                                   [] { return T().GetLoginAwardInfo(kProbeId); }, {}};
    addPairChecks(login.checks, &_login_award_info::pairs, 1);
    run(login);
    // Column 1 holds a value of its own, so the pairs start at 2 and end at 11. In the login table
    // above they start at 1.
    Probe<_online_award_info> online{"huoyuedu_reward.csv", 11, {}, &TablesManager::LoadOnlineDataTables,
                                     [] { return T().GetOnlineAwardInfoByIndex(0); }, {F(value1, 1)}};
    addPairChecks(online.checks, &_online_award_info::pairs, 2);
    run(online);

    run(Probe<_billboard_gift_info>{"billboard_gift.csv", 2, {}, &TablesManager::LoadBillBoardGiftDataInfo,
                                    [] { return TA::billboardGift().find(kProbeId); },
                                    {F(value1, 1), F(value2, 2)}});
    run(Probe<_union_icon_info>{"union_logo.csv", 1, {1}, &TablesManager::LoadUnionIconTable,
                                [] { return TA::unionIcon().find(kProbeId); }, {F(text1, 1)}});
    Probe<_vip_right_data_Info> vip{"vip_quanxian.csv", 9, {}, &TablesManager::LoadVipRightsDataInfo,
                                    [] { return T().GetVipRightDataInfo(kProbeId); }, {}};
    addArrayChecks(vip.checks, &_vip_right_data_Info::values, 9);
    run(vip);
}

// Mostly small tables found by id. The two that are plain number arrays take their checks from
// addArrayChecks, and upgrade.csv also has its second index checked.
TEST_F(ColumnProbe, TaskBuildingHelpAndProgressionTables)
{
    run(Probe<_task_data_info>{"task.csv", 2, {}, &TablesManager::LoadTaskDataTables,
                               [] { return T().GetTaskDataInfo(kProbeId); }, {F(value1, 1), F(stageId, 2)}});
    run(Probe<_daytask_data_info>{"task_daily.csv", 4, {1, 2}, &TablesManager::LoadDayTaskDataTables,
                                  [] { return T().GetDayTaskDataInfo(kProbeId); },
                                  {F(title, 1), F(description, 2), F(value3, 3), F(rewardId, 4)}});
    run(Probe<_build_data_info>{"build.csv", 3, {1}, &TablesManager::LoadBuildDataInfoTables,
                                [] { return T().GetBuildDataInfo(kProbeId); },
                                {F(text1, 1), F(requiredLevel, 2), F(value3, 3)}});
    run(Probe<_helper_data_info>{"help.csv", 2, {1, 2}, &TablesManager::LoadHelperDataTables,
                                 [] { return T().GetHelperDataInfo(kProbeId); }, {F(title, 1), F(text, 2)}});
    Probe<_experience_data_info> exp{"pvp_exp.csv", 8, {}, &TablesManager::LoadExprienceDataInfoTables,
                                     [] { return T().GetExperienceDataInfo(kProbeId); }, {}};
    addArrayChecks(exp.checks, &_experience_data_info::values, 8);
    run(exp);
    Probe<_hp_data_info> hp{"hp.csv", 5, {}, &TablesManager::LoadHpDataInfo,
                            [] { return T().GetHpDataInfo(kProbeId); }, {}};
    addArrayChecks(hp.checks, &_hp_data_info::values, 5);
    run(hp);
    run(Probe<_upgrade_data_info>{"upgrade.csv", 2, {1, 2}, &TablesManager::LoadUpgradeDataInfo,
                                  [] { return const_cast<_upgrade_data_info*>(&TA::upgrade().at(0)); },
                                  {F(text1, 1), F(text2, 2)}});
    // Loading also fills an index keyed by the first text column. The probe row's cell there is
    // "t1", so that key must be present once.
    EXPECT_EQ(TA::upgradeByText().count("t1"), 1u);
}

// Row 1 stops after column 9, so both values fall back; row 2 adds column 10 (30) and row 3 also
// column 11 (12). Columns are counted after the id, as in the probe.
TEST_F(ColumnProbe, AnEffectPartRowWithoutItsCycleAndMoveColumnsReadsTheirDefaults)
{
    // Short rows are common in effect.csv: a missing cycle reads 10 hundredths, a missing move 5.
    writeBundleCsv("effect.csv", "id,name,type,res\n1,a,2,fx,4,0,0,0,0,1\n2,b,14,fx,0,0,0,0,0,1,30\n3,c,14,fx,0,0,0,0,0,1,30,12\n");
    ASSERT_EQ(tm().LoadEffectDataTables(), 0);
    // Expected values per row id: {2, 30, 5} means the cycle was read from the row and the move
    // fell back.
    const struct {
        int id, cycle, move;
    } cases[] = {{1, 10, 5}, {2, 30, 5}, {3, 30, 12}};
    for (const auto& c : cases) {
        const _effect_data_Info* row = tm().GetEffectDataInfo(c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->frameDelay, c.cycle) << c.id;
        EXPECT_EQ(row->moveDistance, c.move) << c.id;
        // Column 13 is absent from all three rows, and unlike the two above it has no special
        // default, just 0.
        EXPECT_EQ(row->extraAction, 0) << c.id;
    }
}
