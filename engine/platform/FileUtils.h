// File access as the engine offers it: a resource root with ordered search paths,
// a per-user writable folder, and whole-file reads.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Data.h"

namespace cocos2d {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The bundle folder that relative search paths are resolved against.
    // Default: $QZ_RESOURCE_ROOT, else a Resources/ folder beside or above the executable,
    // else the source tree's Resources/.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return _resourceRoot; }

    // Appends at the end unless front is set (the downloaded tree is put first by callers).
    void addSearchPath(const std::string& path, bool front = false);
    // The given paths in order, then the resource root (unless already listed).
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // First existing match in the search paths, then the name itself; an absolute name that
    // exists is returned as it is. Not found: the name unchanged.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    bool isDirectoryExist(const std::string& dirPath) const;
    // Creates every missing folder of the path (mode 0700: the player's data is private).
    bool createDirectory(const std::string& dirPath);

    // "" for a missing or unreadable file.
    std::string getStringFromFile(const std::string& filename) const;
    Data getDataFromFile(const std::string& filename) const;
    // Returns a malloc'ed copy (caller frees) or nullptr; size is set to 0 on failure.
    unsigned char* getFileData(const std::string& filename, const char* mode, ssize_t* size) const;
    bool writeStringToFile(const std::string& data, const std::string& fullPath);

    // Ends with "/". Default: $QZ_WRITABLE_PATH, else $XDG_DATA_HOME/qandorix/, else
    // ~/.local/share/qandorix/. Tests set it to a temporary folder.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    void purgeCachedEntries();

private:
    FileUtils();
    std::string _resourceRoot;
    std::vector<std::string> _searchPaths;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

} // namespace cocos2d
