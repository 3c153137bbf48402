/*
 * Keeps the installed back end in a function-local static, built on first use and replaced by each
 * install.
 */
#include "common/CredentialStore.h"

namespace {
std::unique_ptr<CredentialStore>& slot()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}
} // namespace

CredentialStore* CredentialStore::installed()
{
    return slot().get();
}

void CredentialStore::install(std::unique_ptr<CredentialStore> store)
{
    slot() = std::move(store);
}
