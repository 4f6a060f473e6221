#include "cli/cli_args.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace lumvey::cli {

std::optional<Args> ParseArgs(int argc, char** argv, std::string& error) {
  Args args;
  int i = 1;
  // Options may come before the subcommand too: "lumveyctl --device keyboard info".
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) == 0) {
      if (a == "--help") { args.options["help"] = "1"; continue; }
      if (i + 1 >= argc) { error = "option " + a + " needs a value"; return std::nullopt; }
      args.options[a.substr(2)] = argv[++i];
    } else if (args.command.empty()) {
      args.command = a;
    } else {
      error = "unexpected argument '" + a + "'";
      return std::nullopt;
    }
  }
  return args;
}

std::optional<std::vector<uint8_t>> ParseHex(const std::string& text) {
  std::vector<uint8_t> out;
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == ':' || c == '\t') continue;
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else return std::nullopt;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) return std::nullopt;
  return out;
}

std::optional<long> ParseNumber(const std::string& text, long min, long max) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const long v = std::strtol(text.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  if (errno != 0 || end == nullptr || *end != '\0' || v < min || v > max) return std::nullopt;
  return v;
}

std::string ToHex(const uint8_t* data, size_t length) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(length * 3);
  for (size_t i = 0; i < length; ++i) {
    if (i) s += ' ';
    s += digits[data[i] >> 4];
    s += digits[data[i] & 15];
  }
  return s;
}

}  // namespace lumvey::cli
