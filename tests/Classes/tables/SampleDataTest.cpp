// The bundle's sample data set: every table loads without a missing file or a dropped row,
// every id one table names exists in the table it points at, and every picture, particle
// list and sound the tables name is in an art manifest.
#include <gtest/gtest.h>

#include <algorithm>

#include <dirent.h>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TablesTestSupport.h"
#include "common/ResourcePath.h"

using TA = TablesManagerTestAccess;

namespace {

// The source tree: QZ_TEST_DATA_DIR is its tests/data folder (which need not exist).
const std::string kSourceRoot = [] {
    // Cuts the path at the last "/tests/": "/src/game/tests/data" becomes "/src/game/". Searching
    // from the end keeps a parent folder that is also called tests from cutting the path too
    // early.
    std::string d = QZ_TEST_DATA_DIR;
    return d.substr(0, d.rfind("/tests/")) + "/";
}();
// Must stay below kSourceRoot: globals in one source file are initialised in the order they are
// written, so above it this would use a string not yet built.
const std::string kBundle = kSourceRoot + "Resources/";

// Returns the whole file as it is, line ends included. A file that can't be opened gives an empty
// string and no error, so callers have to notice emptiness themselves.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Lines of a table file that start like a row (a digit or a minus sign).
int dataLines(const std::string& file)
{
    // The header starts with a letter and isn't counted. A missing file counts as 0 rows, which
    // the caller rejects.
    std::istringstream in(readAll(kBundle + "data/csv/" + file));
    int n = 0;
    // The condition adds 1 or 0. The cast is needed because isdigit is undefined for negative
    // values, and the bytes of UTF-8 text can be negative in a plain char.
    for (std::string line; std::getline(in, line);) n += !line.empty() && (isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-');
    return n;
}

// Collects every picture, sheet and sound name from the manifest files under tools/art into one
// set. A folder that can't be opened gives an empty set, which the test using it checks first.
std::set<std::string> manifestNames()
{
    std::set<std::string> names;
    std::string dir = kSourceRoot + "tools/art/";
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string f = e->d_name;
        // Keeps names that start with "manifest" and end in ".csv", so "manifest_ui.csv" is read
        // and "manifest.txt" is not. rfind with position 0 only tests the start of the name.
        if (f.rfind("manifest", 0) != 0 || f.size() < 4 || f.compare(f.size() - 4, 4, ".csv") != 0) continue;
        std::istringstream in(readAll(dir + f));
        for (std::string line; std::getline(in, line);) {
            // Blank lines and lines starting with # carry no entry.
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> cols;
            std::stringstream ls(line);
            // A plain split at commas, without quoting. Empty cells in the middle are kept, so the
            // cell at index 6 is always the seventh column.
            for (std::string c; std::getline(ls, c, ',');) cols.push_back(c);
            // One line can add two names: its own in the first column and, when the seventh is
            // filled, the sheet it belongs to. Tables may refer to either.
            if (cols.size() >= 7 && !cols[6].empty()) names.insert(cols[6]); // a sprite sheet
            if (!cols.empty()) names.insert(cols[0]);
        }
    }
    closedir(d);
    return names;
}

// The ids of the rows the game's screens and battle name themselves.
const int kWeaponIds[] = {1, 2, 3, 11, 12, 13};
// The id lists here limit what the reference and picture tests look at: a weapon, item, skill or
// map row whose id isn't listed is not examined there. Add the id when a new row comes into use.
const int kItemIds[] = {101, 102, 103, 104, 105, 106, 107, 108, 113, 118, 119,
                        201, 202, 301, 302, 303, 400, 500, 501, 502, 503, 504};
const int kSkillIds[] = {1001, 2000, 3001, 3002, 3003, 3004, 3005};
const int kMapIds[] = {1001, 1002, 1003, 1101, 1102, 1103, 1201, 1301, 1401, 2001, 2002, 3001};

// Fixture that loads the real sample tables before each test and offers checks that follow one id
// into the table it points at. The checks mostly use non-fatal expectations, so one run reports
// many broken ids.
class SampleData : public TempTables {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the resource root set next is the one in force when the
        // tables load.
        TempTables::SetUp();
        // The real bundle, and a downloaded tree that holds only an empty settings file.
        cocos2d::FileUtils::getInstance()->setResourceRoot(kBundle);
        writeFile(writable + "GameSave.ini", "");
        // Has to be last: the root and the settings file must be in place before anything is read.
        tm().LoadAll();
    }

