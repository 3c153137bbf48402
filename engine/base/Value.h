// A dynamically typed value: what property lists and other loosely typed data are read into.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace cocos2d {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

class Value {
public:
    enum class Type { NONE, INTEGER, DOUBLE, BOOLEAN, STRING, VECTOR, MAP };

    static const Value Null;

    Value() = default;
    explicit Value(int v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    explicit Value(const char* v);
    explicit Value(const std::string& v);
    explicit Value(const ValueVector& v);
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    // Conversions follow the loose rules of property lists: numbers from strings
    // ("12", "0.5"), booleans from "true"/"false" and numbers; anything else gives 0/false/"".
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // An empty container when the value holds none.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

private:
    void reset();
    Type _type = Type::NONE;
    union {
        int i;
        double d;
        bool b;
    } _num{};
    std::string _str;
    std::unique_ptr<ValueVector> _vec;
    std::unique_ptr<ValueMap> _map;
};

} // namespace cocos2d
