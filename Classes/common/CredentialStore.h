// Where the client keeps secrets (the account password): the platform's secure storage.
// The game sees only this interface; the desktop application installs a back end at start-up.
#pragma once
#include <memory>
#include <string>

class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // Keeps the secret under the name, replacing an earlier one. False when the storage refused
    // it (the back end logs why, never the secret).
    virtual bool save(const std::string& name, const std::string& secret) = 0;
    // True with the secret when one is kept under the name; false when there is none or the
    // storage cannot be read (logged).
    virtual bool load(const std::string& name, std::string& secret) = 0;
    // Forgets the secret; true when none is kept afterwards.
    virtual bool erase(const std::string& name) = 0;

    // The store the game uses; nullptr until the application installs one (secrets then live
    // only as long as the process).
    static CredentialStore* installed();
    static void install(std::unique_ptr<CredentialStore> store);
};
