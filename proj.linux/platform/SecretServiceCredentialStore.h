// Secrets in the desktop keyring through the Secret Service (libsecret), one item per name
// in the default collection.
#pragma once
#include <memory>
#include <string>

#include "common/CredentialStore.h"

class SecretServiceCredentialStore : public CredentialStore {
public:
    // nullptr unless a session bus is reachable and its default keyring is unlocked: a locked
    // keyring would ask for a password through a prompt that a headless session cannot show.
    static std::unique_ptr<SecretServiceCredentialStore> connect();

    bool save(const std::string& name, const std::string& secret) override;
    bool load(const std::string& name, std::string& secret) override;
    bool erase(const std::string& name) override;

private:
    SecretServiceCredentialStore() = default;
};
