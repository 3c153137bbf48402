/*
 * Keeps a type tag next to the storage it selects: a small union for numbers and booleans, a
 * string, or a heap-allocated container. The scalar conversions switch on the tag and parse or
 * format on the spot, leaving the value as it was. The non-const container getters do change it,
 * turning a value of another kind into an empty container. Copies are deep; moves take the storage
 * and leave the source null.
 */
#include "base/Value.h"

#include <cstdlib>
#include <cstdio>

namespace cocos2d {

const Value Value::Null;

namespace {
// The const getters return references, so their empty result has to be an object that outlives the
// call.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
} // namespace

Value::Value(int v) : _type(Type::INTEGER) { _num.i = v; }
Value::Value(float v) : _type(Type::DOUBLE) { _num.d = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _num.d = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _num.b = v; }
// A null pointer gives an empty STRING, not a null value; std::string cannot be built from null.
Value::Value(const char* v) : _type(Type::STRING), _str(v ? v : "") {}
Value::Value(const std::string& v) : _type(Type::STRING), _str(v) {}
Value::Value(const ValueVector& v) : _type(Type::VECTOR), _vec(std::make_unique<ValueVector>(v)) {}
Value::Value(ValueVector&& v) : _type(Type::VECTOR), _vec(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(const ValueMap& v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(v)) {}
Value::Value(ValueMap&& v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) { *this = other; }
Value::Value(Value&& other) noexcept { *this = std::move(other); }
Value::~Value() = default;

Value& Value::operator=(const Value& other)
{
    if (this == &other) return *this;
    // The container copies below run only for what other holds, so an old container has to be
    // dropped here.
    reset();
    _type = other._type;
    _num = other._num;
    _str = other._str;
    if (other._vec) _vec = std::make_unique<ValueVector>(*other._vec);
    if (other._map) _map = std::make_unique<ValueMap>(*other._map);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other) return *this;
    _type = other._type;
    _num = other._num;
    _str = std::move(other._str);
    _vec = std::move(other._vec);
    _map = std::move(other._map);
    // The moved-from pointers are already null; the tag must follow, or isNull would still report
    // a value.
    other._type = Type::NONE;
    return *this;
}

void Value::reset()
{
    _type = Type::NONE;
    _num.d = 0;
    _str.clear();
    _vec.reset();
    _map.reset();
}

int Value::asInt() const
{
    switch (_type) {
    case Type::INTEGER: return _num.i;
    case Type::DOUBLE: {
        // Clamp before converting: an out-of-range double is undefined behaviour as an int.
        double d = _num.d;
        // NaN is the one value unequal to itself, and it would slip past both range tests below.
        if (!(d == d)) return 0;
        if (d >= 2147483647.0) return 2147483647;
        if (d <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(d);
    }
    case Type::BOOLEAN: return _num.b ? 1 : 0;
    case Type::STRING: {
        // Parsing stops at the first character that does not fit: "12abc" gives 12, "0.5" gives 0
        // and "abc" gives 0. Numbers too long for long long saturate there and are then clamped to
        // int.
        long long v = std::strtoll(_str.c_str(), nullptr, 10);
        if (v > 2147483647LL) return 2147483647;
        if (v < -2147483648LL) return -2147483647 - 1;
        return static_cast<int>(v);
    }
    default: return 0;
    }
}

double Value::asDouble() const
{
    switch (_type) {
    case Type::INTEGER: return _num.i;
    case Type::DOUBLE: return _num.d;
    case Type::BOOLEAN: return _num.b ? 1.0 : 0.0;
    case Type::STRING: return std::strtod(_str.c_str(), nullptr);
    default: return 0.0;
    }
}

float Value::asFloat() const { return static_cast<float>(asDouble()); }

bool Value::asBool() const
{
    switch (_type) {
    case Type::INTEGER: return _num.i != 0;
    case Type::DOUBLE: return _num.d != 0.0;
    case Type::BOOLEAN: return _num.b;
    case Type::STRING: return !(_str.empty() || _str == "0" || _str == "false");
    default: return false;
    }
}

std::string Value::asString() const
{
    char buf[64];
    switch (_type) {
    case Type::INTEGER: std::snprintf(buf, sizeof buf, "%d", _num.i); return buf;
    // Seven significant digits hide the noise of a widened float: 0.1f is stored as about
    // 0.1000000015 and prints as 0.1.
    case Type::DOUBLE: std::snprintf(buf, sizeof buf, "%.7g", _num.d); return buf;
    case Type::BOOLEAN: return _num.b ? "true" : "false";
    case Type::STRING: return _str;
    default: return "";
    }
}

const ValueVector& Value::asValueVector() const { return _vec ? *_vec : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return _map ? *_map : kEmptyMap; }

ValueVector& Value::asValueVector()
{
    // Whatever was held is lost: asking an INTEGER 5 for a mutable vector leaves an empty VECTOR.
    if (!_vec) {
        reset();
        _type = Type::VECTOR;
        _vec = std::make_unique<ValueVector>();
    }
    return *_vec;
}

ValueMap& Value::asValueMap()
{
    if (!_map) {
        reset();
        _type = Type::MAP;
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}

} // namespace cocos2d
