// Hostile datagrams through the reader the network thread uses for the UDP socket.
#include <cstdint>
#include <string>

#include "FuzzQuietLog.h"
#include "base/Log.h"
#include "net/UdpDatagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quietFuzzLog();
    UdpControlEvent event;
    UdpDatagram::read(data, size, &event);
    return 0;
}
