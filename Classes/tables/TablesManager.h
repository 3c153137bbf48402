// Every data table of the game in memory, with lookups by id, by index and by count for the
// screens and the battle. Main thread only. A pointer from a lookup stays valid until the
// next successful load of the same table.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "common/Singleton.h"
#include "tables/IdTable.h"
#include "tables/ServerListGlobals.h"
#include "tables/SettingsStore.h"
#include "tables/TableRecords.h"

class TablesManager : public Singleton<TablesManager> {
public:
    TablesManager();
    ~TablesManager();

    // Start-up: only the update-server list is read here (download.csv).
    int Init();
    // Loads every table in the fixed order, then the settings store, the define switches,
    // the language texts and package.csv. A table whose file cannot be read keeps its rows
    // and its loader's failure line is logged. Runs again after each resource update.
    int LoadAll();

    // One step of LoadAll: the loader and the line logged when it returns -1.
    struct LoadStep {
        int (TablesManager::*load)();
        const char* failMessage;
    };
    // The table loaders in load order; a new table is one more entry here.
    static const std::vector<LoadStep>& LoadSteps();

    // Table loaders: 0 when the table was read and replaced, -1 when its file cannot be
    // read (the table keeps its rows).
    int LoadPyItemFile();
    int LoadHeroFile();
    int LoadSceneSizeFile();
    int LoadSceneFile();
    int LoadMapDataFile();
    int LoadWeaponDataTables();
    int LoadEffectDataTables();
    int LoadOverlayEffectDataTables();
    int LoadSoundsDataTables();
    int LoadSkillDataTables();
    int LoadPVEDataTables();
    int LoadPVELiLianDataTables();
    int LoadPVPDataTables();
    int LoadShopDataTables();
    int LoadItemDataTables();
    int LoadGameResourceTable();
    int LoadCreateMapResourceTable();
    int LoadUnionIconTable();
    int LoadWeaponPostionTable();
    int LoadPlayGameCacheFile();
    int LoadDefenseWeaponTable();
    int LoadAwardDataTables();
    int LoadSignInDataTables();
    int LoadLoginDataTables();
    int LoadOnlineDataTables();
    int LoadTejiaDataTables();
    int LoadExchangeDataTables();
    int LoadHelperDataTables();
    int LoadDayTaskDataTables();
    int LoadTaskDataTables();
    int LoadGameKeyValueTables();
    int LoadPPVEDataTables();
    int LoadBuildDataInfoTables();
    int LoadUnionPveDataTables();
    int LoadPveLevelInfoTables();
    int LoadBossBattleDataTables();
    int LoadBossTimeDataTables();
    int LoadGuideDataDataTables();
    int LoadHeroAttrDataTables();
    int LoadGameItemDataTables();
    int LoadUnionPVPDataTables();
    int LoadGameLoadingDescTables();
    int LoadGameTalkTables();
    int LoadGameLevelTables();
    int LoadPromptInfoTables();
    int LoadExprienceDataInfoTables();
    int LoadBillBoardGiftDataInfo();
    int LoadHpDataInfo();
    int LoadTalkDataInfo();
    int LoadUpgradeDataInfo();
    int LoadVipRightsDataInfo();
    int LoadChatQuickWordsInfo();
    int LoadKeyWordsInfo();
    int LoadLanguageFile();

    // Copies the define.csv switches into the settings of GameSwitches.h.
    void ApplyDefineSettings();

