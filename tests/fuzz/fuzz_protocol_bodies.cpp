// Hostile bodies parsed as every message class through the shared parse helper. Whatever
// parses must also serialise, and the written body must parse back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <google/protobuf/message_lite.h>

#include "ProtocolCatalog.h"
#include "ProtocolCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const ProtocolClassInfo* info = ProtocolCatalog::begin(); info != ProtocolCatalog::end(); ++info) {
        std::unique_ptr<google::protobuf::MessageLite> message(info->defaultInstance->New());
        if (!ProtocolCodec::Parse(data, size, message.get())) {
            if (message->ByteSizeLong() != 0) std::abort(); // a failed parse left fields behind
            continue;
        }
        std::string body;
        if (!ProtocolCodec::Serialize(*message, &body)) std::abort();
        std::unique_ptr<google::protobuf::MessageLite> again(info->defaultInstance->New());
        std::string second;
        if (!ProtocolCodec::Parse(body, again.get()) || !ProtocolCodec::Serialize(*again, &second) ||
            second != body)
            std::abort();
    }
    return 0;
}
