// Small helpers shared by the update tests: a temporary writable root, file access, a closed
// port and a hand-driven clock.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ScriptedHttpServer.h"
#include "TempFolder.h"
#include "account/ResourceUpdater.h"
#include "common/Md5.h"
#include "base/Log.h"
#include "net/ByteBuffer.h"
#include "platform/FileUtils.h"

namespace updatetest {

inline std::string md5Of(const std::string& bytes)
{
    return Md5::hex(bytes.data(), bytes.size());
}

inline std::string text(const ByteBuffer& buffer)
{
    return buffer.length() ? std::string(buffer.data(), static_cast<size_t>(buffer.length())) : std::string();
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Every regular file below root, as paths relative to it.
inline void listFiles(const std::string& root, const std::string& rel, std::vector<std::string>* out)
{
    DIR* dir = ::opendir((root + rel).c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        const std::string path = rel.empty() ? name : rel + "/" + name;
        if (::lstat((root + path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) listFiles(root, path, out);
        else out->push_back(path);
    }
    ::closedir(dir);
}

// A temporary folder made the engine's writable path for the test's lifetime; the search paths
// are restored afterwards because the update adds its folders to them.
struct WritableRoot {
    TempFolder folder;
    const std::string path = folder.path(); // ends with "/"
    std::vector<std::string> savedSearchPaths;
    WritableRoot()
    {
        auto* fu = cocos2d::FileUtils::getInstance();
        savedSearchPaths = fu->getSearchPaths();
        fu->setWritablePath(path);
    }
    ~WritableRoot() { cocos2d::FileUtils::getInstance()->setSearchPaths(savedSearchPaths); }
    std::string data(const std::string& rel) const { return path + "data/" + rel; }
};

// A loopback port that nothing listens on (its server has just closed).
inline uint16_t closedLoopbackPort()
{
    ScriptedHttpServer gone;
    return gone.port();
}

// Stands still unless a test moves it, so time limits never fire by accident on a slow machine.
struct ManualClock {
    int64_t now = 1000; // milliseconds
    Clock clock()
    {
        return Clock([this] { return now * 1000; });
    }
};

} // namespace updatetest