    // Lookups by id (null when absent), by index in ascending id order (null outside
    // 0 .. count - 1) and by count.
    _heroInfo* GetHeroInfo(int id) { return m_hero.find(id); }
    _heroInfo* GetHeroInfoByIndex(int index) { return m_hero.at(index); }
    _hero_attr_info* GetHeroAttrInfo(int id) { return m_heroAttr.find(id); }
    _weapon_data_Info* GetWeaponDataInfo(int id) { return m_weapon.find(id); }
    _weapon_postion_Info* GetWeaponPostionInfo(int id) { return m_weaponPosition.find(id); }
    _pyItemInfo* GetPyItemInfo(int id) { return m_pyItem.find(id); }
    _pyItemInfo* GetPyItemInfoByIndex(int index) { return m_pyItem.at(index); }
    _item_data_Info* GetItemDataInfo(int id) { return m_item.find(id); }
    _game_item_info* GetGameItemInfo(int id) { return m_gameItem.find(id); }
    _skill_data_Info* GetSkillDataInfo(int id) { return m_skill.find(id); }
    _effect_data_Info* GetEffectDataInfo(int id) { return m_effect.find(id); }
    _overlay_effect_data_Info* GetOverlayEffectDataInfo(int id) { return m_overlayEffect.find(id); }
    _sound_data_Info* GetSoundDataInfo(int id) { return m_sound.find(id); }
    _sound_data_Info* GetSoundDataInfoByIndex(int index) { return m_sound.at(index); }
    _SceneInfo* GetSceneInfo(int id) { return m_scene.find(id); }
    _SceneInfo* GetSceneInfoByIndex(int index) { return m_scene.at(index); }
    _SceneSizeInfo* GetSceneSizeInfo(int id) { return m_sceneSize.find(id); }
    _SceneSizeInfo* GetSceneSizeInfoByIndex(int index) { return m_sceneSize.at(index); }
    _mapDataInfo* GetMapDataInfo(int id) { return m_map.find(id); }
    _Game_Resource_Data* GetGameResourceDataByIndex(int index) { return m_gameResource.at(index); }
    _guide_info* GetGuideInfo(int id) { return m_guide.find(id); }
    _loading_game_description* GetLoadingGameDescription(int id) { return m_loadingDesc.find(id); }
    _loading_game_description* GetLoadingGameDescriptionByIndex(int index) { return m_loadingDesc.at(index); }
    int GetLoadingGameDescriptionCount() const { return m_loadingDesc.count(); }
    // The tip n rows after the first, going round the table; null when it has no rows.
    _loading_game_description* GetLoadingGameDescriptionWrapped(int n);
    _game_talk* GetGameTalk(int id) { return m_gameTalk.find(id); }
    _game_talk* GetGameTalkByIndex(int index) { return m_gameTalk.at(index); }
    _game_level* GetGameLevel(int level) { return m_gameLevel.find(level); }
    _prompt_info* GetPromptInfo(int id) { return m_prompt.find(id); }
    _talk_info* GetTalkInfo(int id) { return m_talk.find(id); }
    _chat_quick_words* GetChatQuickWords(int id) { return m_chatQuickWords.find(id); }
    _chat_quick_words* GetChatQuickWordsByIndex(int index) { return m_chatQuickWords.at(index); }
    // 1 when the text contains any listed word as a byte sequence, else 0.
    int HasChatKeyWord(const std::string& text) const;
    _pve_data_Info* GetPveDataInfo(int id) { return m_pve.find(id); }
    _pve_data_Info* GetPveDataInfoByIndex(int index) { return m_pve.at(index); }
    _pve_lilian_data_Info* GetPveLilianDataInfoByIndex(int index) { return m_pveLilian.at(index); }
    int GetPveLilianDataInfoCount() const { return m_pveLilian.count(); }
    // The training level of a round (counter modulo the row count); null when the table has
    // no rows, so an empty table never divides by zero.
    _pve_lilian_data_Info* GetPveLilianDataInfoForCounter(int trainingLevelCounter);
    _pvp_data_Info* GetPvpDataInfo(int id) { return m_pvp.find(id); }
    _pvp_data_Info* GetPvpDataInfoByIndex(int index) { return m_pvp.at(index); }
    _pvp_data_Info* GetUnionPvpDataInfo(int id) { return m_unionPvp.find(id); }
    _ppve_data_Info* GetPpveDataInfo(int id) { return m_ppve.find(id); }
    _ppve_data_Info* GetPpveDataInfoByIndex(int index) { return m_ppve.at(index); }
    _union_pve_data_info* GetUnionPveDataInfo(int id) { return m_unionPve.find(id); }
    _union_pve_data_info* GetUnionPveDataInfoByIndex(int index) { return m_unionPve.at(index); }
    _boss_battle_info* GetBossBattleInfo(int id) { return m_bossBattle.find(id); }
    _shop_data_Info* GetShopDataInfo(int id) { return m_shop.find(id); }
    _shop_data_Info* GetShopDataInfoByIndex(int index) { return m_shop.at(index); }
    _award_data_info* GetAwardDataInfo(int id) { return m_award.find(id); }
    _signIn_award_info* GetSignInAwardInfoByIndex(int index) { return m_signInAward.at(index); }
    _login_award_info* GetLoginAwardInfo(int id) { return m_loginAward.find(id); }
    _online_award_info* GetOnlineAwardInfoByIndex(int index) { return m_onlineAward.at(index); }
    _tejia_product_info* GetTejiaProductInfoByIndex(int index) { return m_tejia.at(index); }
    _exchange_data_info* GetExchangeDataInfo(int id) { return m_exchange.find(id); }
    _exchange_data_info* GetExchangeDataInfoByIndex(int index) { return m_exchange.at(index); }
    _helper_data_info* GetHelperDataInfo(int id) { return m_helper.find(id); }
    _helper_data_info* GetHelperDataInfoByIndex(int index) { return m_helper.at(index); }
    _daytask_data_info* GetDayTaskDataInfo(int id) { return m_dayTask.find(id); }
    _daytask_data_info* GetDayTaskDataInfoByIndex(int index) { return m_dayTask.at(index); }
    _task_data_info* GetTaskDataInfo(int id) { return m_task.find(id); }
    _task_data_info* GetTaskDataInfoByIndex(int index) { return m_task.at(index); }
    _build_data_info* GetBuildDataInfo(int id) { return m_build.find(id); }
    _experience_data_info* GetExperienceDataInfo(int id) { return m_experience.find(id); }
    _hp_data_info* GetHpDataInfo(int id) { return m_hp.find(id); }
    _vip_right_data_Info* GetVipRightDataInfo(int id) { return m_vipRight.find(id); }

