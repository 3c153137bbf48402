// Hostile settings files: whatever is read must save and read back to the same values, and
// the password key never becomes a file value.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzQuietLog.h"
#include "FuzzScratchFolder.h"
#include "cocos2d.h"
#include "tables/SettingsStore.h"

namespace {
const std::string& folder()
{
    quietFuzzLog();
    return fuzzScratchFolder();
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
