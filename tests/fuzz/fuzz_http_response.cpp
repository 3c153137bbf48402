// A response head from the update server, delivered in pieces of any size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzQuietLog.h"
#include "account/UpdateHttpClient.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    if (size < 1) return 0;
    // The first byte picks the piece size, so heads split at every place get tried.
    const size_t piece = 1 + data[0] % 32;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size -= 1;

    UpdateSettings settings;
    settings.maxHeaderBytes = 1024;
    settings.maxBodyBytes = 4096;
    UpdateHttpClient client(settings);
    int result = 0;
    for (size_t at = 0; at < size && result == 0; at += piece)
        result = client.acceptHeaderBytes(bytes + at, size - at < piece ? size - at : piece);
    if (result == 1) {
        if (client.contentLength() < 0 || client.contentLength() > settings.maxBodyBytes) std::abort();
        if (client.bodyReceived() > client.contentLength()) std::abort();
        if (static_cast<int64_t>(client.body().length()) != client.bodyReceived()) std::abort();
    } else if (result == -1 && client.failure().empty()) {
        std::abort();
    }
    return 0;
}
