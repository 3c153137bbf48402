// Hostile datagrams through the reader the network thread uses for the UDP socket.
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "net/UdpDatagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = [] {
        cocos2d::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    UdpControlEvent event;
    UdpDatagram::read(data, size, &event);
    return 0;
}
