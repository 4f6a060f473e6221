/*
 * Turns one text command line into calls on the simulated bus. The line is split on whitespace,
 * the first word picks the action, and the other words are checked for count and range before the
 * bus is touched. Numbers go through ParseNumber and hex payloads through ParseHexBytes. Every
 * result is a reply string: empty for a blank line, "ok" on success, and otherwise a message that
 * starts with "error:" and, where the words were wrong, shows the expected form.
 */
#include "sim/devsim_commands.h"

#include <sstream>
#include <vector>

#include "sim/device_catalog.h"
#include "sim/sim_bus.h"

namespace lumvey::sim {

// Accepts decimal, or hexadecimal after a 0x or 0X prefix, and fails on any other character or as
// soon as the running value passes max. For example, "0x1F" with max 255 gives 31, while "256"
// fails on its last digit. A bare "0x" is read as decimal and fails on the x.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long* value) {
  if (text.empty() || text.size() > 20) return false;
  int base = 10;
  std::string digits = text;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text.substr(2);
  }
  unsigned long v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    v = v * base + d;
    if (v > max) return false;
  }
  *value = v;
  return true;
}

namespace {

// Two hex digits a byte, no spaces. False for an odd count or any other character.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>* bytes) {
  // For example, "0aFF" gives the two bytes 0x0A and 0xFF. The output is cleared first and may be
  // left partly filled when a later pair is bad.
  if (text.empty() || text.size() % 2 != 0) return false;
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  bytes->clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return true;
}

// info DEVICE OFFSET HEX: overwrites part of the information block; the next 0x03 read
// returns it. The device need not be plugged (the block belongs to the peripheral).
std::string SetInfoBytes(SimBus& bus, const std::vector<std::string>& words) {
  const DeviceKind* kind = FindDeviceKind(words[1]);
  if (!kind) return "error: unknown device '" + words[1] + "' (one of: " + DeviceNameList() + ")";
  FirmwareModel& model = bus.Model(words[1]);
  const size_t size = model.Size(Memory::kInfo);
  unsigned long offset = 0;
  // The offset must name a byte inside the block, so its limit is the block's last index.
  if (!ParseNumber(words[2], size - 1, &offset))
    return "error: offset must be a number 0.." + std::to_string(size - 1);
  std::vector<uint8_t> bytes;
  if (!ParseHexBytes(words[3], &bytes)) return "error: HEX must be two hex digits a byte, no spaces";
  // Rejects a payload that would run past the end of the block before poking it; in a 34-byte
  // block, offset 30 allows at most 4 bytes.
  if (bytes.size() > size - offset || !model.Poke(Memory::kInfo, offset, bytes))
    return "error: " + std::to_string(bytes.size()) + " bytes from offset " + std::to_string(offset) +
           " run past the end of the " + std::to_string(size) + "-byte information block";
  return "ok";
}

}  // namespace

std::string RunDevsimCommand(SimBus& bus, const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  // A line of only whitespace yields no words, so it gets an empty reply rather than an error.
  if (words.empty()) return "";

  const std::string& verb = words[0];
  auto usage = [&](const char* form) { return std::string("error: usage: ") + form; };
  std::string error;
  bool ok = false;

  if (verb == "plug" || verb == "unplug" || verb == "off" || verb == "on") {
    if (words.size() != 2) return usage((verb + " DEVICE").c_str());
    if (verb == "plug") ok = bus.Plug(words[1], &error);
    else if (verb == "unplug") ok = bus.Unplug(words[1], &error);
    else ok = bus.SetPeripheralOn(words[1], verb == "on", &error);
  } else if (verb == "press" || verb == "release") {
    if (words.size() != 3) return usage((verb + " DEVICE SLOT").c_str());
    unsigned long slot = 0;
    if (!ParseNumber(words[2], 0xFF, &slot)) return "error: key slot must be a number 0..255";
    ok = verb == "press" ? bus.Press(words[1], static_cast<int>(slot), &error)
                         : bus.Release(words[1], static_cast<int>(slot), &error);
  } else if (verb == "notify") {
    if (words.size() != 3) return usage("notify DEVICE VALUE");
    unsigned long value = 0;
    if (!ParseNumber(words[2], 0xFFFF, &value)) return "error: value must be a number 0..0xffff";
    ok = bus.Notify(words[1], static_cast<uint16_t>(value), &error);
  } else if (verb == "click") {
    // The mouse tells the host of a click with notification 0x403 (its click-flash lighting).
    if (words.size() != 2) return usage("click DEVICE");
    const DeviceKind* kind = FindDeviceKind(words[1]);
    // An unknown name passes this check and is left to the bus call that follows.
    if (kind && kind->family != Family::kMouse) return "error: only a mouse clicks (mouse or mouse-receiver)";
    ok = bus.Notify(words[1], kMouseClickNotification, &error);
  } else if (verb == "fault") {
    if (words.size() != 3) return usage("fault DEVICE none|silent|stale|status-ff|status-fe");
    const auto fault = ParseFault(words[2]);
    if (!fault) return "error: unknown fault '" + words[2] + "' (none, silent, stale, status-ff, status-fe)";
    ok = bus.SetFault(words[1], *fault, &error);
  } else if (verb == "info") {
    if (words.size() != 4) return usage("info DEVICE OFFSET HEX");
    return SetInfoBytes(bus, words);
  } else {
    return "error: unknown command '" + verb + "' (plug, unplug, off, on, press, release, click, notify, fault, info)";
  }
  // Bus calls report their failure through error, which becomes the reply after the "error:"
  // prefix.
  return ok ? "ok" : "error: " + error;
}

}  // namespace lumvey::sim
