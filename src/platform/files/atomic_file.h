#pragma once
// Whole-file reads and crash-safe whole-file replacement. A replacement writes a
// temporary file in the same folder, syncs it to disk and renames it over the target, so
// a crash, a kill or a full disk leaves either the old file or the new one, never a torn
// mix. Paths are UTF-8 texts as the kernel takes them.
#include <cstddef>
#include <string>

namespace lumvey::files {

// Files larger than this are not data files of the program and are not read.
inline constexpr size_t kMaxReadBytes = 64u * 1024u * 1024u;

enum class ReadStatus { kOk, kCannotOpen, kShortRead, kTooLarge };

// Reads the whole file into out. out is empty unless the status is kOk.
// errorCode receives errno of the failing call (0 on success).
ReadStatus ReadWholeFile(const std::string& path, std::string& out, int& errorCode);

// Replaces path by bytes atomically. Returns false (leaving the old file) on any failure.
bool ReplaceFileAtomically(const std::string& path, const std::string& bytes);

// Copies source byte for byte over target, atomically. False when source cannot be read
// or target cannot be written.
bool CopyFileAtomically(const std::string& source, const std::string& target);

// Removes a file; false when it did not exist or could not be removed.
bool RemoveFile(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace lumvey::files
