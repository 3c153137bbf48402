/*
 * Stores each secret as a keyring item found by two attributes, its name and a folder. connect
 * decides once whether the keyring can be used; save, load and erase then make blocking libsecret
 * calls that find the service for themselves. Their failures are logged, while connect fails
 * quietly by returning null, so its caller can choose another store.
 */
#include "platform/SecretServiceCredentialStore.h"

#include <cstdlib>
#include <libsecret/secret.h>

#include "cocos2d.h"

namespace {
const SecretSchema* schema()
{
    // Static, as libsecret is handed a pointer to it. The entry with a null name ends the
    // attribute list.
    static const SecretSchema s = {
        "org.qandorix.Credential",
        SECRET_SCHEMA_NONE,
        {
            {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &s;
}

// Logs the failure (the message names the D-Bus error, never the secret) and frees it.
void report(const char* what, GError* error)
{
    cocos2d::log("keyring %s failed: %s", what, error ? error->message : "unknown error");
    if (error) g_error_free(error);
}
} // namespace

std::unique_ptr<SecretServiceCredentialStore> SecretServiceCredentialStore::connect(const std::string& folder)
{
    // Without an address GDBus would try to autolaunch a bus of its own.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return nullptr;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        if (error) g_error_free(error);
        return nullptr;
    }
    // May give null with no error set, when there is no default keyring; the test below covers
    // both cases.
    SecretCollection* collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    // Must be read before the collection is released. A locked keyring counts as unusable.
    bool usable = collection && !secret_collection_get_locked(collection);
    if (collection) g_object_unref(collection);
    if (error) g_error_free(error);
    g_object_unref(service);
    if (!usable) return nullptr;
    return std::unique_ptr<SecretServiceCredentialStore>(new SecretServiceCredentialStore(folder));
}

bool SecretServiceCredentialStore::save(const std::string& name, const std::string& secret)
{
    GError* error = nullptr;
    std::string label = "Qandorix " + name;
    // An item with the same name and folder is replaced. The null at the end closes the attribute
    // list.
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             secret.c_str(), nullptr, &error, "name", name.c_str(),
                                             "folder", _folder.c_str(), nullptr);
    if (!ok) {
        report("store", error);
        return false;
    }
    return true;
}

bool SecretServiceCredentialStore::load(const std::string& name, std::string& secret)
{
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "name", name.c_str(), "folder",
                                               _folder.c_str(), nullptr);
    if (error) {
        report("lookup", error);
        return false;
    }
    // Null without an error means no such item: an ordinary miss, not logged, with secret left as
    // it was.
    if (!found) return false;
    secret = found;
    secret_password_free(found); // wipes the copy libsecret made
    return true;
}

bool SecretServiceCredentialStore::erase(const std::string& name)
{
    GError* error = nullptr;
    // The call also returns false when nothing matched, so only the error tells a failure; erasing
    // an absent name succeeds.
    secret_password_clear_sync(schema(), nullptr, &error, "name", name.c_str(), "folder", _folder.c_str(),
                               nullptr);
    if (error) {
        report("clear", error);
        return false;
    }
    return true;
}
