#include "net/SocketConnection.h"

#include <ctime>

namespace {
std::atomic<uint64_t> nextConnectionId{1};
std::atomic<NetClock> netClock{nullptr};
} // namespace

void setNetClock(NetClock clock) { netClock.store(clock); }

int64_t netNowSeconds()
{
    NetClock clock = netClock.load();
    return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}

SocketConnection::SocketConnection(ConnectionRole role_, const std::string& address_, uint16_t port_,
    uint32_t generation_)
    : createdAt(static_cast<int32_t>(netNowSeconds()))
    , port(port_)
    , address(address_)
    , id(nextConnectionId.fetch_add(1))
    , generation(generation_)
    , role(role_)
{
}
