#include "ProtocolCodec.h"

#include <climits>

#include <google/protobuf/message_lite.h>

#include "ProtocolCatalog.h"
#include "base/Log.h"

bool ProtocolCodec::Serialize(const google::protobuf::MessageLite& message, std::string* body)
{
    body->clear();
    // The runtime only checks required fields in debug builds; a release build would send the
    // incomplete message, which the peer then fails to parse.
    if (!message.IsInitialized()) {
        cocos2d::log("ProtocolCodec: not sending %s: a required field is not set",
                     message.GetTypeName().c_str());
        return false;
    }
    if (!message.SerializePartialToString(body)) {
        cocos2d::log("ProtocolCodec: could not serialise %s", message.GetTypeName().c_str());
        body->clear();
        return false;
    }
    return true;
}

bool ProtocolCodec::Parse(const void* data, size_t size, google::protobuf::MessageLite* message)
{
    message->Clear();
    const ProtocolClassInfo* info = ProtocolCatalog::FindByTypeName(message->GetTypeName());
    if (!info) {
        cocos2d::log("ProtocolCodec: %s is no wire message class", message->GetTypeName().c_str());
        return false;
    }
    bool ok = size <= static_cast<size_t>(INT_MAX) &&
              message->ParsePartialFromArray(data, static_cast<int>(size)) && message->IsInitialized();
    if (!ok) {
        message->Clear();
        return false;
    }
    // The runtime keeps unknown fields and would write them back; the wire contract drops them.
    info->dropUnknownFields(message);
    return true;
}

bool ProtocolCodec::Parse(const std::string& body, google::protobuf::MessageLite* message)
{
    return Parse(body.data(), body.size(), message);
}
