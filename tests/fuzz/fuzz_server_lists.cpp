// Hostile download.csv and package.csv (both downloaded): the update-server list, the update
// address and account server it yields, and the two package values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "cocos2d.h"
#include "account/UpdateServerChoice.h"
#include "net/NetGlobals.h"
#include "tables/ServerListGlobals.h"
#include "tables/TablesManager.h"

namespace {
const std::string& folder()
{
    quietFuzzLog();
    return fuzzScratchFolder();
}

void write(const std::string& name, const uint8_t* data, size_t size)
{
    std::ofstream f(folder() + name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool terminated(const char* buffer, size_t size) { return std::memchr(buffer, 0, size) != nullptr; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    write("download.csv", data, size);
    write("package.csv", data, size);
    auto* fu = cocos2d::FileUtils::getInstance();
    fu->purgeCachedEntries();
    // The tables are found through the search paths: the scratch folder goes first, so the
    // input is what they read, not the bundle's copies.
    static const bool searched = (fu->addSearchPath(folder(), true), true);
    (void)searched;
    for (const char* name : {"download.csv", "package.csv"})
        if (fu->fullPathForFilename(name) != folder() + name) std::abort();
    TablesManager* tm = TablesManager::getInstance();
    tm->Init();
    for (int i = 0; i < tm->GetServerDataInfoCount(); ++i) {
        chosenUpdateServerId = tm->GetServerDataInfoByIndex(i)->id;
        std::string url = useChosenUpdateServer();
        if (url.size() > static_cast<size_t>(kUpdateUrlLength)) std::abort();
        if (!terminated(accountServerHost, sizeof accountServerHost)) std::abort();
    }
    tm->LoadPackageFile();
    if (!terminated(packageValue1, sizeof packageValue1) || !terminated(packageValue2, sizeof packageValue2))
        std::abort();
    return 0;
}
