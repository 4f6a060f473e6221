#pragma once
// Argument parsing for lumveyctl: "--name value" options after a subcommand, hex byte
// strings and numbers in decimal or 0x-hex. Every failure has a message for the user.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumvey::cli {

struct Args {
  std::string command;
  std::map<std::string, std::string> options;  // without the leading "--"
};

// Parses argv; on failure returns nullopt and sets error.
std::optional<Args> ParseArgs(int argc, char** argv, std::string& error);

// "01 02 ff", "0102ff", "01,02,ff" (case-insensitive). nullopt on a bad digit or odd count.
std::optional<std::vector<uint8_t>> ParseHex(const std::string& text);
// Decimal or 0x-hex, within [min, max].
std::optional<long> ParseNumber(const std::string& text, long min, long max);

std::string ToHex(const uint8_t* data, size_t length);

}  // namespace lumvey::cli
