/*
 * Fills a FileIdentity from stat(), which follows symbolic links. A failing stat or any node other
 * than a regular file gives nothing.
 */
#include "platform/files/file_identity.h"

#include <sys/stat.h>

namespace lumvey::files {

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileIdentity id;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<int64_t>(st.st_size);
  // Seconds and nanoseconds are kept apart, so equality compares the full nanosecond precision.
  id.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  id.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  id.changedSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
  id.changedNanoseconds = static_cast<int64_t>(st.st_ctim.tv_nsec);
  return id;
}

}  // namespace lumvey::files
