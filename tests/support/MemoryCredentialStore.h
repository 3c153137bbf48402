// Secure storage kept in memory for tests; can be told to refuse writes.
#pragma once
#include <map>
#include <string>

#include "common/CredentialStore.h"

// Keeps secrets in a public map that tests can fill or inspect directly; while refuse is set, save
// and erase return false and leave the map as it is, load still works, and erasing an unknown name
// succeeds.
class MemoryCredentialStore : public CredentialStore {
public:
    std::map<std::string, std::string> secrets;
    bool refuse = false;

    bool save(const std::string& name, const std::string& secret) override
    {
        if (refuse) return false;
        secrets[name] = secret;
        return true;
    }
    bool load(const std::string& name, std::string& secret) override
    {
        auto it = secrets.find(name);
        if (it == secrets.end()) return false;
        secret = it->second;
        return true;
    }
    bool erase(const std::string& name) override
    {
        if (refuse) return false;
        secrets.erase(name);
        return true;
    }
};
