/*
 * Loads the game's CSV tables into memory and answers lookups from them. Init() reads
 * download.csv, from which GetUpdateUrl() takes the update address. LoadAll() then runs the listed
 * loaders in order, logs those that fail and carries on, and afterwards reads the saved settings,
 * applies define.csv to the global switches and reads the language and package files. Most loaders
 * share loadRows(), which replaces a table only once its file has been read. Server rows pass an
 * address check before they are stored, since their hosts and URLs must fit fixed buffers.
 */
#include "tables/TablesManager.h"

#include <cstdint>
#include <cstring>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "common/FixedText.h"
#include "common/ResourcePath.h"
#include "common/StringHelpers.h"
#include "tables/CStaticDataLoader.h"
#include "tables/GameSwitches.h"
#include "tables/TableRowReader.h"

namespace {

// Reads a table file found by name in the downloaded tree first and the bundle second.
bool readTableFile(const char* file, StaticDataMap& data)
{
    std::string path = resolveCsvPath(file);
    // An empty path skips this lookup and goes to the loader as it is; a loader result of 0 then
    // makes the whole read false.
    if (!path.empty()) path = cocos2d::FileUtils::getInstance()->fullPathForFilename(path);
    return CStaticDataLoader::LoadStaticData(data, path) != 0;
}

// Reads a table file; when it opens, empties the table (clear) and hands every row, as its
// record and in ascending id order, to keep. -1 (nothing touched) when the file cannot be read.
template <class R, class Clear, class Keep>
int loadRecords(const char* file, Clear clear, Keep keep)
{
    StaticDataMap data;
    if (!readTableFile(file, data)) return -1;
    clear();
    // The raw field list goes along with the record, so a keep callback can tell a row without
    // fields from one whose fields are empty.
    for (const auto& row : data) keep(makeRecord<R>(row), row.second);
    return 0;
}

// The loader every id table shares: on success the table is replaced by the file's rows.
template <class R>
int loadRows(const char* file, IdTable<R>& table)
{
    // The record is moved into the slot that append() gives for its id. std::move is only a cast
    // here, so r.id can still be read in the same expression.
    return loadRecords<R>(file, [&] { table.clear(); },
                          [&](R&& r, const std::vector<std::string>&) { table.append(r.id) = std::move(r); });
}

// Key-value tables (define.csv, language.csv): id, key, value; the id only orders the rows,
// so of two rows with one key the higher id wins. Rows without a key or value are skipped.
int loadKeyValues(const char* file, std::map<std::string, std::string>& out)
{
    StaticDataMap data;
    if (!readTableFile(file, data)) return -1;
    out.clear();
    for (const auto& row : data) {
        // The id is not among the fields, so a line "5,talk,30" has field 0 "talk" and field 1
        // "30".
        if (row.second.size() < 2 || row.second[0].empty() || row.second[1].empty()) continue;
        out[row.second[0]] = row.second[1];
    }
    return 0;
}

std::string valueOf(const std::map<std::string, std::string>& table, const std::string& key)
{
    // A missing key gives an empty text, so callers need no separate test for presence.
    auto it = table.find(key);
    // Texts end at their first zero byte, as the screens read them.
    return it == table.end() ? std::string() : std::string(it->second.c_str());
}

} // namespace

TablesManager::TablesManager() = default;
TablesManager::~TablesManager() = default;

// Reads only download.csv, which is not among the LoadSteps(), so LoadAll() does not stand in for
// this call. The result is 0 even when the file gave no rows.
int TablesManager::Init()
{
    // GetUpdateUrl() fills this buffer only when it finds a row; until then it reads as an empty
    // string.
    std::memset(updateUrlBuffer, 0, sizeof updateUrlBuffer);
    return LoadServerDataFile();
}

