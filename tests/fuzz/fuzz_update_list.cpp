// The downloaded md5 list: read it, check every key the way the update does, format it back and
// read the result again. Streams stay in memory so the run is quick.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzQuietLog.h"
#include "account/MdValueDict.h"
#include "account/ResourceUpdater.h"
#include "base/Log.h"
#include "platform/FileUtils.h"

namespace {

struct Workspace {
    std::string root;
    ResourceUpdater updater;
    Workspace()
    {
        quietFuzzLog();
        char tmpl[] = "/tmp/qzfuzzlistXXXXXX";
        root = std::string(mkdtemp(tmpl)) + "/";
        cocos2d::FileUtils::getInstance()->setWritablePath(root);
        updater.createWritableTree();
    }
    ~Workspace() { std::system(("rm -rf '" + root + "'").c_str()); }

    // An accepted key names a file to be, inside the data folder, that is none of the update's
    // own files and no folder.
    void checkAccepted(const std::string& key) const
    {
        static const std::string data = resolved(root + "data");
        const std::string full = root + "data" + key;
        const size_t slash = full.rfind('/');
        const std::string folder = resolved(full.substr(0, slash));
        const std::string name = full.substr(slash + 1);
        if (data.empty() || (folder != data && folder.compare(0, data.size() + 1, data + "/") != 0)) std::abort();
        if (name.empty() || name == "." || name == "..") std::abort();
        if (folder == data && (name == "md5.csv" || name == "md5.txt" || name == "time.txt")) std::abort();
        struct stat st;
        if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) std::abort();
    }

    static std::string resolved(const std::string& path)
    {
        char buffer[PATH_MAX];
        return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
    }
};

int loadFromMemory(const void* data, size_t size, std::map<std::string, std::string>* values,
                   std::vector<std::string>* keys)
{
    static char empty = 0;
    FILE* f = size ? fmemopen(const_cast<void*>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (!f) std::abort();
    int r = size ? MdValueDict().LoadMapStream(values, keys, f) : 0;
    std::fclose(f);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Workspace ws;
    std::map<std::string, std::string> values;
    std::vector<std::string> keys;
    if (loadFromMemory(data, size, &values, &keys) != 0) std::abort();
    for (const auto& key : keys) {
        if (key.empty() || values.count(key) == 0) std::abort();
        if (ws.updater.keyIsInstallable(key)) ws.checkAccepted(key);
    }
    const std::string text = ResourceUpdater::formatMd5List(values);
    std::map<std::string, std::string> again;
    std::vector<std::string> againKeys;
    if (loadFromMemory(text.data(), text.size(), &again, &againKeys) != 0) std::abort();
    // What the writer keeps reads back as it was: entries without NUL bytes, whose value does not
    // look like a comment and whose line fits the reader's line area.
    for (const auto& entry : values) {
        const std::string& k = entry.first;
        const std::string& v = entry.second;
        bool plain = k.find('\0') == std::string::npos && v.find('\0') == std::string::npos &&
                     (v.empty() || v[0] != ';') && v.size() + k.size() + 2 <= 1023;
        if (plain && (again.count(k) == 0 || again[k] != v)) std::abort();
    }
    return 0;
}
