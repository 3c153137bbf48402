// What the client remembers between runs: the account name and the last game server in the
// settings file, and the password in the platform's secure storage (CredentialStore), never in
// the file. The file is one line per key in key order: running number, key, value, each
// followed by ",". It has no quoting, so keys and values holding a separator are refused.
// Main thread only.
#pragma once
#include <map>
#include <string>

class SettingsStore {
public:
    // The one key whose value goes to secure storage instead of the file.
    static const char* const kPasswordKey;

    // Reads the file: 0 with the map replaced, or -1 when it cannot be read (map unchanged).
    // A password line left by an earlier version moves into secure storage and the file is
    // rewritten at once without it.
    int Load(const std::string& path);

    // The key's value, empty when absent; for the password key, the stored password.
    std::string GetValue(const std::string& key);
    // Sets the value in memory (the file changes on the next Save). An empty key is ignored;
    // a key or value with ",", a line break or NUL is refused and logged by key only. For the
    // password key the value goes to secure storage; if that refuses it, it is kept for this
    // run only. False when nothing was set.
    bool SetValue(const std::string& key, const std::string& value);
    // Rewrites the whole file through a temporary file and a rename, so a crash mid-save
    // leaves the old file. False (logged) when it cannot be written; the map keeps the values.
    bool Save(const std::string& path) const;

    const std::map<std::string, std::string>& values() const { return _values; }

private:
    bool storePassword(const std::string& password);

    std::map<std::string, std::string> _values;
    // The password as last set or read, so a refused secure-storage write still lets this
    // run log in.
    std::string _password;
    bool _passwordKnown = false;
};