// The list is built on the first call and shared afterwards. Each entry pairs a member-function
// pointer with the line LoadAll() logs when that loader returns -1, so a new table's loader has to
// be added here to be run.
const std::vector<TablesManager::LoadStep>& TablesManager::LoadSteps()
{
    // Load order and failure lines; three loaders log the line of the loader before them.
    static const std::vector<LoadStep> steps = {
        {&TablesManager::LoadServerListFile, "LoadServerListFile failed"},
        {&TablesManager::LoadPyItemFile, "LoadPyItemFile failed"},
        {&TablesManager::LoadHeroFile, "LoadHeroFile failed"},
        {&TablesManager::LoadSceneSizeFile, "LoadSceneSizeFile failed"},
        {&TablesManager::LoadSceneFile, "LoadSceneFile failed"},
        {&TablesManager::LoadMapDataFile, "LoadSceneFile failed"},
        {&TablesManager::LoadWeaponDataTables, "LoadWeaponDataTables failed"},
        {&TablesManager::LoadEffectDataTables, "LoadEffectDataTables failed"},
        {&TablesManager::LoadOverlayEffectDataTables, "LoadOverlayEffectDataTables failed"},
        {&TablesManager::LoadSoundsDataTables, "LoadSoundsDataTables failed"},
        {&TablesManager::LoadSkillDataTables, "LoadSkillDataTables failed"},
        {&TablesManager::LoadPVEDataTables, "LoadPVEDataTables failed"},
        {&TablesManager::LoadPVELiLianDataTables, "LoadPVELiLianDataTables failed"},
        {&TablesManager::LoadPVPDataTables, "LoadPVPDataTables failed"},
        {&TablesManager::LoadShopDataTables, "LoadShopDataTables failed"},
        {&TablesManager::LoadItemDataTables, "LoadItemDataTables failed"},
        {&TablesManager::LoadGameResourceTable, "LoadGameResourceTable failed"},
        {&TablesManager::LoadCreateMapResourceTable, "LoadCreateMapResourceTable failed"},
        {&TablesManager::LoadUnionIconTable, "LoadUnionIconTable failed"},
        {&TablesManager::LoadWeaponPostionTable, "LoadWeaponPostionTable failed"},
        {&TablesManager::LoadPlayGameCacheFile, "LoadPlayGameCacheFile failed"},
        {&TablesManager::LoadDefenseWeaponTable, "LoadDefenseWeaponTable failed"},
        {&TablesManager::LoadAwardDataTables, "LoadAwardDataTables failed"},
        {&TablesManager::LoadSignInDataTables, "LoadSignInDataTables failed"},
        {&TablesManager::LoadLoginDataTables, "LoadLoginDataTables failed"},
        {&TablesManager::LoadOnlineDataTables, "LoadOnlineDataTables failed"},
        {&TablesManager::LoadTejiaDataTables, "LoadTejiaDataTables failed"},
        {&TablesManager::LoadExchangeDataTables, "LoadExchangeDataTables failed"},
        {&TablesManager::LoadHelperDataTables, "LoadHelperDataTables failed"},
        {&TablesManager::LoadDayTaskDataTables, "LoadDayTaskDataTables failed"},
        {&TablesManager::LoadTaskDataTables, "LoadDayTaskDataTables failed"},
        {&TablesManager::LoadGameKeyValueTables, "LoadGameKeyValueTables failed"},
        {&TablesManager::LoadPPVEDataTables, "LoadPPVEDataTables failed"},
        {&TablesManager::LoadBuildDataInfoTables, "LoadBuildDataInfoTables failed"},
        {&TablesManager::LoadUnionPveDataTables, "LoadUnionPveDataTables failed"},
        {&TablesManager::LoadPveLevelInfoTables, "LoadPveLevelInfoTables failed"},
        {&TablesManager::LoadBossBattleDataTables, "LoadBossBattleDataTables failed"},
        {&TablesManager::LoadBossTimeDataTables, "LoadBossBattleDataTables failed"},
        {&TablesManager::LoadGuideDataDataTables, "LoadGuideDataDataTables failed"},
        {&TablesManager::LoadHeroAttrDataTables, "LoadHeroAttrDataTables failed"},
        {&TablesManager::LoadGameItemDataTables, "LoadGameItemDataTables failed"},
        {&TablesManager::LoadUnionPVPDataTables, "LoadUnionPVPDataTables failed"},
        {&TablesManager::LoadGameLoadingDescTables, "LoadGameLoadingDescTables failed"},
        {&TablesManager::LoadGameTalkTables, "LoadGameTalkTables failed"},
        {&TablesManager::LoadGameLevelTables, "LoadGameLevelTables failed"},
        {&TablesManager::LoadPromptInfoTables, "LoadPromptInfoTables failed"},
        {&TablesManager::LoadExprienceDataInfoTables, "LoadExprienceDataInfoTables failed"},
        {&TablesManager::LoadBillBoardGiftDataInfo, "LoadBillBoardGiftDataInfo failed"},
        {&TablesManager::LoadHpDataInfo, "LoadHpDataInfo failed"},
        {&TablesManager::LoadTalkDataInfo, "LoadTalkDataInfo failed"},
        {&TablesManager::LoadUpgradeDataInfo, "LoadUpgradeDataInfo failed"},
        {&TablesManager::LoadVipRightsDataInfo, "LoadVipRightsDataInfo failed"},
        {&TablesManager::LoadChatQuickWordsInfo, "LoadChatQuickWordsInfo failed"},
        {&TablesManager::LoadKeyWordsInfo, "LoadKeyWordsInfo failed"},
    };
    return steps;
}

