// Secrets in the desktop keyring through the Secret Service (libsecret), one item per name and
// writable folder in the default collection: each profile's folder keeps its own items.
#pragma once
#include <memory>
#include <string>

#include "common/CredentialStore.h"

class SecretServiceCredentialStore : public CredentialStore {
public:
    // nullptr unless a session bus is reachable and its default keyring is unlocked: a locked
    // keyring would ask for a password through a prompt that a headless session cannot show.
    static std::unique_ptr<SecretServiceCredentialStore> connect(const std::string& folder);

    bool save(const std::string& name, const std::string& secret) override;
    bool load(const std::string& name, std::string& secret) override;
    bool erase(const std::string& name) override;

private:
    explicit SecretServiceCredentialStore(std::string folder) : _folder(std::move(folder)) {}

    std::string _folder;
};
