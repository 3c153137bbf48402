// name.csv, which the update may replace: read any bytes into the two lists of name parts and
// throw names with extreme random numbers.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "login/RoleNameParts.h"

namespace {
void checkPart(const std::string& part, size_t minBytes)
{
    if (part.size() < minBytes) std::abort();
    if (part.back() == '\n' || part.back() == '\r') std::abort();
    if (part.find(',') != std::string::npos || part.find('\n') != std::string::npos) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    static char empty = 0;
    FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (!f) std::abort();
    RoleNameParts parts;
    parts.loadStream(f);
    std::fclose(f);
    for (const auto& e : parts.firstParts()) checkPart(e.second, 1);
    for (const auto& e : parts.secondParts()) checkPart(e.second, RoleNameParts::kSecondPartMinBytes);
    for (int r : {0, 1, RAND_MAX, INT_MAX, -1, INT_MIN}) {
        const std::string name = parts.makeRandomName([r] { return r; });
        if (name.find("的") == std::string::npos) std::abort();
    }
    return 0;
}
