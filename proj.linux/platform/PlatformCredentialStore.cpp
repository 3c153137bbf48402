#include "platform/PlatformCredentialStore.h"

#include <cstdlib>

#include "cocos2d.h"
#include "platform/FileCredentialStore.h"
#include "platform/SecretServiceCredentialStore.h"

std::string PlatformCredentialStore::privateDataFolder()
{
    // The base directory rules ignore a relative XDG_DATA_HOME.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/qandorix/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/qandorix/";
    return "";
}

std::unique_ptr<CredentialStore> PlatformCredentialStore::create()
{
    if (auto keyring = SecretServiceCredentialStore::connect()) return keyring;
    std::string folder = privateDataFolder();
    if (folder.empty()) {
        cocos2d::log("warning: no desktop keyring and no home folder; the password is not kept between runs");
        return nullptr;
    }
    auto file = std::make_unique<FileCredentialStore>(folder);
    cocos2d::log("warning: desktop keyring not available; the password is kept in %s (mode 0600)",
                 file->path().c_str());
    return file;
}
