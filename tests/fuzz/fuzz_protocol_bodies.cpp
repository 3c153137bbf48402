// Hostile bodies parsed through the shared parse helper. The first two bytes pick the message
// class (little-endian, modulo the number of classes) so every class gets its own coverage-guided
// inputs; the rest is the body. Whatever parses must also serialise, and the written body must
// parse back to the same bytes; whatever fails must leave the message empty.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <google/protobuf/message_lite.h>

#include "ProtocolCatalog.h"
#include "ProtocolCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const size_t pick = (data[0] | data[1] << 8) % ProtocolCatalog::size();
    const ProtocolClassInfo& info = ProtocolCatalog::begin()[pick];
    data += 2;
    size -= 2;

    std::unique_ptr<google::protobuf::MessageLite> message(info.defaultInstance->New());
    if (!ProtocolCodec::Parse(data, size, message.get())) {
        if (message->ByteSizeLong() != 0) std::abort(); // a failed parse left fields behind
        return 0;
    }
    std::string body;
    if (!ProtocolCodec::Serialize(*message, &body)) std::abort();
    std::unique_ptr<google::protobuf::MessageLite> again(info.defaultInstance->New());
    std::string second;
    if (!ProtocolCodec::Parse(body, again.get()) || !ProtocolCodec::Serialize(*again, &second) || second != body)
        std::abort();
    return 0;
}
