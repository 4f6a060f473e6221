#pragma once
// The JSON file functions every data file of the program goes through. Files are UTF-8
// without byte-order mark, rendered by the styled writer (3-space indent, one line end
// after the tree) with CR LF line ends, and replaced atomically. Reading accepts LF or
// CR LF, comments, and a stray byte-order mark. A file that cannot be read or parsed
// yields a null value; nothing is reported to the user.
#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace lumvey::profiles {

// The whole file as bytes; empty when it cannot be opened or read completely. Traces
// "readjsonFile 错误吗：：<errno>" for every read and the path when nothing was read.
std::string readjsonFile(std::wstring_view path);

// readjsonFile, then parse; null on empty text or parse failure.
Json::Value LoadJsonValue(std::wstring_view path);

// Parses text (comments allowed); null when it is not JSON. Never throws.
Json::Value ParseJsonText(std::string_view text);

// The file text SaveJsonValue writes for value: styled rendering, CR LF line ends.
std::string RenderJsonText(const Json::Value& value);

// Replaces the file at path by the rendering of value. False when the write failed; the
// old file is then untouched and *errorCode (when given) says why.
[[nodiscard]] bool SaveJsonValue(std::wstring_view path, const Json::Value& value, int* errorCode = nullptr);

// Keeps bytes that could not be used (a list or profile that did not parse, or had the
// wrong shape) beside the file at path as "<name>.unreadable", numbering the name
// (".unreadable.2", ...) rather than replacing one kept earlier. Returns the path used,
// empty when nothing could be written.
std::wstring KeepUnreadableCopy(std::wstring_view path, const std::string& bytes);

// Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d". Used as the identifier of profiles
// and macros, so every call in this process returns a different text: when the clock
// has not moved past the last stamp, the milliseconds are advanced past it.
std::wstring MakeTimeStamp();

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// Eight upper-case hexadecimal digits, most significant first.
std::wstring ToHex8(uint32_t value);

// The device's data folder (created when missing) and the shipped defaults folder, each
// ending in '/'.
std::wstring DeviceDataFolder(std::wstring_view model);
std::wstring DefaultDataFolder();

}  // namespace lumvey::profiles
