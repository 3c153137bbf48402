// Writes message bodies byte by byte from the generated field layout, without the protobuf
// runtime, so the tests compare the runtime's bytes with an encoding of their own.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "ProtocolSchemaFields.h"

class TestBodyEncoder {
public:
    // Decides which fields stay out: depth 0 is the message itself, 1 its sub-message elements.
    using Skip = std::function<bool(int depth, int number)>;

    static const ProtocolMessageSpec* FindSpec(const std::string& className);

    // Every field set, in field-number order as the runtime writes them: repeated fields with
    // several elements, odd-numbered int32 and int64 fields negative (ten-byte varints), strings
    // alternating between empty and binary bytes (zero, 0xFF, 0x80), sub-messages filled the same way.
    static std::string EveryField(const ProtocolMessageSpec& spec, const Skip& skip = nullptr);

    static std::string Varint(uint64_t value);
    static std::string Tag(int number, int wireType);
    static std::string FromHex(const std::string& hex);
    static std::string ToHex(const std::string& bytes);

private:
    static std::string encode(const ProtocolMessageSpec& spec, const Skip& skip, int depth);
};