// One missing table does not stop the rest: the failure is logged and the next loader runs. The
// return value is 0 in every case, so it tells the caller nothing about failures.
int TablesManager::LoadAll()
{
    for (const LoadStep& step : LoadSteps()) {
        if ((this->*step.load)() == -1) cocos2d::log("%s", step.failMessage);
    }
    // The results of this call and of the three after it are dropped; a first run without a
    // settings file gives -1 here and that is normal.
    LoadGameSaveFile();
    // Must come after the loop, because it reads the define.csv values that
    // LoadGameKeyValueTables() put into m_defines.
    ApplyDefineSettings();
    LoadLanguageFile();
    LoadPackageFile();
    return 0;
}

// The one-line loaders below pass on the result of loadRows(): 0 when the table was replaced, or
// -1 with its previous rows kept.
int TablesManager::LoadPyItemFile() { return loadRows("obstacle.csv", m_pyItem); }
int TablesManager::LoadHeroFile() { return loadRows("hero.csv", m_hero); }
int TablesManager::LoadSceneSizeFile() { return loadRows("scene_size.csv", m_sceneSize); }
int TablesManager::LoadSceneFile() { return loadRows("scene.csv", m_scene); }
int TablesManager::LoadMapDataFile() { return loadRows("map.csv", m_map); }
int TablesManager::LoadWeaponDataTables() { return loadRows("weapon.csv", m_weapon); }
int TablesManager::LoadEffectDataTables() { return loadRows("effect.csv", m_effect); }
int TablesManager::LoadOverlayEffectDataTables() { return loadRows("effect_time.csv", m_overlayEffect); }
int TablesManager::LoadSoundsDataTables() { return loadRows("sounds.csv", m_sound); }
int TablesManager::LoadSkillDataTables() { return loadRows("skill.csv", m_skill); }
int TablesManager::LoadPVEDataTables() { return loadRows("pve.csv", m_pve); }
int TablesManager::LoadPVELiLianDataTables() { return loadRows("pve_lilian.csv", m_pveLilian); }
int TablesManager::LoadPVPDataTables() { return loadRows("pvp.csv", m_pvp); }
int TablesManager::LoadShopDataTables() { return loadRows("product.csv", m_shop); }
int TablesManager::LoadItemDataTables() { return loadRows("item.csv", m_item); }

int TablesManager::LoadGameResourceTable()
{
    // This table alone is emptied before its file is opened: a failed load leaves it empty.
    m_gameResource.clear();
    return loadRows("game_resource.csv", m_gameResource);
}

int TablesManager::LoadCreateMapResourceTable() { return loadRows("createmap_resource.csv", m_createMapResource); }
int TablesManager::LoadUnionIconTable() { return loadRows("union_logo.csv", m_unionIcon); }
int TablesManager::LoadWeaponPostionTable() { return loadRows("weapon_weizhi.csv", m_weaponPosition); }

// Builds a plain list in ascending id order, not an id table, so the ids play no part in looking a
// file up. "a.png" is kept, while "abc" is too short and ".png" has no name before the extension.
int TablesManager::LoadPlayGameCacheFile()
{
    return loadRecords<_cache_file_info>("cache.csv", [&] { m_cacheFiles.clear(); },
                                         [&](_cache_file_info&& r, const std::vector<std::string>& fields) {
                                             // Only names longer than three bytes that do not start with ".png".
                                             if (fields.empty() || r.fileName.size() <= 3 ||
                                                 r.fileName.compare(0, 4, ".png") == 0)
                                                 return;
                                             m_cacheFiles.push_back(std::move(r));
                                         });
}

