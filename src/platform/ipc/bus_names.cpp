/*
 * Validates well-known bus names and maps them to the object paths that the programs serve.
 */
#include "platform/ipc/bus_names.h"

namespace lumvey::ipc {
namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

}  // namespace

// Checks each dot-separated element in turn. "org.lumvey.LumveyQT512" has three valid elements;
// "org", "a..b", "org." and "org.1x" all fail.
bool IsValidBusName(std::string_view busName) {
  if (busName.empty() || busName.size() > 255) return false;
  int elements = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = busName.find('.', start);
    const std::string_view element =
        busName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (element.empty() || (element[0] >= '0' && element[0] <= '9')) return false;
    for (char c : element) {
      if (!IsNameChar(c)) return false;
    }
    ++elements;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return elements >= 2;
}

// "org.my-app" becomes "/org/my_app". An invalid name returns an empty string, which callers treat
// as "no path".
std::string ObjectPathForBusName(std::string_view busName) {
  if (!IsValidBusName(busName)) return {};
  std::string path = "/";
  for (char c : busName) {
    // Object paths allow [A-Za-z0-9_] only: '-' becomes '_'.
    path += c == '.' ? '/' : c == '-' ? '_' : c;
  }
  return path;
}

}  // namespace lumvey::ipc
