/*
 * Picks where secrets are kept: the desktop keyring if connecting to it succeeds, otherwise a file
 * in the same writable folder. An empty or relative folder gets neither, as that check comes
 * before both.
 */
#include "platform/PlatformCredentialStore.h"

#include "cocos2d.h"
#include "platform/FileCredentialStore.h"
#include "platform/SecretServiceCredentialStore.h"

std::unique_ptr<CredentialStore> PlatformCredentialStore::create(const std::string& writableFolder)
{
    if (writableFolder.empty() || writableFolder[0] != '/') {
        cocos2d::log("warning: the writable folder is no absolute path; the password is not kept between runs");
        return nullptr;
    }
    if (auto keyring = SecretServiceCredentialStore::connect(writableFolder)) return keyring;
    auto file = std::make_unique<FileCredentialStore>(writableFolder);
    cocos2d::log("warning: desktop keyring not available; the password is kept in %s (mode 0600)",
                 file->path().c_str());
    return file;
}
