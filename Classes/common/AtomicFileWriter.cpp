/*
 * Fills a uniquely named temporary file beside the target, then sets its mode, syncs, closes and
 * renames it, in that order. Once that file exists, a failed step removes it and reports the
 * step's name with the errno text through fail.
 */
#include "common/AtomicFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
bool fail(std::string* error, const char* step, int err)
{
    if (error) *error = std::string(step) + ": " + std::strerror(err);
    return false;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d".
std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
} // namespace

bool AtomicFileWriter::write(const std::string& path, const std::string& data, mode_t mode,
                             std::string* error)
{
    std::string pattern = path + kTempSuffix;
    std::vector<char> tmp(pattern.begin(), pattern.end());
    tmp.push_back('\0');
    // mkstemp creates the file 0600 and exclusively, so nobody can slip a link in its place.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return fail(error, "create", errno);
    auto abandon = [&](const char* step) {
        // Saved first, because close and unlink may overwrite errno.
        int err = errno;
        ::close(fd);
        ::unlink(tmp.data());
        return fail(error, step, err);
    };
    if (::fchmod(fd, mode) != 0) return abandon("chmod");
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted before any byte was written, so the same bytes are tried again; a short
            // write just moves on by n.
            if (errno == EINTR) continue;
            return abandon("write");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return abandon("sync");
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.data());
        return fail(error, "close", err);
    }
    if (::rename(tmp.data(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.data());
        return fail(error, "rename", err);
    }
    // The rename itself must survive a power cut too.
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target is already replaced, so a folder that cannot be opened does not turn the result
    // into false.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
