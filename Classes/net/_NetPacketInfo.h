// One queued network record, moved between the network threads and the main thread through
// the SafeQueue rings. Created with new by its producer; whoever takes it out of a ring owns
// and deletes it. A producer whose push is refused deletes it itself.
#pragma once
#include <cstdint>
#include <string>

struct _NetPacketInfo {
    int32_t kind = 0;  // 0: a wire message or a LocalNetEvent (the only kind the network code makes)
    int32_t msgId = 0; // the wire id or the LocalNetEvent id
    int32_t arg = 0;   // a small argument word, 0 unless the event says otherwise
    // Receive side: the protobuf body (or an event's text). Send side: the whole frame, header
    // included.
    std::string body;
    // The connection (SocketConnection::id) the record came from or is meant for; 0 = none.
    // The pump writes a queued frame only to this connection, so a request built for one
    // server can never be written to another.
    uint64_t connection = 0;
    // Set only by the client for its own events. A frame read from the wire never has it, so
    // a server cannot fake "connection up" or "connection lost".
    bool local = false;
};
