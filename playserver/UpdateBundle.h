// What the update server serves: the bundle's tables and maps (the data an update changes; the
// art stays in the bundle, so a first start downloads a few dozen files, not a thousand), copied
// into the server's own folder at start, with the md5 list ("md5|key" lines) and the time list that the
// client's resource updater fetches first. Keys are paths below the data folder ("/csv/x.csv").
#pragma once
#include <map>
#include <string>

class UpdateBundle {
public:
    static constexpr const char* kTimeListKey = "/time.csv";
    static constexpr const char* kMd5ListKey = "/md5.csv";
    static constexpr const char* kServedFolders[] = {"csv", "map"};

    // Writes a copy of the served folders of bundleDataFolder plus both lists into servedFolder, and keeps every
    // served file in memory (only those are served). False with *error set when a file cannot be read or written.
    bool build(const std::string& bundleDataFolder, const std::string& servedFolder, std::string* error);

    // nullptr for a key that names no served file.
    const std::string* file(const std::string& key) const;
    size_t fileCount() const { return _files.size(); }

private:
    bool collect(const std::string& root, const std::string& relative, std::string* error);

    std::map<std::string, std::string> _files;
};