int TablesManager::LoadDefenseWeaponTable() { return loadRows("defense_weapon.csv", m_defenseWeapon); }
int TablesManager::LoadAwardDataTables() { return loadRows("reward.csv", m_award); }
int TablesManager::LoadSignInDataTables() { return loadRows("qiandao_reward.csv", m_signInAward); }
int TablesManager::LoadLoginDataTables() { return loadRows("denglu_reward.csv", m_loginAward); }
int TablesManager::LoadOnlineDataTables() { return loadRows("huoyuedu_reward.csv", m_onlineAward); }
int TablesManager::LoadTejiaDataTables() { return loadRows("tejia.csv", m_tejia); }
int TablesManager::LoadExchangeDataTables() { return loadRows("exchange.csv", m_exchange); }
int TablesManager::LoadHelperDataTables() { return loadRows("help.csv", m_helper); }
int TablesManager::LoadDayTaskDataTables() { return loadRows("task_daily.csv", m_dayTask); }
int TablesManager::LoadTaskDataTables() { return loadRows("task.csv", m_task); }
// Stores the texts only. The global switches change when ApplyDefineSettings() runs, so reloading
// this table alone has no effect on them.
int TablesManager::LoadGameKeyValueTables() { return loadKeyValues("define.csv", m_defines); }
int TablesManager::LoadPPVEDataTables() { return loadRows("ppve.csv", m_ppve); }
int TablesManager::LoadBuildDataInfoTables() { return loadRows("build.csv", m_build); }
int TablesManager::LoadUnionPveDataTables() { return loadRows("union_pve.csv", m_unionPve); }
int TablesManager::LoadPveLevelInfoTables() { return loadRows("pve_level.csv", m_pveLevel); }
int TablesManager::LoadBossBattleDataTables() { return loadRows("boss_battle.csv", m_bossBattle); }
int TablesManager::LoadBossTimeDataTables() { return loadRows("boss_time.csv", m_bossTime); }
int TablesManager::LoadGuideDataDataTables() { return loadRows("bootstrap.csv", m_guide); }
int TablesManager::LoadHeroAttrDataTables() { return loadRows("hero_attr.csv", m_heroAttr); }
int TablesManager::LoadGameItemDataTables() { return loadRows("item_tanchu.csv", m_gameItem); }
int TablesManager::LoadUnionPVPDataTables() { return loadRows("union_pvp.csv", m_unionPvp); }
int TablesManager::LoadGameLoadingDescTables() { return loadRows("jiazai.csv", m_loadingDesc); }
int TablesManager::LoadGameTalkTables() { return loadRows("talk.csv", m_gameTalk); }
int TablesManager::LoadGameLevelTables() { return loadRows("level.csv", m_gameLevel); }
int TablesManager::LoadPromptInfoTables() { return loadRows("prompt.csv", m_prompt); }
int TablesManager::LoadExprienceDataInfoTables() { return loadRows("pvp_exp.csv", m_experience); }
int TablesManager::LoadBillBoardGiftDataInfo() { return loadRows("billboard_gift.csv", m_billboardGift); }
int TablesManager::LoadHpDataInfo() { return loadRows("hp.csv", m_hp); }
int TablesManager::LoadTalkDataInfo() { return loadRows("dialog.csv", m_talk); }

// Fills two containers from the same rows: the map finds a row by its text, and the list keeps
// every row in id order, including those whose text repeats.
int TablesManager::LoadUpgradeDataInfo()
{
    // Keyed by its first text: a later row with the same text replaces the earlier one.
    return loadRecords<_upgrade_data_info>("upgrade.csv",
                                           [&] {
                                               // Both are emptied together, so the list and the map
                                               // describe the same file.
                                               m_upgradeByText.clear();
                                               m_upgrade.clear();
                                           },
                                           [&](_upgrade_data_info&& r, const std::vector<std::string>&) {
                                               // The copy into the map has to come before the move
                                               // below, which may leave text1 empty and would file
                                               // the row under the wrong key.
                                               m_upgradeByText[r.text1] = r;
                                               m_upgrade.push_back(std::move(r));
                                           });
}

int TablesManager::LoadVipRightsDataInfo() { return loadRows("vip_quanxian.csv", m_vipRight); }
int TablesManager::LoadChatQuickWordsInfo() { return loadRows("kuaijieyu.csv", m_chatQuickWords); }

// Keeps the words as a list in id order, because HasChatKeyWord() tries them one after another and
// never looks one up by id.
int TablesManager::LoadKeyWordsInfo()
{
    return loadRecords<_chat_key_words>("minganci.csv", [&] { m_chatKeyWords.clear(); },
                                        [&](_chat_key_words&& r, const std::vector<std::string>&) {
                                            m_chatKeyWords.push_back(std::move(r));
                                        });
}

