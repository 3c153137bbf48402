// Chooses the desktop's secure storage for the credential store at start-up.
#pragma once
#include <memory>
#include <string>

#include "common/CredentialStore.h"

class PlatformCredentialStore {
public:
    // The desktop keyring when a session bus and an unlocked keyring are present; otherwise a
    // private file in the user's data folder, with a one-line warning. nullptr only when the
    // user has no home folder either (secrets then last as long as the process).
    static std::unique_ptr<CredentialStore> create();

    // $XDG_DATA_HOME/qandorix/, else $HOME/.local/share/qandorix/; empty when neither is set.
    static std::string privateDataFolder();
};
