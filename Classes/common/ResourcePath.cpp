/*
 * Turns a resource name into a path, trying the writable tree before the bundle. The resolve
 * functions differ only in their folder and in whether they may copy; all run through resolveIn,
 * which has joinResourceName check the name first. downloadedCopyPath makes the same check but
 * looks only in the writable tree and keeps its answers in a map. writableRoot must be set before
 * the first lookup, because both ways build their candidate path on it.
 */
#include "common/ResourcePath.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include <unordered_map>

#include "base/Log.h"
#include "common/AtomicFileWriter.h"
#include "common/StringHelpers.h"
#include "platform/FileUtils.h"

std::string writableRoot;
unsigned char copyBundleFiles = 0;

namespace {

// The stat comes before fopen so that a named pipe is turned away without fopen waiting on it, and
// so that a folder, which fopen may open for reading, does not count as a file.
bool opensAsFile(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

std::string resolveIn(const char* folder, const std::string& name, bool mayCopy)
{
    std::string relative;
    if (!joinResourceName(folder, name, relative)) return "";
    auto* fu = cocos2d::FileUtils::getInstance();
    std::string candidate = fu->fullPathForFilename(writableRoot + relative);
    if (opensAsFile(candidate)) return candidate;
    std::string bundle = fu->fullPathForFilename(relative);
    // Copying needs both the caller's permission and the global flag. The bundle path is returned
    // without a test, so the caller must still expect the open to fail.
    if (!mayCopy || !copyBundleFiles) return bundle;
    // The copy lands in the writable tree, whose folder may not exist yet; a copy that
    // could not be written must not hide the bundle's file from the caller.
    fu->createDirectory(candidate.substr(0, candidate.rfind('/')));
    copyBundleFile(candidate, bundle);
    // copyBundleFile returns nothing, so opening the copy is the only way to learn here whether it
    // was written.
    return opensAsFile(candidate) ? candidate : bundle;
}

} // namespace

// The folder is put in front as it stands, so it must bring its own closing "/". Only a whole
// component equal to ".." refuses the name: "a/../b" fails at its second part, while "a..b"
// passes. A refusal empties out, so no earlier value is left in it.
bool joinResourceName(const std::string& folder, const std::string& name, std::string& out)
{
    bool ok = !name.empty() && name[0] != '/' && name.find('\\') == std::string::npos &&
              name.find('\0') == std::string::npos;
    // The last component sets start to size + 1, which ends the loop. With "a/" one more round
    // runs at start == size and compares an empty part, which compare still allows.
    for (size_t start = 0; ok && start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) ok = false;
        start = end + 1;
    }
    if (!ok) {
        cocos2d::log("refused resource name \"%s\" under %s", printableText(name).c_str(), folder.c_str());
        out.clear();
        return false;
    }
    out = folder + name;
    return true;
}

std::string resolveCsvPath(const std::string& name) { return resolveIn("data/csv/", name, true); }
std::string resolveMapPath(const std::string& name) { return resolveIn("data/map/", name, true); }
std::string resolveIconPath(const std::string& name) { return resolveIn("data/res/icon/", name, false); }
std::string resolveMapScreenPath(const std::string& name) { return resolveIn("data/res/map_screen/", name, false); }
std::string resolveScenePath(const std::string& name) { return resolveIn("data/res/scene/", name, false); }
std::string resolveMapIconPath(const std::string& name) { return resolveIn("data/res/map_icon/", name, false); }
std::string resolveEffectPath(const std::string& name) { return resolveIn("data/res/effect/", name, false); }
std::string resolveGameEffectPath(const std::string& name) { return resolveIn("data/res/gameEffect/", name, false); }
std::string resolveBackgroundPath(const std::string& name) { return resolveIn("data/res/background/", name, false); }
std::string resolveHeroPath(const std::string& name) { return resolveIn("data/hero/", name, false); }
std::string resolveButtonImagePath(const std::string& name) { return resolveIn("data/res/button/", name, false); }

namespace {
// Keyed by the full candidate path, so another writable root never takes an old answer.
std::unordered_map<std::string, std::string>& downloadedCopies()
{
    static std::unordered_map<std::string, std::string> copies;
    return copies;
}
} // namespace

std::string downloadedCopyPath(const std::string& folder, const std::string& name)
{
    std::string relative;
    // A refused name returns before the map is reached, so it is checked and logged again on each
    // call.
    if (!joinResourceName(folder, name, relative)) return "";
    const std::string candidate = cocos2d::FileUtils::getInstance()->fullPathForFilename(writableRoot + relative);
    auto& copies = downloadedCopies();
    auto known = copies.find(candidate);
    if (known != copies.end()) return known->second;
    const std::string found = opensAsFile(candidate) ? candidate : std::string();
    copies.emplace(candidate, found);
    return found;
}

void forgetDownloadedCopies()
{
    downloadedCopies().clear();
}

void copyBundleFile(const std::string& destination, const std::string& source)
{
    ssize_t size = 0;
    unsigned char* bytes = cocos2d::FileUtils::getInstance()->getFileData(source, "r", &size);
    if (bytes && size >= 1) {
        // The writable copy shadows the bundle's from then on, so a copy cut short by a crash
        // or a full disk must never take its place.
        std::string error;
        if (!AtomicFileWriter::write(destination, std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(size)),
                                     0600, &error))
            cocos2d::log("copy of %s into the writable tree failed (%s)", source.c_str(), error.c_str());
    }
    // The buffer from getFileData belongs to the caller. free accepts null, so a failed read needs
    // no branch of its own.
    std::free(bytes);
}