    // Each check names the row that points (where) and passes an id of 0, which points nowhere.
    void expectTimedEffect(int id, const std::string& where)
    {
        if (id == 0) return;
        const _overlay_effect_data_Info* e = tm().GetOverlayEffectDataInfo(id);
        // Fatal because the parts are read next, but it leaves only this helper. The calling test
        // goes on with its other ids.
        ASSERT_NE(e, nullptr) << where << ": timed effect " << id;
        // Follows two steps, from the timed effect to its parts and from each part to its effect
        // row. A timed effect with nothing but empty slots is reported too, since it exists but
        // would show nothing.
        bool anyPart = false;
        for (const auto& p : e->parts) {
            // A part with effect 0 is an unused slot.
            if (p.effectId == 0) continue;
            anyPart = true;
            EXPECT_NE(tm().GetEffectDataInfo(p.effectId), nullptr) << where << ": part " << p.effectId;
        }
        EXPECT_TRUE(anyPart) << where << ": timed effect " << id << " has no part";
    }
    void expectSound(int id, const std::string& where)
    {
        if (id != 0) { EXPECT_NE(tm().GetSoundDataInfo(id), nullptr) << where << ": sound " << id; }
    }
    void expectItem(int id, const std::string& where)
    {
        if (id != 0) { EXPECT_NE(tm().GetItemDataInfo(id), nullptr) << where << ": item " << id; }
    }
    void expectDropSet(int id, const std::string& where)
    {
        if (id != 0) { EXPECT_NE(tm().GetGameItemInfo(id), nullptr) << where << ": drop set " << id; }
    }
    void expectMap(int id, const std::string& where)
    {
        // Unlike the sound, item and drop set checks, this one doesn't skip 0: a level must name a
        // map row that exists.
        EXPECT_NE(tm().GetMapDataInfo(id), nullptr) << where << ": map " << id;
    }
    void expectReward(int id, const std::string& where)
    {
        // No exception for 0 here either, so each row passed in needs a real reward.
        EXPECT_NE(tm().GetAwardDataInfo(id), nullptr) << where << ": reward " << id;
    }
    // Goods type 1 a weapon, 2 a skill, anything else an item.
    void expectGoods(int type, int id, const std::string& where)
    {
        // Types other than 1 and 2 fall through to the item table, so 0 and 3 are treated alike.
        // An id of 0 is looked up like any other.
        if (type == 1) EXPECT_NE(tm().GetWeaponDataInfo(id), nullptr) << where;
        else if (type == 2) EXPECT_NE(tm().GetSkillDataInfo(id), nullptr) << where;
        else EXPECT_NE(tm().GetItemDataInfo(id), nullptr) << where;
    }
    // A level's monster blocks: heroes, items, skills and weapons; returns the monster count.
    int checkMonsterBlocks(const _monster_data_Info (&blocks)[6], const std::string& where)
    {
        // Sums the counts of the blocks in use, so a caller can insist on at least one monster.
        // The parameter is a reference to an array of exactly six blocks, which makes a struct
        // with another number of blocks fail to compile.
        int monsters = 0;
        for (const auto& b : blocks) {
            // A block without monsters is unused, and its hero, item, skill and weapon ids are not
            // looked at.
            if (b.count == 0) continue;
            monsters += b.count;
            // Only non-fatal checks can stand directly in this function: a fatal one returns
            // without a value, which doesn't compile where an int is returned.
            EXPECT_NE(tm().GetHeroInfo(b.heroId), nullptr) << where << ": hero " << b.heroId;
            for (const auto& it : b.items) expectItem(it.itemId, where);
            for (int s : b.skillIds)
                if (s) { EXPECT_NE(tm().GetSkillDataInfo(s), nullptr) << where << ": skill " << s; }
            for (int w : b.weaponIds)
                if (w) { EXPECT_NE(tm().GetWeaponDataInfo(w), nullptr) << where << ": weapon " << w; }
        }
        return monsters;
    }
};

} // namespace