// Not one of the LoadSteps(), so LoadAll() does not log a -1 from here; the previous texts then
// stay in use.
int TablesManager::LoadLanguageFile() { return loadKeyValues("language.csv", m_language); }

// Accepts any number and wraps it round the table, so a caller can pass a running or random
// counter. The result is null only for an empty table or if at() gives null.
_loading_game_description* TablesManager::GetLoadingGameDescriptionWrapped(int n)
{
    int count = m_loadingDesc.count();
    // Guards the remainder below, which would divide by zero on an empty table.
    if (count == 0) return nullptr;
    int index = n % count;
    // In C++ the remainder takes the sign of n, so a negative one is shifted up. With 5 rows, n =
    // 12 gives row 2, and n = -7 gives -2 and then row 3.
    return m_loadingDesc.at(index < 0 ? index + count : index);
}

// Starts over at the first row once the counter passes the last: with 10 rows, counter 23 gives
// the row at index 3. This goes by position in the table, not by row id.
_pve_lilian_data_Info* TablesManager::GetPveLilianDataInfoForCounter(int trainingLevelCounter)
{
    int count = m_pveLilian.count();
    if (count == 0) return nullptr;
    // Same wrap as for the loading descriptions; the next line lifts a negative remainder into
    // range.
    int index = trainingLevelCounter % count;
    return m_pveLilian.at(index < 0 ? index + count : index);
}

// Returns 1 at the first listed word found anywhere in the text, otherwise 0. The match is by
// bytes and case-sensitive and ignores word borders, so a listed "abi" is found in "cabin". The
// cost grows with the list length times the text length.
int TablesManager::HasChatKeyWord(const std::string& text) const
{
    for (const auto& word : m_chatKeyWords) {
        if (text.find(word.text) != std::string::npos) return 1;
    }
    return 0;
}

// Gives the text as loaded from define.csv, or an empty one for an unknown key. Values are not
// converted here; ApplyDefineSettings() does that for the switches.
std::string TablesManager::GetDefineValue(const std::string& key) const { return valueOf(m_defines, key); }
std::string TablesManager::GetLanguageText(const std::string& key) const { return valueOf(m_language, key); }

namespace {

// Flags: a value beginning "off" gives 0, "on" gives 1 (two bytes compared), anything else
// keeps the flag.
template <class T>
void applyFlag(const std::string& value, T& flag)
{
    // Only the first two bytes count and case matters: "off" and "offline" clear the flag, while
    // "Off", "1" or a lone "o" leave it alone.
    if (value.compare(0, 2, "of") == 0) flag = 0;
    else if (value.compare(0, 2, "on") == 0) flag = 1;
}

// Texts are settings of at most 127 bytes: a longer value leaves the setting empty.
void applyText(const std::string& value, std::string& setting)
{
    setting = value.size() <= 127 ? value : std::string();
}

} // namespace

