/*
 * Claims a place number by locking the lowest free numbered file in a folder that belongs to this
 * user. The constructor makes and checks the folder, then tries the files in order; the open
 * descriptor is the claim, and the destructor gives it up. Any early return leaves the place at
 * -1.
 */
#include "platform/WindowSlot.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cocos2d.h"

namespace {
// A display name as part of a file name: ":1.0" -> "_1.0"; nothing that leaves the folder.
std::string fileWord(const std::string& display)
{
    std::string word;
    for (char c : display) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-';
        word += plain ? c : '_';
    }
    // A display with no name still gets lock files, under a word of its own.
    if (word.empty() || word.find_first_not_of('.') == std::string::npos) word = "default";
    return word.substr(0, 64);
}
} // namespace

std::string WindowSlot::defaultFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value falls through to the folder in /tmp, which carries the
    // user id so that users do not meet there.
    if (runtime && *runtime == '/') return std::string(runtime) + "/qandorix/";
    return "/tmp/qandorix-" + std::to_string(::getuid()) + "/";
}

WindowSlot::WindowSlot(const std::string& folder, const std::string& display)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        cocos2d::log("window: no place number (%s: %s)", folder.c_str(), std::strerror(errno));
        return;
    }
    // A shared folder such as /tmp: only a folder of our own, not one another user made.
    struct stat info;
    // lstat looks at the link itself, so a symbolic link is refused even when it leads to a folder
    // of this user.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        cocos2d::log("window: no place number (%s is not a folder of this user)", folder.c_str());
        return;
    }
    const std::string stem = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + "window-" +
        fileWord(display) + "-";
    for (int place = 0; place < kMaxPlaces; ++place) {
        const std::string path = stem + std::to_string(place) + ".lock";
        // Without O_CLOEXEC a program started by the game would inherit the descriptor and hold
        // the place after the game ends.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            cocos2d::log("window: no place number (%s: %s)", path.c_str(), std::strerror(errno));
            return;
        }
        // LOCK_NB fails at once when another game has the file: with 0 and 1 held, the third game
        // gets 2.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            _fd = fd;
            _place = place;
            return;
        }
        ::close(fd);
    }
    // All 16 are taken: place 15 is shared without a lock, and _fd stays -1.
    _place = kMaxPlaces - 1;
}

WindowSlot::~WindowSlot()
{
    if (_fd >= 0) ::close(_fd);
}
