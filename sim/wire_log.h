#pragma once
// Every report that crosses the simulated bus, one line each: ">" for a report to the
// device, "<" for one from it, a space, the device name, a space, and the report's bytes
// as lower-case two-digit hex separated by single spaces (64 for a command packet; an
// event or LED report is logged with its own length). A command the firmware refuses or
// ignores for a reason its status byte does not tell gets a line of its own between the
// request and the answer: "!", the device name, the command code as two hex digits and the
// reason ("! keyboard 06 refused: write outside a transaction"). Kept in memory and, when a
// file is given, appended to it line by line (flushed, so a tail -f shows the traffic live).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace lumvey::sim {

enum class Direction { kToDevice, kFromDevice };

class WireLog {
 public:
  WireLog() = default;
  // False when the file cannot be opened for appending.
  bool OpenFile(const std::string& path);
  void Record(Direction dir, const std::string& device, const uint8_t* data, size_t len);
  void Note(const std::string& device, uint8_t code, const std::string& reason);
  std::vector<std::string> Lines() const;
  void Clear();
  // The in-memory copy can be switched off for long runs (devsim keeps only the file).
  void KeepInMemory(bool keep);

  static std::string FormatLine(Direction dir, const std::string& device, const uint8_t* data, size_t len);
  static std::string FormatNote(const std::string& device, uint8_t code, const std::string& reason);

 private:
  mutable std::mutex m_mutex;
  void Append(std::string line);

  std::vector<std::string> m_lines;
  std::ofstream m_file;
  bool m_keep = true;
};

}  // namespace lumvey::sim