// Two independent checks: loading must leave the log empty, and for the listed tables the number
// of rows in memory must equal the number of row lines in the file. The second finds a row that
// was dropped without a message.
TEST_F(SampleData, LoadsEveryTableWithoutMissingFilesOrDroppedRows)
{
    // Each logged line becomes a failure of its own, so the report shows every message and not
    // just how many there were.
    for (const auto& line : log.lines()) ADD_FAILURE() << "unexpected log line: " << line;

    struct Count {
        const char* file;
        std::function<int()> rows;
    };
    TablesManager& t = tm();
    // Counts rows by asking for index 0, 1, 2 and so on until the result is null. The parameter is
    // generic because each lookup returns a pointer to a different row type.
    auto countOf = [](auto byIndex) {
        int n = 0;
        while (byIndex(n)) ++n;
        return n;
    };
    // Rows are counted by index where the manager has such a lookup, by its own count where it
    // offers one, and otherwise by the size of the container behind the test access class.
    const Count counts[] = {
        {"server.csv", [&] { return countOf([&](int i) { return t.GetServerInfoByIndex(i); }); }},
        {"hero.csv", [&] { return countOf([&](int i) { return t.GetHeroInfoByIndex(i); }); }},
        {"obstacle.csv", [&] { return countOf([&](int i) { return t.GetPyItemInfoByIndex(i); }); }},
        {"scene.csv", [&] { return countOf([&](int i) { return t.GetSceneInfoByIndex(i); }); }},
        {"scene_size.csv", [&] { return countOf([&](int i) { return t.GetSceneSizeInfoByIndex(i); }); }},
        {"sounds.csv", [&] { return countOf([&](int i) { return t.GetSoundDataInfoByIndex(i); }); }},
        {"pve.csv", [&] { return countOf([&](int i) { return t.GetPveDataInfoByIndex(i); }); }},
        {"pve_lilian.csv", [&] { return t.GetPveLilianDataInfoCount(); }},
        {"pvp.csv", [&] { return countOf([&](int i) { return t.GetPvpDataInfoByIndex(i); }); }},
        {"ppve.csv", [&] { return countOf([&](int i) { return t.GetPpveDataInfoByIndex(i); }); }},
        {"union_pve.csv", [&] { return countOf([&](int i) { return t.GetUnionPveDataInfoByIndex(i); }); }},
        {"product.csv", [&] { return countOf([&](int i) { return t.GetShopDataInfoByIndex(i); }); }},
        {"game_resource.csv", [&] { return countOf([&](int i) { return t.GetGameResourceDataByIndex(i); }); }},
        {"qiandao_reward.csv", [&] { return countOf([&](int i) { return t.GetSignInAwardInfoByIndex(i); }); }},
        {"huoyuedu_reward.csv", [&] { return countOf([&](int i) { return t.GetOnlineAwardInfoByIndex(i); }); }},
        {"tejia.csv", [&] { return countOf([&](int i) { return t.GetTejiaProductInfoByIndex(i); }); }},
        {"exchange.csv", [&] { return countOf([&](int i) { return t.GetExchangeDataInfoByIndex(i); }); }},
        {"help.csv", [&] { return countOf([&](int i) { return t.GetHelperDataInfoByIndex(i); }); }},
        {"task_daily.csv", [&] { return countOf([&](int i) { return t.GetDayTaskDataInfoByIndex(i); }); }},
        {"task.csv", [&] { return countOf([&](int i) { return t.GetTaskDataInfoByIndex(i); }); }},
        {"jiazai.csv", [&] { return t.GetLoadingGameDescriptionCount(); }},
        {"talk.csv", [&] { return countOf([&](int i) { return t.GetGameTalkByIndex(i); }); }},
        {"kuaijieyu.csv", [&] { return countOf([&](int i) { return t.GetChatQuickWordsByIndex(i); }); }},
        {"minganci.csv", [&] { return static_cast<int>(TA::chatKeyWords().size()); }},
        {"cache.csv", [&] { return static_cast<int>(TA::cacheFiles().size()); }},
        {"upgrade.csv", [&] { return static_cast<int>(TA::upgrade().size()); }},
        {"createmap_resource.csv", [&] { return static_cast<int>(TA::createMapResource().count()); }},
        {"defense_weapon.csv", [&] { return TA::defenseWeapon().count(); }},
        {"boss_time.csv", [&] { return TA::bossTime().count(); }},
        {"pve_level.csv", [&] { return TA::pveLevel().count(); }},
        {"union_logo.csv", [&] { return TA::unionIcon().count(); }},
        {"billboard_gift.csv", [&] { return TA::billboardGift().count(); }},
        {"define.csv", [&] { return static_cast<int>(TA::defines().size()); }},
        {"language.csv", [&] { return static_cast<int>(TA::language().size()); }},
    };
    // The check for more than 0 lines is needed because a missing or empty file would give 0 on
    // both sides and pass as equal.
    for (const auto& c : counts) {
        int lines = dataLines(c.file);
        EXPECT_GT(lines, 0) << c.file;
        EXPECT_EQ(c.rows(), lines) << c.file;
    }
    // The switches hold the values the sample set gives them.
    EXPECT_EQ(heartbeatSeconds, 15);
    EXPECT_EQ(nMaxBombModeBombLength, 6);
    EXPECT_EQ(guideEnabled, 1);
    EXPECT_EQ(noticeText, "http://127.0.0.1:8081/notice.html");
}

