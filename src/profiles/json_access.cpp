/*
 * Implements the read and write helpers on top of jsoncpp. Readers check a node's type before
 * touching it and return a shared null or a fallback; writers first force the node into the needed
 * shape, discarding what was there.
 */
#include "profiles/json_access.h"

#include <cmath>

#include "profiles/json_file.h"

namespace lumvey::profiles {

namespace json_access {
namespace {

const Json::Value& Null() {
  // One static null outlives every call, so the references Member and Element return stay valid.
  static const Json::Value null;
  return null;
}

}  // namespace

const Json::Value& Member(const Json::Value& value, const char* key) {
  if (!value.isObject()) return Null();
  // find looks the key up in place, adding nothing to the tree.
  const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
  return found != nullptr ? *found : Null();
}

const Json::Value& Element(const Json::Value& value, Json::ArrayIndex i) {
  if (!value.isArray() || i >= value.size()) return Null();
  return value[i];
}

Json::ArrayIndex ArraySize(const Json::Value& value) { return value.isArray() ? value.size() : 0; }

int64_t ToInt64(const Json::Value& value, int64_t fallback) {
  switch (value.type()) {
    case Json::intValue:
      return value.asInt64();
    case Json::uintValue:
      // Values above the signed range keep their bit pattern, as a cast would.
      return static_cast<int64_t>(value.asUInt64());
    case Json::realValue: {
      const double d = value.asDouble();
      if (std::isnan(d)) return fallback;
      // Reals beyond about ±9.2e18 clamp to the int64_t limits before the cast, which keeps the
      // conversion in range; 3.9 gives 3 and -3.9 gives -3.
      if (d >= 9.2e18) return INT64_MAX;
      if (d <= -9.2e18) return INT64_MIN;
      return static_cast<int64_t>(d);
    }
    case Json::booleanValue:
      return value.asBool() ? 1 : 0;
    default:
      return fallback;
  }
}

bool ToBool(const Json::Value& value) {
  switch (value.type()) {
    case Json::booleanValue:
      return value.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
      // The second test catches fractions that truncate to zero: 0.5 gives true.
      return ToInt64(value) != 0 || (value.isDouble() && value.asDouble() != 0.0);
    default:
      return false;
  }
}

std::string ToUtf8String(const Json::Value& value) {
  return value.isString() ? value.asString() : std::string();
}

std::wstring ToWide(const Json::Value& value) { return Utf8ToWide(ToUtf8String(value)); }

Json::Value& AsObject(Json::Value& value) {
  // Anything else, an array or a number included, is discarded.
  if (!value.isObject()) value = Json::Value(Json::objectValue);
  return value;
}

Json::Value& AsArray(Json::Value& value) {
  if (!value.isArray()) value = Json::Value(Json::arrayValue);
  return value;
}

Json::Value& WritableMember(Json::Value& value, const char* key) { return AsObject(value)[key]; }

Json::Value& WritableElement(Json::Value& value, Json::ArrayIndex i) { return AsArray(value)[i]; }

}  // namespace json_access

}  // namespace lumvey::profiles
