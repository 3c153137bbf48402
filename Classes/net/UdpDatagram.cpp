/*
 * Builds and decodes battle datagrams, a kind byte followed by a protobuf body; a control event
 * that parses is copied field by field into a plain struct.
 */
#include "net/UdpDatagram.h"

#include "Game.pb.h"
#include "ProtocolCodec.h"
#include "base/Log.h"

std::string UdpDatagram::make(uint8_t kind, const std::string& body)
{
    std::string out(1, static_cast<char>(kind));
    out += body;
    return out;
}

bool UdpDatagram::read(const uint8_t* bytes, size_t size, UdpControlEvent* event)
{
    if (!bytes || size == 0) return false;
    // The limit counts the kind byte, so a body may have at most 511 bytes.
    if (size > kMaxSize) {
        cocos2d::log("UDP datagram of %zu bytes dropped: longer than %zu", size, kMaxSize);
        return false;
    }
    const uint8_t* body = bytes + 1;
    size_t bodySize = size - 1;
    switch (bytes[0]) {
    case kEcho: {
        com::Qandorix::protocol::game::ProtocolEchoPacket_4000 echo;
        if (!ProtocolCodec::Parse(body, bodySize, &echo)) cocos2d::log("UDP echo dropped: body does not parse");
        return false;
    }
    case kControlEvent: {
        com::Qandorix::protocol::game::ProtocolUserCtrlEventAck_1040 ack;
        if (!ProtocolCodec::Parse(body, bodySize, &ack)) {
            cocos2d::log("UDP control event dropped: body does not parse");
            return false;
        }
        // Tested after the parse, so a bad body is logged even when the caller passes null. The
        // event is written only past this point, so a false result leaves it unchanged.
        if (!event) return false;
        event->word = ack.field1();
        event->field2 = ack.field2();
        event->field3 = ack.field3();
        event->values.assign(ack.field4().begin(), ack.field4().end());
        event->ticket = ack.has_field5() ? ack.field5() : 0;
        return true;
    }
    default:
        cocos2d::log("UDP datagram of kind %d dropped", bytes[0]);
        return false;
    }
}
