// The play server's gift-code file: any bytes read into codes, each a printable code of at most
// 32 characters with an amount from 0 to 10^9.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "ShopService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [code, amount] : ShopService::parseGiftCodes(text)) {
        if (code.empty() || code.size() > ShopService::kMaxGiftCodeLength) std::abort();
        for (unsigned char c : code)
            if (c <= ' ' || c >= 0x7F || c == ',') std::abort();
        if (amount < 0 || amount > 1000000000) std::abort();
    }
    return 0;
}
