#pragma once
// What tells one version of a file from another without reading it: device and inode (an
// atomic replacement always makes a new inode), size, and the modification and status
// change times to the nanosecond (the status change time cannot be set back by a writer).
// Two equal identities taken at different moments mean the file was not replaced or
// written in between, so a tree parsed from it earlier still describes it.
#include <cstdint>
#include <optional>
#include <string>

namespace lumvey::files {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  int64_t changedSeconds = 0;
  int64_t changedNanoseconds = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file at path (a symbolic link is followed); nothing when
// there is none or it is not a regular file.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

}  // namespace lumvey::files
