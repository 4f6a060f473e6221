#pragma once
// Type-safe access to JSON trees read from files. jsoncpp throws when a value is read as
// the wrong type (asInt() on a string, operator[] on a number), and files can hold
// anything, so every access to file data goes through these helpers: a value of the
// wrong type reads as missing, numbers are bounded, and writes replace a node of the
// wrong type instead of failing.
#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace lumvey::profiles {

namespace json_access {

// Member key of value, or a null value when value is not an object or lacks the key.
const Json::Value& Member(const Json::Value& value, const char* key);

// Element i of value, or a null value when value is not an array or is too short.
const Json::Value& Element(const Json::Value& value, Json::ArrayIndex i);

// Number of elements when value is an array, else 0.
Json::ArrayIndex ArraySize(const Json::Value& value);

// An integer-like value as a 64-bit integer (reals truncated toward zero and bounded,
// booleans 0/1); anything else, including missing, gives fallback.
int64_t ToInt64(const Json::Value& value, int64_t fallback = 0);

// Member of an object read as an integer, a missing or wrong member gives 0.
inline int64_t IntMember(const Json::Value& object, const char* key) {
  return ToInt64(Member(object, key));
}

// Truncations to a field's width: the low bits survive (a file value of 300 in an 8-bit
// field keeps 44), as the device records are built.
inline uint8_t LowByte(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFFu); }
inline uint16_t Low16(int64_t v) { return static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFFu); }
inline int32_t Low32(int64_t v) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu));
}

// Booleans, numbers (non-zero is true); anything else is false.
bool ToBool(const Json::Value& value);

// A string value as UTF-8 text; anything else gives empty text.
std::string ToUtf8String(const Json::Value& value);
// A string value converted to wide text; anything else gives empty text.
std::wstring ToWide(const Json::Value& value);

// Makes value an object (replacing any other type) and returns it.
Json::Value& AsObject(Json::Value& value);
// Makes value an array (replacing any other type) and returns it.
Json::Value& AsArray(Json::Value& value);
// The member key of value (value made an object first), created as null when missing.
Json::Value& WritableMember(Json::Value& value, const char* key);
// Element i of value (value made an array first, grown with nulls when shorter).
Json::Value& WritableElement(Json::Value& value, Json::ArrayIndex i);

}  // namespace json_access

}  // namespace lumvey::profiles
