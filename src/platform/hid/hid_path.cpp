/*
 * Builds and takes apart interface paths. MakeHidPath appends hexadecimal tokens after a '#' to a
 * devnode, and DevnodeOfPath cuts a path at its last '#'. PathToken searches the text after that
 * '#' for a token without regard to case and reads the hex number that follows it. PathVid,
 * PathPid, PathMi and PathCol wrap PathToken: they give 0 for an absent token and keep the low 16
 * bits.
 */
#include "platform/hid/hid_path.h"

#include <cwchar>
#include <cwctype>

#include "platform/hid/hid_interface.h"
#include "platform/text/utf8.h"

namespace lumvey::hid {
namespace {

// Where the tokens start: after the last '#' (the devnode may itself contain anything).
const wchar_t* TokenPart(const wchar_t* path) {
  const wchar_t* hash = std::wcsrchr(path, L'#');
  return hash != nullptr ? hash + 1 : path;
}

// Returns the first position in text where all of token matches under towlower, or nullptr. An
// empty token matches at the first character of any non-empty text.
const wchar_t* FindNoCase(const wchar_t* text, const wchar_t* token) {
  const size_t n = std::wcslen(token);
  for (; *text != L'\0'; ++text) {
    size_t i = 0;
    while (i < n && text[i] != L'\0' && std::towlower(text[i]) == std::towlower(token[i])) ++i;
    // i reaches n only when every token character matched; the text's terminator stops a partial
    // match short of n.
    if (i == n) return text;
  }
  return nullptr;
}

// -1 for anything that is not a hex digit, which is what ends the digit loop in PathToken.
int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

}  // namespace

std::wstring MakeHidPath(const std::string& devnode, uint16_t vendorId, uint16_t productId, int mi, int col) {
  wchar_t tokens[64];
  // %04x writes lowercase and zero-padded: vendor 0x46D, product 0xC52B give "#vid_046d&pid_c52b".
  // mi 1 and col 2 then add "&mi_01" and "&col02". swprintf returns the count written, so n places
  // each later token.
  int n = std::swprintf(tokens, 64, L"#vid_%04x&pid_%04x", vendorId, productId);
  if (mi >= 0) n += std::swprintf(tokens + n, 64 - n, L"&mi_%02x", mi & 0xFF);
  if (col > 0) std::swprintf(tokens + n, 64 - n, L"&col%02x", col & 0xFF);
  return text::FromUtf8(devnode) + tokens;
}

std::string DevnodeOfPath(const wchar_t* path) {
  if (path == nullptr) return {};
  const wchar_t* hash = std::wcsrchr(path, L'#');
  const size_t length = hash != nullptr ? size_t(hash - path) : std::wcslen(path);
  return text::ToUtf8(std::wstring_view(path, length));
}

std::optional<uint32_t> PathToken(const wchar_t* path, const wchar_t* token) {
  if (path == nullptr) return std::nullopt;
  const wchar_t* at = FindNoCase(TokenPart(path), token);
  if (at == nullptr) return std::nullopt;
  // Read the way "%x" would: optional blanks and "0x", then hex digits; wraps like an unsigned.
  const wchar_t* p = at + std::wcslen(token);
  while (*p == L' ' || *p == L'\t') ++p;
  // "0x" is skipped only when a hex digit follows it. "0xg" stops at the 'x' and reads 0.
  if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X') && HexDigit(p[2]) >= 0) p += 2;
  uint32_t value = 0;
  // Digits go on until a non-hex character; "&col0a" gives 10. Past eight digits the value wraps
  // modulo 2^32.
  for (; HexDigit(*p) >= 0; ++p) value = value * 16 + uint32_t(HexDigit(*p));
  return value;
}

}  // namespace lumvey::hid

// "vid_" carries no '&' because MakeHidPath puts it right after the '#'. For
// "...#vid_046d&pid_c52b&mi_01", PathMi gives 1 and PathCol gives 0.
uint16_t PathVid(const wchar_t* path) { return uint16_t(lumvey::hid::PathToken(path, L"vid_").value_or(0)); }
uint16_t PathPid(const wchar_t* path) { return uint16_t(lumvey::hid::PathToken(path, L"pid_").value_or(0)); }
uint16_t PathMi(const wchar_t* path) { return uint16_t(lumvey::hid::PathToken(path, L"&mi_").value_or(0)); }
uint16_t PathCol(const wchar_t* path) { return uint16_t(lumvey::hid::PathToken(path, L"&col").value_or(0)); }
