// Chooses the desktop's secure storage for the credential store at start-up.
#pragma once
#include <memory>
#include <string>

#include "common/CredentialStore.h"

class PlatformCredentialStore {
public:
    // writableFolder: the player's writable folder (a profile's own, when the run names one);
    // the secrets follow it, so two profiles on one machine keep two passwords.
    // The desktop keyring (its items tagged with the folder) when a session bus and an unlocked
    // keyring are present; otherwise a private file in the writable folder, with a one-line
    // warning. nullptr when the folder is not an absolute path (secrets then last as long as the
    // process).
    static std::unique_ptr<CredentialStore> create(const std::string& writableFolder);
};