// Copies known define.csv keys into the global settings. A key that is absent or has no value
// leaves its setting untouched, so the initial values act as defaults; for the same reason a key
// dropped from the file does not reset its setting when this runs again.
void TablesManager::ApplyDefineSettings()
{
    enum Kind { Flag, Number, Text };
    // Flag and Number rows write through number, Text rows through text. Number and Text pointers
    // are used without a null test, so each such row must supply the one its kind needs.
    struct Switch {
        const char* key;
        Kind kind;
        int* number;
        std::string* text;
    };
    // Static, so the table is built once; it holds addresses of global settings, which stay valid
    // for the whole run.
    static const Switch switches[] = {
        {"GameCode", Flag, &giftCodeEnabled, nullptr},
        {"bbs", Text, nullptr, &bbsText},
        {"notice", Text, nullptr, &noticeText},
        {"matchSeconds", Number, &matchSeconds, nullptr},
        {"chatmsgcount", Number, &chatMsgCount, nullptr},
        {"pveDebug", Flag, &pveDebugEnabled, nullptr},
        {"bootstrap", Flag, &guideEnabled, nullptr},
        {"help", Flag, &helpEnabled, nullptr},
        {"talk", Number, &talkThreshold, nullptr},
        {"OpenBossWar", Flag, &bossWarEnabled, nullptr},
        {"OpenClientService", Flag, &clientServiceEnabled, nullptr},
        {"OpenUnionPVE", Flag, &unionPveEnabled, nullptr},
        {"OpenShare", Flag, &shareEnabled, nullptr},
        {"OpenCreateMap", Flag, &createMapEnabled, nullptr},
        {"OpenChallenge", Flag, nullptr, nullptr}, // a byte setting, below
        {"JoyStickDeadRadius", Number, &joystickDeadRadius, nullptr},
        {"OpenPPVEWar", Flag, &ppveWarEnabled, nullptr},
        {"MaxLevelValue", Number, &maxLevelValue, nullptr},
        {"WaittingTime", Number, &waitingSeconds, nullptr},
        {"MatchTime", Number, &matchTimeoutSeconds, nullptr},
        {"HeartBeatSeconds", Number, &heartbeatSeconds, nullptr},
        {"nMaxBombModeBombLength", Number, &nMaxBombModeBombLength, nullptr},
        {"MaxBombModeBombCount", Number, &MaxBombModeBombCount, nullptr},
        {"BombModeHeroDeaDeley", Number, &BombModeHeroDeaDeley, nullptr},
        {"GongCeVer", Number, &betaBadgeEnabled, nullptr},
    };
    for (const Switch& s : switches) {
        // The lookup is exact and case-sensitive, so keys in define.csv must be spelt as in the
        // table above.
        auto it = m_defines.find(s.key);
        if (it == m_defines.end() || it->second.empty()) continue;
        const std::string& value = it->second;
        switch (s.kind) {
        case Flag:
            // A null pointer marks the one flag that is not an int and so cannot be reached
            // through the number column. A second Flag row with a null pointer would also write
            // challengeEnabled.
            if (s.number) applyFlag(value, *s.number);
            else applyFlag(value, challengeEnabled);
            break;
        // The number is stored without a range check; only the blast length is limited afterwards.
        // GongCeVer takes this path too, so its value is read as a number and not as "on" or
        // "off".
        case Number: *s.number = stringToInt(value); break;
        case Text: applyText(value, *s.text); break;
        }
    }
    // The bomb-mode arms divide by the longest blast length.
    if (nMaxBombModeBombLength < 1) nMaxBombModeBombLength = 1;
}

// ---------------------------------------------------------------------------------------
// Where to connect: download.csv, server.csv, package.csv; and the settings store.

namespace {

// A host or address from a downloaded table must fit its buffer whole (a cut host would
// connect somewhere else) and hold no control bytes. A line break that a last column carries
// is not part of the address and is dropped.
bool checkAddress(const char* file, int id, const char* what, std::string& text, size_t maxLength)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Reading the bytes as unsigned matters: where char is signed, a UTF-8 byte such as 0xE4 would
    // be negative, fall below 0x20 and be taken for a control byte.
    bool control = false;
    for (unsigned char c : text) control = control || c < 0x20 || c == 0x7f;
    // maxLength leaves out the terminator, so a host of 31 bytes passes and one of 32 is refused.
    // When both faults apply, the log names the control bytes.
    if (text.size() > maxLength || control) {
        cocos2d::log("%s row %d refused: %s %s", file, id, what,
                     control ? "holds control bytes" : "is too long");
        // False makes fillCheckedRows() drop the whole row, so no record with a refused address
        // reaches the table.
        return false;
    }
    return true;
}

// Replaces the table with the rows that pass the check, one refused row not affecting the others.
// It has no failure result, so a caller that wants to keep the old rows after a failed read must
// return before calling it.
template <class R, class Check>
void fillCheckedRows(const StaticDataMap& data, IdTable<R>& table, bool logFieldCounts, Check usable)
{
    table.clear();
    for (const auto& row : data) {
        if (logFieldCounts) cocos2d::logDebug("nVecSize=%d", static_cast<int>(row.second.size()));
        // Not const, because the check may alter the record: checkAddress() cuts trailing line
        // breaks from the host or address in place.
        R record = makeRecord<R>(row);
        // Has to run before the append below, so that the trimmed text is what gets stored.
        if (!usable(record)) continue;
        table.append(row.first) = record;
    }
}

// Copies a package value whole into its buffer, or leaves the buffer as it was.
void setPackageValue(char (&buffer)[kPackageValueLength + 1], const std::string& value, const char* name)
{
    // An empty value counts as not given, so the buffer keeps its earlier content and nothing is
    // logged.
    if (value.empty()) return;
    if (!setFixedTextWhole(buffer, value))
        cocos2d::log("package.csv: %s refused (longer than %d bytes)", name, kPackageValueLength);
}

} // namespace

