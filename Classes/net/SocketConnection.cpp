/*
 * Fills in the connection record, taking its id from one atomic counter that starts at 1, so
 * threads building connections at the same time get different ids.
 */
#include "net/SocketConnection.h"

#include "common/Clock.h"

namespace {
std::atomic<uint64_t> nextConnectionId{1};
} // namespace

SocketConnection::SocketConnection(ConnectionRole role_, const std::string& address_, uint16_t port_,
    uint32_t generation_)
    : createdAt(static_cast<int32_t>(Clock().wallSeconds()))
    , port(port_)
    , address(address_)
    , id(nextConnectionId.fetch_add(1))
    , generation(generation_)
    , role(role_)
{
}
