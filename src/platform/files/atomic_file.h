#pragma once
// Whole-file reads and crash-safe whole-file replacement. A replacement writes a
// temporary file in the same folder, syncs it to disk and renames it over the target, so
// a crash, a kill or a full disk leaves either the old file or the new one, never a torn
// mix. Paths are byte strings as the kernel takes them (UTF-8 by convention, used as given).
#include <cstddef>
#include <string>

namespace lumvey::files {

// Files larger than this are not data files of the program and are not read.
inline constexpr size_t kMaxReadBytes = 64u * 1024u * 1024u;

enum class ReadStatus {
  kOk,
  kNotFound,    // no such file (or a folder on the way is missing)
  kNotAFile,    // a directory, FIFO, device or socket: refused without opening or blocking
  kCannotOpen,  // anything else that keeps it from being opened (permission, ...)
  kShortRead,   // it shrank or failed while being read
  kTooLarge,
};

// Reads the whole regular file into out. out is empty unless the status is kOk.
// errorCode receives errno of the failing call (0 on success).
[[nodiscard]] ReadStatus ReadWholeFile(const std::string& path, std::string& out, int& errorCode);

// Replaces path by bytes atomically. A symbolic link stays a link: the file it points to is
// replaced (a dangling link gets its target created). A FIFO or character device (an
// export to /dev/stdout, say) is written into directly, never replaced; a FIFO nobody reads,
// a directory or any other kind of node is refused. Returns false (leaving the old file)
// on any failure, with errno of the failing call in *errorCode when given.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, const std::string& bytes,
                                         int* errorCode = nullptr);

// Copies source byte for byte over target, atomically. False when source cannot be read
// or target cannot be written.
[[nodiscard]] bool CopyFileAtomically(const std::string& source, const std::string& target);

// Writes bytes as a new file named wanted, or wanted + ".2", ".3", ... when that name is
// taken: an existing file is never replaced. Returns the name used, empty on failure.
[[nodiscard]] std::string SaveUnderFreeName(const std::string& wanted, const std::string& bytes);

// Removes the temporary files that replacements in folder left behind when their writer
// was killed (only those whose writing process has ended). Returns how many went.
size_t RemoveAbandonedTemporaries(const std::string& folder);

// Removes a file; false when it did not exist or could not be removed.
bool RemoveFile(const std::string& path);

bool FileExists(const std::string& path);

// "Permission denied" and the like, for messages to people.
std::string DescribeError(int errorCode);

}  // namespace lumvey::files
