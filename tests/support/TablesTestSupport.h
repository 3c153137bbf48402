// Shared fixture pieces of the table tests: a temporary bundle and writable tree, and the
// log lines written while a test runs.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "tables/GameSwitches.h"
#include "tables/TablesManager.h"

// Reaches straight into the members of the TablesManager singleton. Each accessor asks for the
// instance anew, so a reference taken before destroyInstance must be fetched again afterwards.
class TablesManagerTestAccess {
public:
    static TablesManager& tm() { return *TablesManager::getInstance(); }
    static const std::vector<_cache_file_info>& cacheFiles() { return tm().m_cacheFiles; }
    static const std::map<std::string, _upgrade_data_info>& upgradeByText() { return tm().m_upgradeByText; }
    static const std::vector<_upgrade_data_info>& upgrade() { return tm().m_upgrade; }
    // The IdTable accessors return writable references into the live manager; the map and vector
    // ones are read-only.
    static IdTable<_Game_Resource_Data>& gameResource() { return tm().m_gameResource; }
    static IdTable<_CreateMap_Resource_Data>& createMapResource() { return tm().m_createMapResource; }
    static IdTable<_defense_weapon_info>& defenseWeapon() { return tm().m_defenseWeapon; }
    static IdTable<_boss_time_info>& bossTime() { return tm().m_bossTime; }
    static IdTable<_pve_level_info>& pveLevel() { return tm().m_pveLevel; }
    static IdTable<_union_icon_info>& unionIcon() { return tm().m_unionIcon; }
    static IdTable<_billboard_gift_info>& billboardGift() { return tm().m_billboardGift; }
    static const std::map<int, _overlay_effect_data_Info>& overlayEffects() { return tm().m_overlayEffect.rows(); }
    static const std::vector<_chat_key_words>& chatKeyWords() { return tm().m_chatKeyWords; }
    static const std::map<std::string, std::string>& defines() { return tm().m_defines; }
    static const std::map<std::string, std::string>& language() { return tm().m_language; }
};

// A bundle folder and a writable folder under /tmp, made current for FileUtils and the
// resolvers; everything is put back and removed afterwards.
class TempTables : public ::testing::Test {
protected:
    // Owns the directory on disk: resetting the pointer deletes the whole tree.
    std::unique_ptr<TempFolder> folder;
    // Ends with "/", as bundle and writable do, so names are appended without a separator.
    std::string root;
    std::string bundle;
    std::string writable;
    LogCapture log; // every log line of the test (or since the last clear)

    void SetUp() override
    {
        folder = std::make_unique<TempFolder>();
        root = folder->path();
        bundle = root + "bundle/";
        writable = root + "writable/";
        auto* fu = cocos2d::FileUtils::getInstance();
        fu->createDirectory(bundle + "data/csv");
        fu->createDirectory(writable);
        fu->setResourceRoot(bundle);
        fu->setWritablePath(writable);
        // A separate global from the FileUtils writable path; both have to name the same folder.
        writableRoot = writable;
        forgetDownloadedCopies(); // answers about another test's folder
        // Tables loaded by an earlier test would otherwise still be there; the next getInstance
        // starts a new manager.
        TablesManager::destroyInstance();
        resetGameSwitches();
    }
    void TearDown() override
    {
        TablesManager::destroyInstance();
        resetGameSwitches();
        writableRoot.clear();
        // SetUp does not assign this one, so a value set by a test has to be undone here.
        copyBundleFiles = 0;
        // Drops the resource root, the writable path and the cached lookups, all of which refer to
        // the folder deleted next.
        cocos2d::FileUtils::destroyInstance();
        folder.reset();
    }

    // The path must contain a slash, since the part before the last one is created as the folder;
    // ofstream does not create missing folders itself.
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        auto slash = path.rfind('/');
        cocos2d::FileUtils::getInstance()->createDirectory(path.substr(0, slash));
        // The temporary stream is closed at the end of this statement, so the bytes can be read
        // back as soon as the call returns. Binary mode keeps line endings as given.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void writeBundleCsv(const std::string& name, const std::string& bytes) { writeFile(bundle + "data/csv/" + name, bytes); }
    // SetUp makes data/csv only under the bundle; here the folder appears with the first file
    // written.
    void writeWritableCsv(const std::string& name, const std::string& bytes) { writeFile(writable + "data/csv/" + name, bytes); }
    void removeBundleCsv(const std::string& name)
    {
        std::remove((bundle + "data/csv/" + name).c_str());
        // FileUtils remembers the full paths it has found, so without this it could still answer
        // with the deleted file.
        cocos2d::FileUtils::getInstance()->purgeCachedEntries();
    }

    // SetUp leaves no instance, so the first call in a test can be what creates the manager.
    TablesManager& tm() { return *TablesManager::getInstance(); }
};