// The screens ask for texts by key. Each must be non-empty, stay on one line and hold at least one
// byte outside ASCII, which is how an untranslated English text is noticed.
TEST_F(SampleData, EveryLanguageKeyTheScreensUseHasAText)
{
    // Keys are compared as spelled, so a key here, in the screens and in language.csv must agree
    // letter by letter, unusual spellings such as "NameAlreadyAxists" included.
    const char* keys[] = {
        "BackpackFull", "BurstMode", "Checked", "ConnectionFailed", "DeleteSuccessfully",
        "FailureToReceive", "FullServer", "GemIsInsufficient", "GiftCodeError", "HasAlreadyReceived",
        "HasBeenAdded", "HasBeenDisconnected", "HasRecruited", "HeroesNotExist", "IllegalCharacters",
        "ItemNotExist", "JusticeValueLess", "LackOfHonor", "LevelIsNotEnough", "LoadingYourLife",
        "NameAlreadyAxists", "OperationFailed", "PasswordShort", "PasswordsDoNotMatch", "PhysicalEnough",
        "ReceiveSuccess", "RecruitmentSuccess", "RegistrationFailed", "RegistrationFailure",
        "RegistrationRewardError", "SentTooFrequently", "ShootingMode", "SuccessfulOperation",
        "TheGameCanNotJoin", "TheOtherDidNotRespond", "TheUsersExisted", "UserError", "UsernameShort",
        "VIPLevelIsNotEnough", "Wrong", "newVersionUPdate",
    };
    for (const char* key : keys) {
        std::string text = tm().GetLanguageText(key);
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_EQ(text.find('\n'), std::string::npos) << key;
        bool chinese = false;
        // In UTF-8 each byte of a Chinese character is 0x80 or above. The loop variable must be
        // unsigned, because a signed char never reaches that value.
        for (unsigned char ch : text) chinese |= ch >= 0x80;
        EXPECT_TRUE(chinese) << key << " is not Chinese: " << text;
    }
    // These come from the define table, not the language table, and only have to be non-empty.
    for (const char* key : {"notice", "ClientSerivce", "bbs"}) EXPECT_FALSE(tm().GetDefineValue(key).empty()) << key;
}

TEST_F(SampleData, HeroesWeaponsAndObstaclesNameRowsThatExist)
{
    TablesManager& t = tm();
    // The row pointer is declared in the loop condition, so the loop ends at the first index
    // without a row. The other ByIndex loops in these tests work the same way.
    for (int i = 0; _heroInfo* h = t.GetHeroInfoByIndex(i); ++i) {
        std::string where = "hero " + std::to_string(h->id);
        EXPECT_NE(t.GetWeaponDataInfo(h->weaponId), nullptr) << where;
    }
    ASSERT_NE(t.GetHeroAttrInfo(1), nullptr);

    for (int id : kWeaponIds) {
        const _weapon_data_Info* w = t.GetWeaponDataInfo(id);
        ASSERT_NE(w, nullptr) << id;
        std::string where = "weapon " + std::to_string(id);
        // Every listed weapon needs a muzzle position row; 0 is not accepted as "none" here.
        EXPECT_NE(t.GetWeaponPostionInfo(w->positionId), nullptr) << where;
        expectSound(w->soundId, where);
        // Timed effects of one weapon. Those left at 0 are skipped by expectTimedEffect.
        for (int e : {w->flightEffectId, w->hitEffectId, w->effectId27, w->effectId30, w->effectId31, w->effectId33})
            expectTimedEffect(e, where);
        // A hit's spark is gone when its frames have played, not left standing on the map.
        if (const _overlay_effect_data_Info* hit = t.GetOverlayEffectDataInfo(w->hitEffectId)) {
            for (const auto& p : hit->parts) {
                const _effect_data_Info* part = p.effectId ? t.GetEffectDataInfo(p.effectId) : nullptr;
                // Looks only at parts of type 2 with a finite repeat. A negative repeat has no end
                // to compare with, and an empty slot gives a null part.
                if (!part || part->type != 2 || part->repeat < 0) continue; // frames played a number of times
                // Time the frames need. Four frames of 10 played once take 40; a part with delay 5
                // may then have a life of at most 35, and the effect must end by 45. A repeat of 0
                // counts as one pass.
                const int frames = part->frameCount * part->frameDelay * std::max(1, part->repeat);
                EXPECT_LE(p.delay + p.life, frames) << where << ": its spark's part " << p.effectId;
                EXPECT_LE(hit->endTime, p.delay + frames) << where << ": its spark " << w->hitEffectId;
            }
        }
    }
    for (int i = 0; _pyItemInfo* o = t.GetPyItemInfoByIndex(i); ++i) {
        std::string where = "obstacle " + std::to_string(o->id);
        // Eight bits hold 0 to 255, so an obstacle with id 256 couldn't be told from another tile
        // in the grid.
        EXPECT_LE(o->id, 255) << where << ": tile codes are 8 bits in the map grid";
        expectTimedEffect(o->towerEffectId, where);
        expectTimedEffect(o->shotEffectId, where);
        expectItem(o->shotItemId, where);
    }
    for (int i = 0; _sound_data_Info* s = t.GetSoundDataInfoByIndex(i); ++i) EXPECT_FALSE(s->fileName.empty());
}

