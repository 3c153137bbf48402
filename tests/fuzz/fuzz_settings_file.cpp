// Hostile settings files: whatever is read must save and read back to the same values, and
// the password key never becomes a file value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cocos2d.h"
#include "tables/SettingsStore.h"

namespace {
const char* const kFiles[] = {"in.ini", "out.ini"};

// Memory-backed when possible: every input is written to disk and read back.
const std::string& folder()
{
    // Never destroyed, so the clean-up at exit can still name it.
    static const std::string& path = *new std::string([] {
        char shm[] = "/dev/shm/qzfuzzsettingsXXXXXX";
        char tmp[] = "/tmp/qzfuzzsettingsXXXXXX";
        const char* made = ::mkdtemp(shm);
        if (!made) made = ::mkdtemp(tmp);
        if (!made) std::abort();
        std::string p = std::string(made) + "/";
        cocos2d::setLogSink([](const std::string&) {});
        std::atexit([] {
            for (const char* f : kFiles) std::remove((folder() + f).c_str());
            std::remove(folder().c_str());
        });
        return p;
    }());
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = folder() + "in.ini", out = folder() + "out.ini";
    {
        std::ofstream f(in, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SettingsStore first;
    if (first.Load(in) != 0) return 0;
    if (!first.Save(out)) std::abort();
    // The file is written from the values alone, so no password can reach it.
    if (first.values().count(SettingsStore::kPasswordKey) != 0) std::abort();
    SettingsStore second;
    if (second.Load(out) != 0 || second.values() != first.values()) std::abort();
    return 0;
}
