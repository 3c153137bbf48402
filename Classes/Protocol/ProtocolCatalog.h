// Every message class of the wire schemas, in the order the schema files declare them:
// lets one place parse any body generically and lets start-up walk the classes in order.
#pragma once
#include <cstddef>
#include <string>

namespace google {
namespace protobuf {
class MessageLite;
}
} // namespace google

struct ProtocolClassInfo {
    const char* schema;   // "Game", "Login" or "Server"
    const char* typeName; // package, a dot and the class name
    int id;               // the ProtocolMessageId value; 0 for a sub-message without an id
    const google::protobuf::MessageLite* defaultInstance;
    // Forgets the unknown fields kept by the last parse, in the message and its sub-messages.
    void (*dropUnknownFields)(google::protobuf::MessageLite* message);
};

class ProtocolCatalog {
public:
    static const ProtocolClassInfo* begin();
    static const ProtocolClassInfo* end();
    static size_t size();

    // nullptr when the type name belongs to no class of the schemas.
    static const ProtocolClassInfo* FindByTypeName(const std::string& typeName);
};
