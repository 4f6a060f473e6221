/*
 * Formats and stores the wire log: Record() and Note() turn a report or a refusal into one text
 * line, and Append() writes it under the mutex to the file when one is open and to the in-memory
 * list when kept.
 */
#include "sim/wire_log.h"

namespace lumvey::sim {
namespace {
const char kHex[] = "0123456789abcdef";
}  // namespace

bool WireLog::OpenFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Opened for appending, so lines from earlier runs stay in the file.
  m_file.open(path, std::ios::out | std::ios::app);
  return m_file.is_open();
}

std::string WireLog::FormatLine(Direction dir, const std::string& device, const uint8_t* data, size_t len) {
  std::string line;
  // One character for the direction plus three per byte: a 64-byte packet adds 192 characters
  // after the name.
  line.reserve(device.size() + 3 + len * 3);
  line += dir == Direction::kToDevice ? '>' : '<';
  line += ' ';
  line += device;
  for (size_t i = 0; i < len; ++i) {
    line += ' ';
    line += kHex[data[i] >> 4];
    line += kHex[data[i] & 0x0F];
  }
  return line;
}

std::string WireLog::FormatNote(const std::string& device, uint8_t code, const std::string& reason) {
  std::string line = "! " + device + ' ';
  line += kHex[code >> 4];
  line += kHex[code & 0x0F];
  return line + ' ' + reason;
}

void WireLog::Record(Direction dir, const std::string& device, const uint8_t* data, size_t len) {
  Append(FormatLine(dir, device, data, len));
}

void WireLog::Note(const std::string& device, uint8_t code, const std::string& reason) {
  Append(FormatNote(device, code, reason));
}

void WireLog::Append(std::string line) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_file.is_open()) {
    m_file << line << '\n';
    // Flushed per line, so the file is complete even when the process ends without closing it.
    m_file.flush();
  }
  if (m_keep) m_lines.push_back(std::move(line));
}

std::vector<std::string> WireLog::Lines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_lines;
}

void WireLog::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_lines.clear();
}

void WireLog::KeepInMemory(bool keep) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_keep = keep;
  // Switching off also drops the lines kept so far, so Lines() is empty until it is switched back
  // on.
  if (!keep) m_lines.clear();
}

}  // namespace lumvey::sim
