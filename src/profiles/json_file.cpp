#include "profiles/json_file.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "platform/files/atomic_file.h"
#include "platform/files/data_folders.h"
#include "platform/text/utf8.h"
#include "platform/trace/trace.h"

namespace lumvey::profiles {

// The reader with comments and the styled writer are the formats the files were made
// with; jsoncpp marks both as deprecated in favour of builders with other defaults.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

std::wstring Utf8ToWide(std::string_view text) { return lumvey::text::FromUtf8(text); }
std::string WideToUtf8(std::wstring_view text) { return lumvey::text::ToUtf8(text); }

std::string readjsonFile(std::wstring_view path) {
  std::string bytes;
  int error = 0;
  // Every failure reads as empty text; the trace line carries the reason.
  static_cast<void>(lumvey::files::ReadWholeFile(WideToUtf8(path), bytes, error));
  lumvey::trace::Write(L"readjsonFile 错误吗：：" + std::to_wstring(error));
  if (bytes.empty()) lumvey::trace::Write(path);
  return bytes;
}

Json::Value ParseJsonText(std::string_view text) {
  // A byte-order mark is not part of the format, but editors add one; skip it.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.empty()) return Json::Value();
  Json::Value root;
  try {
    Json::Reader reader(Json::Features::all());
    if (!reader.parse(text.data(), text.data() + text.size(), root, false)) return Json::Value();
  } catch (const std::exception&) {
    // The reader throws on nesting deeper than its stack limit.
    return Json::Value();
  }
  return root;
}

Json::Value LoadJsonValue(std::wstring_view path) { return ParseJsonText(readjsonFile(path)); }

std::string RenderJsonText(const Json::Value& value) {
  Json::StyledWriter writer;
  const std::string lf = writer.write(value) + "\n";
  std::string out;
  out.reserve(lf.size() + lf.size() / 16);
  // Strings are escaped by the writer, so every raw '\n' is a line end.
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool SaveJsonValue(std::wstring_view path, const Json::Value& value, int* errorCode) {
  return lumvey::files::ReplaceFileAtomically(WideToUtf8(path), RenderJsonText(value), errorCode);
}

std::wstring KeepUnreadableCopy(std::wstring_view path, const std::string& bytes) {
  return Utf8ToWide(lumvey::files::SaveUnderFreeName(WideToUtf8(path) + ".unreadable", bytes));
}

std::wstring MakeTimeStamp() {
  using namespace std::chrono;
  static std::mutex mutex;
  static int64_t lastMs = 0;
  int64_t ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  {
    std::lock_guard lock(mutex);
    if (ms <= lastMs) ms = lastMs + 1;
    lastMs = ms;
  }
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  wchar_t text[64];
  std::swprintf(text, 64, L"%d_%02d_%02d_%02d_%02d_%02d_%03d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ms % 1000));
  return text;
}

std::wstring ToHex8(uint32_t value) {
  wchar_t text[9];
  std::swprintf(text, 9, L"%08X", value);
  return text;
}

std::wstring DeviceDataFolder(std::wstring_view model) {
  return lumvey::files::DeviceDataFolder(model);
}

std::wstring DefaultDataFolder() { return lumvey::files::DefaultDataFolder(); }

}  // namespace lumvey::profiles
