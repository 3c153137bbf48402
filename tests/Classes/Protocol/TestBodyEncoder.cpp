/*
 * Writes protobuf wire bytes straight from the layout tables, giving tests bodies that no message
 * class took part in producing. EveryField starts encode at depth 0; encode walks the fields in
 * table order, writes them with Tag and Varint, and calls itself for sub-messages. Values depend
 * only on field number and element index, so equal layouts and skips give equal bytes. FromHex and
 * ToHex turn bodies into readable text and back.
 */
#include "TestBodyEncoder.h"

#include <cstring>
#include <stdexcept>

// Null is an ordinary answer, which callers also use to tell scalar types from sub-messages.
const ProtocolMessageSpec* TestBodyEncoder::FindSpec(const std::string& className)
{
    for (const ProtocolMessageSpec& spec : kProtocolMessageSpecs)
        if (className == spec.name) return &spec;
    return nullptr;
}

// Seven bits per byte, lowest first, with 0x80 set while more follow: 300 becomes ac 02. The
// do-while makes zero yield one byte.
std::string TestBodyEncoder::Varint(uint64_t value)
{
    std::string out;
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        out.push_back(static_cast<char>(value ? byte | 0x80 : byte));
    } while (value);
    return out;
}

std::string TestBodyEncoder::Tag(int number, int wireType)
{
    return Varint(static_cast<uint64_t>(number) << 3 | static_cast<uint64_t>(wireType));
}

std::string TestBodyEncoder::FromHex(const std::string& hex)
{
    std::string out;
    std::string digits;
    for (char c : hex)
        if (c != ' ') digits.push_back(c);
    // Digits are paired after the spaces are removed, so an odd count would leave the last byte
    // half given.
    if (digits.size() % 2) throw std::invalid_argument("odd hex length");
    for (size_t i = 0; i < digits.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

std::string TestBodyEncoder::ToHex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The unsigned type keeps c >> 4 within 0 to 15; a negative char would index outside the
    // digits.
    for (unsigned char c : bytes) {
        if (!out.empty()) out.push_back(' ');
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string TestBodyEncoder::EveryField(const ProtocolMessageSpec& spec, const Skip& skip)
{
    return encode(spec, skip, 0);
}

std::string TestBodyEncoder::encode(const ProtocolMessageSpec& spec, const Skip& skip, int depth)
{
    std::string out;
    for (size_t f = 0; f < spec.fieldCount; ++f) {
        const ProtocolFieldSpec& field = spec.fields[f];
        // An empty skip keeps everything. Skipping a sub-message field drops its whole subtree.
        if (skip && skip(depth, field.number)) continue;
        const std::string type = field.type;
        const ProtocolMessageSpec* sub = nullptr;
        if (type != "int32" && type != "int64" && type != "float" && type != "string" && type != "bytes") {
            sub = FindSpec(type);
            if (!sub) throw std::logic_error("no layout for " + type);
        }
        // Label 'p' marks a repeated field: two elements for sub-messages, three for scalars.
        int elements = field.label != 'p' ? 1 : (sub ? 2 : 3);
        for (int e = 0; e < elements; ++e) {
            const int n = field.number;
            const bool negative = n % 2 == 1;
            if (type == "int32") {
                int32_t v = n * 1000 + e;
                // Widening through int64 copies the sign, so field 1, value -1000, takes ten
                // bytes.
                out += Tag(n, 0) + Varint(static_cast<uint64_t>(static_cast<int64_t>(negative ? -v : v)));
            } else if (type == "int64") {
                // Values around 2^40 do not fit 32 bits, which exposes truncation.
                int64_t v = (int64_t{1} << 40) + n * 7 + e;
                out += Tag(n, 0) + Varint(static_cast<uint64_t>(negative ? -v : v));
            } else if (type == "float") {
                // Steps of a quarter are exact in binary: field 2, element 1 gives 2.75.
                float v = n + e * 0.5f + 0.25f;
                char raw[4];
                std::memcpy(raw, &v, 4); // the wire is little-endian, like this machine
                out += Tag(n, 5) + std::string(raw, 4);
            } else if (type == "string" || type == "bytes") {
                std::string v;
                // Every third case stays empty; the others hold a NUL and non-UTF-8 bytes.
                if ((n + e) % 3 != 0) v = std::string("\0\xFF", 2) + char('a' + n % 26) + '\x80' + char(e);
                out += Tag(n, 2) + Varint(v.size()) + v;
            } else {
                // The element is encoded first because its length must precede it.
                std::string body = encode(*sub, skip, depth + 1);
                out += Tag(n, 2) + Varint(body.size()) + body;
            }
        }
    }
    return out;
}
