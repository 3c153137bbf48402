// Hostile bytes into the table reader (file and in-memory forms) and into every table loader:
// the first byte picks the table whose file receives the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "cocos2d.h"
#include "common/ResourcePath.h"
#include "tables/CStaticDataLoader.h"
#include "tables/TablesManager.h"

namespace {

// The table files in the order of TablesManager::LoadSteps().
const char* const kFiles[] = {
    "server.csv", "obstacle.csv", "hero.csv", "scene_size.csv", "scene.csv", "map.csv", "weapon.csv", "effect.csv",
    "effect_time.csv", "sounds.csv", "skill.csv", "pve.csv", "pve_lilian.csv", "pvp.csv", "product.csv",
    "item.csv", "game_resource.csv", "createmap_resource.csv", "union_logo.csv", "weapon_weizhi.csv",
    "cache.csv", "defense_weapon.csv", "reward.csv", "qiandao_reward.csv", "denglu_reward.csv",
    "huoyuedu_reward.csv", "tejia.csv", "exchange.csv", "help.csv", "task_daily.csv", "task.csv",
    "define.csv", "ppve.csv", "build.csv", "union_pve.csv", "pve_level.csv", "boss_battle.csv",
    "boss_time.csv", "bootstrap.csv", "hero_attr.csv", "item_tanchu.csv", "union_pvp.csv", "jiazai.csv",
    "talk.csv", "level.csv", "prompt.csv", "pvp_exp.csv", "billboard_gift.csv", "hp.csv", "dialog.csv",
    "upgrade.csv", "vip_quanxian.csv", "kuaijieyu.csv", "minganci.csv",
};
// Taken from the array, so the range of the first byte follows when a name is added.
const size_t kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);

// Runs once per process and returns the folder with a trailing slash, because callers append file
// names directly.
std::string setUp()
{
    // Every input writes a file: a memory-backed folder keeps the run quick.
    char shm[] = "/dev/shm/qzfuzztablesXXXXXX";
    // mkdtemp overwrites the X characters in place, so the templates are writable arrays, one for
    // each attempt.
    char tmp[] = "/tmp/qzfuzztablesXXXXXX";
    const char* made = mkdtemp(shm);
    std::string dir = made ? made : mkdtemp(tmp);
    dir += "/";
    cocos2d::FileUtils::getInstance()->createDirectory(dir + "data/csv");
    writableRoot = dir;
    quietFuzzLog();
    // One index serves both kFiles and LoadSteps(), so differing lengths stop the run at the
    // start.
    if (TablesManager::LoadSteps().size() != kFileCount) std::abort();
    // atexit takes a plain function pointer, so the lambda captures nothing and reads the folder
    // from the global writableRoot.
    std::atexit([] { std::system(("rm -rf '" + writableRoot + "'").c_str()); });
    return dir;
}

// Mode "wb" truncates, so a short input leaves no tail of a longer one before it.
void write(const std::string& path, const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string dir = setUp();
    // The first byte is the selector; without it, size - 1 below would wrap around.
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    StaticDataMap rows;
    CStaticDataLoader::LoadStaticDataFromString(rows, text);

    // One value beyond the tables selects the plain file reader. With 54 names the divisor is 55:
    // byte 54 gives the raw file, byte 55 wraps to server.csv.
    size_t pick = data[0] % (kFileCount + 1);
    if (pick == kFileCount) {
        write(dir + "raw.csv", data + 1, size - 1);
        CStaticDataLoader::LoadStaticData(rows, dir + "raw.csv");
        return 0;
    }
    write(dir + "data/csv/" + kFiles[pick], data + 1, size - 1);
    // The manager is shared by all inputs, so the calls after the load can also meet tables filled
    // by earlier ones.
    TablesManager* tm = TablesManager::getInstance();
    (tm->*TablesManager::LoadSteps()[pick].load)();
    tm->ApplyDefineSettings();
    tm->HasChatKeyWord(text);
    tm->GetPveLilianDataInfoForCounter(static_cast<int>(size));
    tm->GetLoadingGameDescriptionWrapped(static_cast<int>(size));
    // The lookup is the whole point of the loop, which ends at the first index that yields null.
    for (int i = 0; tm->GetHeroInfoByIndex(i); ++i) {
    }
    return 0;
}