// These ids are written out here because no table refers to them, so following references from row
// to row wouldn't find one that is gone.
TEST_F(SampleData, TheIdsTheGameUsesItselfExist)
{
    TablesManager& t = tm();
    for (int id : {105, 113, 118, 119, 400, 500, 501, 502, 503, 504}) EXPECT_NE(t.GetItemDataInfo(id), nullptr) << "item " << id;
    for (int id : {1001, 2000}) EXPECT_NE(t.GetSkillDataInfo(id), nullptr) << "skill " << id;
    EXPECT_NE(t.GetMapDataInfo(2001), nullptr) << "quick battle map";
    // They share the label "fixed", as no row points at them; the failure text adds the effect id.
    // A missing one ends only its own check, so the rest of the list is still tried.
    for (int id : {601, 605, 650, 652, 687, 688, 697, 716, 717, 720, 765, 771, 772, 773, 774, 783, 789, 790, 791,
                   792, 793, 796, 797, 799, 800, 802, 803, 808, 818, 858, 860, 861, 862, 863, 864, 865, 867, 868,
                   869, 870, 871, 872, 873, 874, 875, 923, 938, 941, 942, 948, 951, 953, 966, 985, 1084, 1096,
                   1097, 1098, 1099, 1100, 1101, 1102, 1103, 1105, 1107, 1108, 1125, 1127, 1130})
        expectTimedEffect(id, "fixed");
    for (int id : {9001, 9002, 9004, 9047, 9051, 9065, 9066, 9068, 9125, 9160, 9161, 9188, 9189, 9200, 9201, 9202,
                   9203, 9211, 9254})
        expectSound(id, "fixed");
}

TEST_F(SampleData, ItemsSkillsAndEffectsNameEffectsAndSoundsThatExist)
{
    TablesManager& t = tm();
    for (int id : kItemIds) {
        const _item_data_Info* it = t.GetItemDataInfo(id);
        ASSERT_NE(it, nullptr) << id;
        std::string where = "item " + std::to_string(id);
        // The four outfit members, one per direction, are timed effect ids just like the effectId
        // members, and 0 means none.
        for (int e : {it->effectId26, it->effectId28, it->effectId29, it->effectId41, it->effectId42, it->outfitLeft,
                      it->outfitRight, it->outfitUp, it->outfitDown})
            expectTimedEffect(e, where);
        expectSound(it->soundId, where);
        expectSound(it->hitSoundId, where);
    }
    for (int id : kSkillIds) {
        const _skill_data_Info* s = t.GetSkillDataInfo(id);
        ASSERT_NE(s, nullptr) << id;
        std::string where = "skill " + std::to_string(id);
        for (int e : {s->castEffectId, s->effectId, s->enemyEffectId, s->casterEffectId, s->effectId48, s->effectId49, s->deathEffectId})
            expectTimedEffect(e, where);
        expectSound(s->soundId, where);
    }
    // Goes through ids and not indexes, so gaps are simply passed over. The range ends at 1999;
    // effect parts with higher ids would need a larger limit here and in the picture test.
    for (int i = 0; i < 2000; ++i) {
        if (const _effect_data_Info* e = t.GetEffectDataInfo(i)) expectSound(e->soundId, "effect part " + std::to_string(i));
    }
}

// Walks each kind of level and follows its map, reward, drop set and monster ids as far as that
// kind has them. Only the pve levels must contain a monster; elsewhere the returned count is
// ignored.
TEST_F(SampleData, LevelsNameMapsMonstersRewardsAndDropSetsThatExist)
{
    TablesManager& t = tm();
    for (int i = 0; _pve_data_Info* r = t.GetPveDataInfoByIndex(i); ++i) {
        std::string where = "pve " + std::to_string(r->id);
        expectMap(r->mapId, where);
        expectReward(r->rewardId, where);
        expectDropSet(r->dropSetId, where);
        EXPECT_GT(checkMonsterBlocks(r->blocks, where), 0) << where;
    }
    // Training rows have no reward column, so only map, monsters and drop set are followed.
    for (int i = 0; _pve_lilian_data_Info* r = t.GetPveLilianDataInfoByIndex(i); ++i) {
        expectMap(r->mapId, "training");
        checkMonsterBlocks(r->blocks, "training");
        expectDropSet(r->dropSetId, "training");
    }
    // At least one pvp row has to offer game mode 1; the flag collects that over the whole table.
    bool bombModeMap = false;
    for (int i = 0; _pvp_data_Info* r = t.GetPvpDataInfoByIndex(i); ++i) {
        expectMap(r->mapId, "pvp");
        checkMonsterBlocks(r->blocks, "pvp");
        expectDropSet(r->dropSetId, "pvp");
        bombModeMap |= r->gameMode == 1;
    }
    EXPECT_TRUE(bombModeMap);
    // Fatal, because the next line dereferences the row. Only row 1 of this table is looked at.
    ASSERT_NE(t.GetUnionPvpDataInfo(1), nullptr);
    expectMap(t.GetUnionPvpDataInfo(1)->mapId, "union pvp");
    for (int i = 0; _ppve_data_Info* r = t.GetPpveDataInfoByIndex(i); ++i) {
        expectMap(r->mapId, "ppve");
        expectReward(r->rewardId, "ppve");
        checkMonsterBlocks(r->blocks, "ppve");
    }
    for (int i = 0; _union_pve_data_info* r = t.GetUnionPveDataInfoByIndex(i); ++i) {
        expectMap(r->mapId, "union pve");
        expectReward(r->rewardId, "union pve");
        checkMonsterBlocks(r->blocks, "union pve");
    }
    ASSERT_NE(t.GetBossBattleInfo(1), nullptr);
    expectMap(t.GetBossBattleInfo(1)->mapId, "boss");
    // A hero counts as a boss when its appearanceType is above 1. One block with a count other
    // than 0 and such a hero is enough.
    bool boss = false;
    for (const auto& b : t.GetBossBattleInfo(1)->blocks)
        if (b.count && t.GetHeroInfo(b.heroId)) boss |= t.GetHeroInfo(b.heroId)->appearanceType > 1;
    EXPECT_TRUE(boss) << "the boss war has a boss";
    // Drop sets 1 to 3 must exist. Their unused slots hold item 0, which expectItem skips.
    for (int id = 1; id <= 3; ++id) {
        const _game_item_info* d = t.GetGameItemInfo(id);
        ASSERT_NE(d, nullptr);
        for (const auto& p : d->drops) expectItem(p.dropItemId, "drop set");
    }
}

