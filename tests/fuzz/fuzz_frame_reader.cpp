// Hostile byte streams through the frame reader, fed in chunks of varying size as a socket
// would deliver them. A frame handed out as deliverable must be exactly what its header says.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzQuietLog.h"
#include "base/Log.h"
#include "net/LocalNetEvent.h"
#include "net/NetFrameReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    if (size == 0) return 0;
    uint32_t chunks = data[0]; // drives the chunk sizes
    size_t pos = 1;
    NetFrameReader reader;
    while (pos < size) {
        size_t want = reader.wanted();
        if (want == 0) std::abort();
        chunks = chunks * 1103515245u + 12345u;
        size_t chunk = std::min({want, size - pos, static_cast<size_t>(1 + (chunks >> 16) % 64)});
        std::memcpy(reader.writePointer(), data + pos, chunk);
        pos += chunk;
        NetFrameReader::Result r = reader.commit(chunk);
        if (r == NetFrameReader::kBroken) break;
        if (r == NetFrameReader::kFrameComplete) {
            const NetFrameHeader& h = reader.header();
            if (reader.deliverable() &&
                (!h.isDeliverable() || isLocalNetEventId(h.msgId) || reader.body().length() != h.bodyLength))
                std::abort();
            reader.reset();
        }
    }
    return 0;
}