    // define.csv value / language.csv text of a key; empty when the key is absent.
    std::string GetDefineValue(const std::string& key) const;
    std::string GetLanguageText(const std::string& key) const;

    // Update-server list (download.csv): read once, by Init. Rows whose account-server host
    // or update address would not fit their buffers are refused with a log line.
    int LoadServerDataFile();
    _Server_Data_Info* GetServerDataInfo(int id) { return m_serverData.find(id); }
    _Server_Data_Info* GetServerDataInfoByIndex(int index) { return m_serverData.at(index); }
    int GetServerDataInfoCount() const { return m_serverData.count(); }
    // The only row, or the row chosenUpdateServerId names; null when no row applies.
    _Server_Data_Info* GetChosenUpdateServer();
    // The chosen row's update address, empty when no row applies. The caller that starts the
    // update points the network at the row's account server itself (tables know no network).
    std::string GetUpdateUrl();

    // Game-server list (server.csv); rows whose host would not fit are refused.
    int LoadServerListFile();
    _serverInfo* GetServerInfo(int id) { return m_serverList.find(id); }
    _serverInfo* GetServerInfoByIndex(int index) { return m_serverList.at(index); }

    // package.csv: "first,second" into packageValue1 and packageValue2. An empty or missing
    // value, or one too long for its buffer (logged), leaves the buffer as it was.
    int LoadPackageFile();