TEST_F(SampleData, ShopRewardsTasksAndTheGuideNameRowsThatExist)
{
    TablesManager& t = tm();
    for (int i = 0; _shop_data_Info* p = t.GetShopDataInfoByIndex(i); ++i) {
        std::string where = "product " + std::to_string(p->id);
        // For category 2 the goods id is a skill. Otherwise the category doesn't say which table
        // is meant, so a weapon or an item with that id will do.
        if (p->category == 2) EXPECT_NE(t.GetSkillDataInfo(p->goodsId), nullptr) << where;
        else EXPECT_TRUE(t.GetWeaponDataInfo(p->goodsId) || t.GetItemDataInfo(p->goodsId)) << where;
    }
    for (int i = 0; _tejia_product_info* o = t.GetTejiaProductInfoByIndex(i); ++i) expectGoods(o->goodsType, o->goodsId, "offer");
    for (int i = 0; _exchange_data_info* x = t.GetExchangeDataInfoByIndex(i); ++i) expectGoods(x->goodsType, x->goodsId, "exchange");
    // Walks ids from 1 and stops at the first one missing, so rewards must be numbered without
    // gaps for all of them to be checked. The login days, guide steps and prompts below are walked
    // the same way.
    for (int id = 1; _award_data_info* a = t.GetAwardDataInfo(id); ++id)
        for (const auto& p : a->pairs) expectItem(p.itemId, "reward " + std::to_string(id));
    for (int id = 1; _login_award_info* a = t.GetLoginAwardInfo(id); ++id)
        for (const auto& p : a->pairs) expectItem(p.itemId, "login day");
    for (int i = 0; _online_award_info* a = t.GetOnlineAwardInfoByIndex(i); ++i)
        for (const auto& p : a->pairs) expectItem(p.itemId, "online gift");
    // The online-time window's six row pictures say 30, 60 .. 180 minutes; the server counts column 1.
    for (int i = 0; i < 6; ++i) {
        // Tier 0 must read 30 and tier 5 must read 180. The six rows have to stand in this order,
        // since they are fetched by index.
        _online_award_info* a = t.GetOnlineAwardInfoByIndex(i);
        ASSERT_NE(a, nullptr) << "online tier " << i;
        EXPECT_EQ(a->value1, 30 * (i + 1)) << "online tier " << i;
    }
    // The stage of a task is the id of a pve level.
    for (int i = 0; _task_data_info* k = t.GetTaskDataInfoByIndex(i); ++i) EXPECT_NE(t.GetPveDataInfo(k->stageId), nullptr);
    for (int i = 0; _daytask_data_info* k = t.GetDayTaskDataInfoByIndex(i); ++i) expectReward(k->rewardId, "daily task");
    for (int id = 1; _guide_info* g = t.GetGuideInfo(id); ++id) {
        // A guide step with dialog 0 has no talk text, so nothing is looked up.
        if (g->dialogId) { EXPECT_NE(t.GetTalkInfo(g->dialogId), nullptr) << "guide " << id; }
    }
    for (int id = 1; _prompt_info* p = t.GetPromptInfo(id); ++id) expectTimedEffect(p->badgeEffectId, "prompt");
    // Levels 1 to 50 each need an experience row, with no gap between them.
    for (int level = 1; level <= 50; ++level) EXPECT_NE(t.GetGameLevel(level), nullptr) << level;
    EXPECT_NE(t.GetExperienceDataInfo(1), nullptr);
    // hp.csv keeps its values but no row 1, which would turn the task window's go button into a
    // message only.
    EXPECT_NE(t.GetHpDataInfo(2), nullptr);
    EXPECT_EQ(t.GetHpDataInfo(1), nullptr);
}

