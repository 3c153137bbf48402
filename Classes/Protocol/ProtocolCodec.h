// The one place where message bodies are written and read. It papers over what the protobuf
// runtime we link does differently from the wire contract: it refuses to write a message whose
// required fields are not all set, and it never keeps or writes back fields it does not know.
#pragma once
#include <cstddef>
#include <string>

namespace google {
namespace protobuf {
class MessageLite;
}
} // namespace google

class ProtocolCodec {
public:
    // Writes the body of `message` into *body. A message with an unset required field is refused:
    // false, *body emptied and one log line naming the message type (never its field values).
    static bool Serialize(const google::protobuf::MessageLite& message, std::string* body);

    // Replaces the contents of *message with the parsed body and drops every unknown field, also
    // inside sub-messages. A body that is malformed, truncated, stops at a zero or end-group tag or
    // lacks a required field gives false and leaves *message cleared, so no half-filled message can
    // pass for a parsed one. Logs nothing: the caller knows the frame id and logs the drop.
    static bool Parse(const void* data, size_t size, google::protobuf::MessageLite* message);
    static bool Parse(const std::string& body, google::protobuf::MessageLite* message);
};
