#pragma once
// Property lists in the XML form: dictionaries, arrays, strings, numbers,
// booleans and base64 data. Only what emitter descriptions need; dates are
// kept as strings.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { Null, String, Integer, Real, Bool, Data, Array, Dict };

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // Numbers convert between integer, real, bool and numeric strings;
    // anything else yields the fallback.
    double asNumber(double fallback = 0.0) const;
    std::string asString() const;  // strings and numbers; empty otherwise
    const std::vector<std::uint8_t>& asData() const { return data_; }
    const std::vector<PlistValue>& asArray() const { return array_; }
    const std::map<std::string, PlistValue>& asDict() const { return dict_; }

    // Dictionary member, or a shared null value when missing.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return dict_.count(key) != 0; }

    static PlistValue makeString(std::string s);
    static PlistValue makeNumber(double v, bool integer);
    static PlistValue makeBool(bool v);
    static PlistValue makeData(std::vector<std::uint8_t> d);
    static PlistValue makeArray(std::vector<PlistValue> a);
    static PlistValue makeDict(std::map<std::string, PlistValue> d);

private:
    Type type_ = Type::Null;
    double number_ = 0.0;
    std::string string_;
    std::vector<std::uint8_t> data_;
    std::vector<PlistValue> array_;
    std::map<std::string, PlistValue> dict_;
};

// Parses the XML text of a property list. On failure returns false and sets
// error to a short description of the fault.
bool parsePropertyList(const char* text, std::size_t size, PlistValue& out, std::string& error);

// Standard base64 (whitespace ignored). False on an invalid character.
bool decodeBase64(const std::string& text, std::vector<std::uint8_t>& out);

}  // namespace engine