// Reads the file through FileUtils directly and not through readTableFile(). The table is rebuilt
// whatever was read, so a read that gives no text leaves it empty, and the result is 0 in either
// case.
int TablesManager::LoadServerDataFile()
{
    auto* fu = cocos2d::FileUtils::getInstance();
    std::string text = fu->getStringFromFile(fu->fullPathForFilename("download.csv"));
    StaticDataMap data;
    // The result is not tested: with no rows parsed, data stays empty and so does the table.
    CStaticDataLoader::LoadStaticDataFromString(data, text);
    fillCheckedRows(data, m_serverData, true, [](_Server_Data_Info& r) {
        // The second check runs only if the host passes, so a refused row is logged once, for its
        // first fault.
        return checkAddress("download.csv", r.id, "account-server host", r.loginHost, kServerHostLength) &&
               checkAddress("download.csv", r.id, "update address", r.updateUrl, kUpdateUrlLength);
    });
    return 0;
}

// With a single row no choice is needed and the chosen id is ignored; otherwise the row is found
// by chosenUpdateServerId. Callers must allow for null, as GetUpdateUrl() does.
_Server_Data_Info* TablesManager::GetChosenUpdateServer()
{
    return GetServerDataInfoCount() == 1 ? GetServerDataInfoByIndex(0) : GetServerDataInfo(chosenUpdateServerId);
}

// Returns the chosen server's update address and, as a side effect, copies it into
// updateUrlBuffer. When no row is found the result is empty and the buffer keeps the address from
// the last successful call.
std::string TablesManager::GetUpdateUrl()
{
    _Server_Data_Info* row = GetChosenUpdateServer();
    if (!row) return std::string();
    // Rows were checked on load, so the address fits its buffer whole.
    setFixedTextWhole(updateUrlBuffer, row->updateUrl);
    return row->updateUrl;
}

// Follows the usual table rule: a file that cannot be read gives -1 and leaves the previous server
// list in place. Rows refused for their host are left out, yet the result is still 0.
int TablesManager::LoadServerListFile()
{
    StaticDataMap data;
    // Returning here, before fillCheckedRows() clears the table, is what preserves the old list.
    if (!readTableFile("server.csv", data)) return -1;
    fillCheckedRows(data, m_serverList, false, [](_serverInfo& r) {
        return checkAddress("server.csv", r.id, "host", r.host, kServerHostLength);
    });
    return 0;
}

// Takes the first two comma-separated texts of the file as the package values. Each is set on its
// own, so a refused or empty one does not hold back the other. The result is 0 even if neither was
// set.
int TablesManager::LoadPackageFile()
{
    auto* fu = cocos2d::FileUtils::getInstance();
    std::string rest = fu->getStringFromFile(fu->fullPathForFilename("package.csv"));
    // No trimming: a second value that ends the line keeps its line break.
    std::string first = splitFirst(rest, ',');
    // This split also ends at a comma: "a,b,c" gives "b", while in "a,b" followed by a line break
    // the second value includes that break.
    std::string second = splitFirst(rest, ',');
    setPackageValue(packageValue1, first, "first value");
    setPackageValue(packageValue2, second, "second value");
    return 0;
}

// The one place that builds the settings path, so loading and saving use the same file.
std::string TablesManager::GameSaveFilePath()
{
    // A writableRoot that is set takes precedence over the platform's writable folder.
    std::string folder = writableRoot.empty() ? cocos2d::FileUtils::getInstance()->getWritablePath() : writableRoot;
    // Adds the separator only where it is lacking: "/data/x" and "/data/x/" both lead to
    // "/data/x/GameSave.ini".
    if (folder.empty() || folder.back() != '/') folder += '/';
    return cocos2d::FileUtils::getInstance()->fullPathForFilename(folder + "GameSave.ini");
}

// Passes on the store's result: 0 with the settings replaced, or -1 with the ones in memory
// unchanged.
int TablesManager::LoadGameSaveFile()
{
    return m_gameSave.Load(GameSaveFilePath());
}

// Values set through the settings store reach the file only by a save such as this one. On false
// the values are still in memory, so the call can be repeated.
bool TablesManager::SaveGameSaveFile()
{
    return m_gameSave.Save(GameSaveFilePath());
}
