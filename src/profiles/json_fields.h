#pragma once
// One table of (key, member, conversion) per record instead of the same list of keys
// written out once for reading and once for writing. For the byte-wide records of the
// device layouts: reading keeps the low byte of the file's number (a flag member reads
// any non-zero number as 1), writing stores the byte as an integer.
#include <json/json.h>

#include <cstdint>
#include <span>

#include "profiles/json_access.h"

namespace lumvey::profiles {

template <typename Record>
struct ByteField {
  const char* key;
  uint8_t Record::*member;
  bool flag = false;  // stored as an integer, read as a truth value
};

// Fills every field from the members of object (a missing or wrong member reads 0).
template <typename Record>
void ReadByteFields(const Json::Value& object, std::span<const ByteField<Record>> fields, Record& record) {
  for (const ByteField<Record>& f : fields) {
    const Json::Value& value = json_access::Member(object, f.key);
    record.*f.member = f.flag ? (json_access::ToBool(value) ? 1 : 0) : json_access::LowByte(json_access::ToInt64(value));
  }
}

// Stores every field as a member of object (made an object first); other members stay.
template <typename Record>
void WriteByteFields(const Record& record, std::span<const ByteField<Record>> fields, Json::Value& object) {
  json_access::AsObject(object);
  for (const ByteField<Record>& f : fields) object[f.key] = record.*f.member;
}

}  // namespace lumvey::profiles
