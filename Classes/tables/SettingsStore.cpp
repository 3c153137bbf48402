/*
 * Keeps settings in a key-ordered map that Load() fills from the file and Save() writes back,
 * while the password takes a separate path to secure storage. GetValue() and SetValue() test for
 * the password key first, so it does not enter the map and Save() cannot write it out. Load()
 * builds a new map aside and swaps it in at the end. SetValue() changes memory only for ordinary
 * keys, so a Save() must follow for the change to outlast the run.
 */
#include "tables/SettingsStore.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "common/AtomicFileWriter.h"
#include "common/StringHelpers.h"
#include "common/CredentialStore.h"
#include "tables/CStaticDataLoader.h"

const char* const SettingsStore::kPasswordKey = "UserPass";

namespace {
// What the line format cannot carry: the field separator, line breaks and NUL.
bool fitsTheFile(const std::string& text)
{
    // The explicit length 4 keeps the NUL in the search set; built from the bare literal, the
    // string would end before it.
    return text.find_first_of(std::string(",\r\n\0", 4)) == std::string::npos;
}

// Keys are short words; a refused key is shown without its control bytes.
std::string printableKey(const std::string& key)
{
    return printableText(key.substr(0, 64));
}

std::string folderOf(const std::string& path)
{
    // The slash stays in the result: "a/b.ini" gives "a/", and a bare "b.ini" gives an empty
    // folder.
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
} // namespace

int SettingsStore::Load(const std::string& path)
{
    // A fresh profile has no settings file yet: nothing to read, and nothing worth a log line.
    struct stat st;
    if (!path.empty() && ::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        cocos2d::logDebug("GameSave.ini: none yet at %s", path.c_str());
        return -1;
    }
    StaticDataMap rows;
    // A loader result of 0 counts as a failed read, and returning here leaves _values as it was.
    if (CStaticDataLoader::LoadStaticData(rows, path) == 0) return -1;

    // Rows apply in ascending running number, so of two rows with one key the later wins.
    std::map<std::string, std::string> values;
    bool passwordLine = false;
    for (const auto& row : rows) {
        const auto& fields = row.second;
        if (fields.empty()) continue;
        if (fields[0] == kPasswordKey) {
            // Set even when the password field is missing or empty, so the line still leaves the
            // file.
            passwordLine = true;
            if (fields.size() >= 2 && !fields[1].empty()) {
                if (fields[1].find('\0') != std::string::npos) {
                    cocos2d::log("GameSave.ini: the old password line is unusable and is dropped");
                } else {
                    storePassword(fields[1]);
                }
            }
            continue;
        }
        if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) continue;
        if (!fitsTheFile(fields[0]) || !fitsTheFile(fields[1])) {
            cocos2d::log("GameSave.ini: line for key \"%s\" skipped (it holds a separator)",
                         printableKey(fields[0]).c_str());
            continue;
        }
        // Overwrites on purpose: the later row replaces the earlier one in the map.
        values[fields[0]] = fields[1];
    }
    _values = std::move(values);

    if (passwordLine) {
        // The password must not stay in the clear a moment longer than needed.
        cocos2d::log("GameSave.ini: the password line is taken out of the file");
        // Must come after the swap above, because Save() writes _values; run earlier, it would
        // replace the file with the old map.
        Save(path);
    }
    return 0;
}

std::string SettingsStore::GetValue(const std::string& key)
{
    if (key == kPasswordKey) {
        // Secure storage is asked once, on first use. The flag is set even if there is no store or
        // the load fails, so later calls return the empty text without asking again until a
        // password is set.
        if (!_passwordKnown) {
            std::string stored;
            if (CredentialStore* store = CredentialStore::installed()) {
                if (store->load(kPasswordKey, stored)) _password = stored;
            }
            _passwordKnown = true;
        }
        return _password;
    }
    auto it = _values.find(key);
    return it == _values.end() ? std::string() : it->second;
}

bool SettingsStore::SetValue(const std::string& key, const std::string& value)
{
    if (key.empty()) return false;
    if (key == kPasswordKey) {
        // Secure storage takes any text but a NUL, which C string interfaces would cut.
        if (value.find('\0') != std::string::npos) {
            cocos2d::log("settings: value for key \"%s\" refused (it holds a NUL byte)", kPasswordKey);
            return false;
        }
        storePassword(value);
        return true;
    }
    if (!fitsTheFile(key)) {
        cocos2d::log("settings: key \"%s\" refused (it holds a separator)", printableKey(key).c_str());
        return false;
    }
    if (!fitsTheFile(value)) {
        cocos2d::log("settings: value for key \"%s\" refused (it holds a separator)", printableKey(key).c_str());
        return false;
    }
    _values[key] = value;
    return true;
}

bool SettingsStore::storePassword(const std::string& password)
{
    _password = password;
    _passwordKnown = true;
    CredentialStore* store = CredentialStore::installed();
    // An empty password erases the stored entry instead of saving an empty one. With no store
    // installed the expression is false at once.
    bool kept = store && (password.empty() ? store->erase(kPasswordKey) : store->save(kPasswordKey, password));
    if (!kept) cocos2d::log("settings: secure storage did not take the password; it is kept for this run only");
    return kept;
}

bool SettingsStore::Save(const std::string& path) const
{
    std::string text;
    int number = 1;
    for (const auto& entry : _values) {
        // Running numbers are given afresh from 1 in key order: ServerID=3 and ServerName=A become
        // "1,ServerID,3," and "2,ServerName,A,".
        text += std::to_string(number++) + "," + entry.first + "," + entry.second + ",\n";
    }
    std::string folder = folderOf(path);
    // This text is what gets logged if the folder step fails, since the writer is then not run and
    // cannot set its own.
    std::string error = "folder cannot be created";
    // A path without a folder part needs no directory. Mode 0600 lets only the file's owner read
    // or write it.
    if ((folder.empty() || cocos2d::FileUtils::getInstance()->createDirectory(folder)) &&
        AtomicFileWriter::write(path, text, 0600, &error)) {
        return true;
    }
    cocos2d::log("GameSave.ini cannot be written to %s (%s)", path.c_str(), error.c_str());
    return false;
}