    // The settings store: GameSave.ini under the writable folder, with the password kept in
    // secure storage (see SettingsStore). Load: 0, or -1 when the file cannot be read.
    int LoadGameSaveFile();
    std::string GetGameSaveValue(const std::string& key) { return m_gameSave.GetValue(key); }
    bool SetGameSaveValue(const std::string& key, const std::string& value) { return m_gameSave.SetValue(key, value); }
    // False (logged) when the file cannot be written.
    bool SaveGameSaveFile();
    static std::string GameSaveFilePath();

private:
    friend class TablesManagerTestAccess;

    IdTable<_pyItemInfo> m_pyItem;
    IdTable<_heroInfo> m_hero;
    IdTable<_SceneSizeInfo> m_sceneSize;
    IdTable<_SceneInfo> m_scene;
    IdTable<_mapDataInfo> m_map;
    IdTable<_weapon_data_Info> m_weapon;
    IdTable<_effect_data_Info> m_effect;
    IdTable<_overlay_effect_data_Info> m_overlayEffect;
    IdTable<_sound_data_Info> m_sound;
    IdTable<_skill_data_Info> m_skill;
    IdTable<_pve_data_Info> m_pve;
    IdTable<_pve_lilian_data_Info> m_pveLilian;
    IdTable<_pvp_data_Info> m_pvp;
    IdTable<_shop_data_Info> m_shop;
    IdTable<_item_data_Info> m_item;
    IdTable<_Game_Resource_Data> m_gameResource;
    IdTable<_CreateMap_Resource_Data> m_createMapResource;
    IdTable<_union_icon_info> m_unionIcon;
    IdTable<_weapon_postion_Info> m_weaponPosition;
    std::vector<_cache_file_info> m_cacheFiles;
    IdTable<_defense_weapon_info> m_defenseWeapon;
    IdTable<_award_data_info> m_award;
    IdTable<_signIn_award_info> m_signInAward;
    IdTable<_login_award_info> m_loginAward;
    IdTable<_online_award_info> m_onlineAward;
    IdTable<_tejia_product_info> m_tejia;
    IdTable<_exchange_data_info> m_exchange;
    IdTable<_helper_data_info> m_helper;
    IdTable<_daytask_data_info> m_dayTask;
    IdTable<_task_data_info> m_task;
    IdTable<_ppve_data_Info> m_ppve;
    IdTable<_build_data_info> m_build;
    IdTable<_union_pve_data_info> m_unionPve;
    IdTable<_pve_level_info> m_pveLevel;
    IdTable<_boss_battle_info> m_bossBattle;
    IdTable<_boss_time_info> m_bossTime;
    IdTable<_guide_info> m_guide;
    IdTable<_hero_attr_info> m_heroAttr;
    IdTable<_game_item_info> m_gameItem;
    IdTable<_pvp_data_Info> m_unionPvp;
    IdTable<_loading_game_description> m_loadingDesc;
    IdTable<_game_talk> m_gameTalk;
    IdTable<_game_level> m_gameLevel;
    IdTable<_prompt_info> m_prompt;
    IdTable<_experience_data_info> m_experience;
    IdTable<_billboard_gift_info> m_billboardGift;
    IdTable<_hp_data_info> m_hp;
    IdTable<_talk_info> m_talk;
    std::map<std::string, _upgrade_data_info> m_upgradeByText;
    std::vector<_upgrade_data_info> m_upgrade;
    IdTable<_vip_right_data_Info> m_vipRight;
    IdTable<_chat_quick_words> m_chatQuickWords;
    std::vector<_chat_key_words> m_chatKeyWords;

    std::map<std::string, std::string> m_defines;   // define.csv
    std::map<std::string, std::string> m_language;  // language.csv

    IdTable<_Server_Data_Info> m_serverData;        // download.csv
    IdTable<_serverInfo> m_serverList;              // server.csv
    char updateUrlBuffer[kUpdateUrlLength + 1] = {};
    SettingsStore m_gameSave;                       // GameSave.ini
};
