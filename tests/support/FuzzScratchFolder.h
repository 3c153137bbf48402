// One scratch folder per fuzz process for targets whose parser reads files: memory-backed when
// /dev/shm exists (every input goes through a file), removed with its contents at exit.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

inline const std::string& fuzzScratchFolder()
{
    // Never destroyed, so the clean-up at exit can still name it.
    static const std::string& path = *new std::string([] {
        char shm[] = "/dev/shm/qzfuzzXXXXXX";
        char tmp[] = "/tmp/qzfuzzXXXXXX";
        const char* made = ::mkdtemp(shm);
        if (!made) made = ::mkdtemp(tmp);
        if (!made) std::abort();
        std::atexit([] {
            ::nftw(
                fuzzScratchFolder().c_str(),
                [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
        });
        return std::string(made) + "/";
    }());
    return path;
}