// Reads each listed map file as text and compares it with the tables: the first line with the
// scene and the size limits, the remaining lines with the size given there and the obstacle ids.
TEST_F(SampleData, MapFilesFitTheGridAndUseKnownTiles)
{
    TablesManager& t = tm();
    for (int id : kMapIds) {
        const _mapDataInfo* m = t.GetMapDataInfo(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_NE(t.GetSceneInfo(m->sceneId), nullptr) << id;
        std::string path = resolveMapPath(m->mapFile);
        std::istringstream in(readAll(path));
        std::string first;
        // Also catches a file that isn't there, since readAll then gives an empty text with no
        // first line.
        ASSERT_TRUE(std::getline(in, first)) << path;
        int cols = 0, rows = 0;
        char name[128] = {};
        // A first line of "15,10,bg.png," gives cols 15, rows 10 and the name "bg.png". The result
        // 3 counts the values read. The limit of 127 leaves room for the closing zero in the
        // 128-byte buffer.
        ASSERT_EQ(std::sscanf(first.c_str(), "%d,%d,%127[^,],", &cols, &rows, name), 3) << first;
        // The grid takes 26 by 26 cells at most. Maps 1101 to 1103, 2001 and 2002 also need at
        // least 15 columns by the last check below: 14 * 76 is 1064, short of 1136, while 15 * 76
        // is 1140.
        EXPECT_TRUE(cols >= 1 && cols <= 26 && rows >= 1 && rows <= 26) << path;
        // The scene row names its background without an extension, while the map file includes
        // ".png".
        EXPECT_EQ(std::string(name), t.GetSceneInfo(m->sceneId)->backgroundImage + ".png") << path;
        int lines = 0;
        bool spawn = false;
        // Each remaining line is one row of cells. An extra blank line at the end counts as a row
        // and makes the total wrong.
        for (std::string line; std::getline(in, line); ++lines) {
            std::stringstream ls(line);
            int n = 0;
            // A comma after the last cell adds no cell. A Windows line end after that comma would,
            // because the file is read unconverted and the leftover "\r" counts as a one-character
            // cell.
            for (std::string f; std::getline(ls, f, ',');) {
                ++n;
                int tile = std::atoi(f.c_str());
                // Cells are written with three digits: "007" is tile 7 and "000" an empty cell.
                EXPECT_EQ(f.size(), 3u) << path;
                if (tile) { EXPECT_NE(t.GetPyItemInfo(tile), nullptr) << path << " tile " << tile; }
                // Block type 5 marks a monster spawn point. The row is tested first so that an
                // unknown tile, already reported above, isn't dereferenced.
                if (tile && t.GetPyItemInfo(tile)) spawn |= t.GetPyItemInfo(tile)->blockType == 5;
            }
            EXPECT_EQ(n, cols) << path;
        }
        EXPECT_EQ(lines, rows) << path;
        // Maps below 1101 and map 1401 may do without a spawn point.
        if (id >= 1101 && id != 1401) { EXPECT_TRUE(spawn) << path << " has no monster spawn point"; }
        // The camera holds a map narrower than the window against the right edge, leaving a
        // band of nothing on the left: the offline battles' maps fill a 16:9 window (1136 points
        // of 640 high, a cell being 76).
        if ((id >= 1101 && id < 1200) || (id >= 2001 && id < 3000)) { EXPECT_GE(cols * 76, 1136) << path; }
    }
}

// Rebuilds the path of each picture, particle list and sound from the names in the tables and
// looks it up in the manifests. It compares names only and does not open the art files themselves.
TEST_F(SampleData, EveryNamedPictureAndSoundIsInAnArtManifest)
{
    const std::set<std::string> art = manifestNames();
    // Without this stop a missing manifest folder would show up as a failure for every single
    // name.
    ASSERT_FALSE(art.empty());
    // The whole path must match, folder and extension included.
    auto has = [&](const std::string& name, const std::string& where) { EXPECT_TRUE(art.count(name)) << where << ": " << name; };
    TablesManager& t = tm();

    for (int i = 0; _heroInfo* h = t.GetHeroInfoByIndex(i); ++i) {
        std::string where = "hero " + std::to_string(h->id);
        has("data/res/gameEffect/" + h->tankImage + ".png", where);
        has("comm/tavern/tavern_hero_" + h->resName + ".png", where);
        has("SandUI/" + h->portraitImage + ".png", where);
        has("comm/hero_head/" + h->headImage + ".png", where);
        // The blood bar picture is needed only for heroes with an appearanceType above 1, the same
        // test for a boss as in the level checks.
        if (h->appearanceType > 1) has("comm/bossblood/" + h->bossBloodImage + ".png", where);
        const std::string& n = h->resName;
        for (const char* d : {"left", "right", "down"}) {
            // Two naming styles. For a hero "abc" facing left, type 0 gives "abc/abcleft" and thus
            // "abcleftbody.png"; other types give "abc/abc_left_" and "abc_left_body.png".
            std::string p = h->appearanceType == 0 ? n + "/" + n + d : n + "/" + n + "_" + d + "_";
            for (const char* part : {"body", "head", "foot", "weapon"}) has("data/hero/" + p + part + ".png", where);
            // Walking frames count from 0: with footFrames 3 the files end in foot_0, foot_1 and
            // foot_2, in addition to the plain foot picture above.
            for (int f = 0; f < h->footFrames; ++f) has("data/hero/" + p + "foot_" + std::to_string(f) + ".png", where);
        }
        // Seen from behind, a hero has a body picture only, so this direction is left out of the
        // loop above. It is called "back" for type 0 and "up" for the others.
        has("data/hero/" + n + "/" + n + (h->appearanceType == 0 ? "backbody.png" : "_up_body.png"), where);
    }
    for (int id : kWeaponIds) {
        const _weapon_data_Info* w = t.GetWeaponDataInfo(id);
        has("data/res/icon/" + w->iconImage + ".png", "weapon");
        has("data/res/button/" + w->buttonImage + ".png", "weapon");
        has("data/res/gameEffect/" + w->bulletImage + ".png", "weapon");
    }
    for (int id : kSkillIds) {
        const _skill_data_Info* s = t.GetSkillDataInfo(id);
        has("data/res/icon/" + s->iconImage + ".png", "skill");
        has("data/res/button/" + s->buttonImage + ".png", "skill");
        // Not every skill has a projectile; an empty name means there is no picture to look for.
        if (!s->projectileImage.empty()) has("data/res/gameEffect/" + s->projectileImage + ".png", "skill");
    }
    for (int id : kItemIds) {
        const _item_data_Info* it = t.GetItemDataInfo(id);
        has("data/res/icon/" + it->iconImage + ".png", "item");
        has("data/res/button/" + it->buttonImage + ".png", "item");
        // Three optional pictures, taken as pointers so the strings aren't copied into the list.
        for (const std::string* img : {&it->projectileImage, &it->groundImage, &it->followImage})
            if (!img->empty()) has("data/res/gameEffect/" + *img + ".png", "item " + std::to_string(id));
    }
    for (int i = 0; _pyItemInfo* o = t.GetPyItemInfoByIndex(i); ++i) {
        std::string where = "obstacle " + std::to_string(o->id);
        has("data/res/scene/" + o->sceneImage + ".png", where);
        has("data/res/scene/" + o->blockImage + ".png", where);
        // Idle frames are separate files numbered from 0 after the block picture's name; a count
        // of 0 asks for none.
        for (int f = 0; f < o->idleFrameCount; ++f) has("data/res/scene/" + o->blockImage + "_" + std::to_string(f) + ".png", where);
        if (!o->towerBulletImage.empty()) has("data/res/scene/" + o->towerBulletImage + ".png", where);
    }
    for (int i = 0; i < 2000; ++i) {
        const _effect_data_Info* e = t.GetEffectDataInfo(i);
        if (!e) continue;
        std::string where = "effect part " + std::to_string(i);
        // Type 1 names a particle list (.plist), any other type a picture. Type 2 also needs its
        // numbered frames: "fx" with four frames means fx.png and fx_0.png to fx_3.png.
        if (e->type == 1) {
            has("data/res/effect/" + e->resName + ".plist", where);
        } else {
            has("data/res/gameEffect/" + e->resName + ".png", where);
            if (e->type == 2)
                for (int f = 0; f < e->frameCount; ++f) has("data/res/gameEffect/" + e->resName + "_" + std::to_string(f) + ".png", where);
        }
    }
    // The table gives the sound's full file name, so no extension is added.
    for (int i = 0; _sound_data_Info* s = t.GetSoundDataInfoByIndex(i); ++i) has("data/res/sounds/" + s->fileName, "sound");
    for (int i = 0; _SceneInfo* s = t.GetSceneInfoByIndex(i); ++i) {
        has("data/res/background/" + s->backgroundImage + ".png", "scene");
        // This picture is named after the scene's id, not after a column, so a new scene row needs
        // one too.
        has("comm/pvp/" + std::to_string(s->id) + ".png", "scene");
    }
    for (int id : kMapIds)
        has("data/res/map_screen/" + t.GetMapDataInfo(id)->pictureImage + ".png", "map");
    // This picture is named by no map row, so it is asked for by its fixed name.
    has("data/res/map_screen/map_screen_0.png", "map");
    for (int i = 0; _pvp_data_Info* p = t.GetPvpDataInfoByIndex(i); ++i) has("comm/pvp/" + p->pictureName + ".png", "pvp");
    for (int i = 0; _Game_Resource_Data* r = t.GetGameResourceDataByIndex(i); ++i)
        if (r->enabled) has("data/res/resources/" + r->sheetName + ".plist", "sheet");
    for (int i = 0; _signIn_award_info* s = t.GetSignInAwardInfoByIndex(i); ++i) has("data/res/icon/" + s->iconName + ".png", "sign-in");
    // Each guide step needs a spotlight picture; an empty name is not skipped and would fail.
    for (int id = 1; _guide_info* g = t.GetGuideInfo(id); ++id) has("data/res/gameEffect/" + g->spotlightImage + ".png", "guide");
}
