#include "UpdateBundle.h"

#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "common/Md5.h"

namespace {
bool readFile(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return !in.bad();
}

// The client refuses keys with spaces, control bytes or "." segments; such files are not served.
bool servableName(const std::string& name)
{
    if (name.empty() || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c <= 0x20 || c == 0x7f || c == '|' || c == '\\') return false;
    return true;
}

void makeFolders(const std::string& path)
{
    for (size_t pos = 1; pos != std::string::npos;) {
        pos = path.find('/', pos + 1);
        ::mkdir(path.substr(0, pos).c_str(), 0700);
    }
}
} // namespace

bool UpdateBundle::collect(const std::string& root, const std::string& relative, std::string* error)
{
    DIR* dir = ::opendir((root + relative).c_str());
    if (!dir) {
        *error = "cannot read the folder " + root + relative;
        return false;
    }
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!servableName(name)) continue;
        const std::string key = relative + "/" + name;
        struct stat st;
        if (::lstat((root + key).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            ok = collect(root, key, error);
        } else if (S_ISREG(st.st_mode)) {
            if (!readFile(root + key, &_files[key])) {
                *error = "cannot read " + root + key;
                ok = false;
            }
        }
        if (!ok) break;
    }
    ::closedir(dir);
    return ok;
}

bool UpdateBundle::build(const std::string& bundleDataFolder, const std::string& servedFolder, std::string* error)
{
    _files.clear();
    for (const char* folder : kServedFolders)
        if (!collect(bundleDataFolder, std::string("/") + folder, error)) return false;
    _files.erase(kTimeListKey);
    _files.erase(kMd5ListKey);

    // The time list changes exactly when a served file does, which is when clients must update.
    std::string md5List;
    for (const auto& f : _files) md5List += Md5::hex(f.second.data(), f.second.size()) + "|" + f.first + "\n";
    _files[kTimeListKey] = Md5::hex(md5List.data(), md5List.size()) + "\n";
    const std::string& time = _files[kTimeListKey];
    // Listed so the client installs its time list last, after every file it announces.
    md5List += Md5::hex(time.data(), time.size()) + "|" + kTimeListKey + "\n";
    _files[kMd5ListKey] = md5List;

    for (const auto& f : _files) {
        const std::string path = servedFolder + f.first;
        makeFolders(path.substr(0, path.rfind('/')));
        // A copy rebuilt at every start: a crash mid-write costs nothing, so no sync per file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << f.second;
        if (!out.flush()) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

const std::string* UpdateBundle::file(const std::string& key) const
{
    auto it = _files.find(key);
    return it == _files.end() ? nullptr : &it->second;
}
