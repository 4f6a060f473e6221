/*
 * Converts between wide text and UTF-8, taking each wide character as one whole code point. Bytes
 * that are not valid UTF-8 are carried through the wide form as kEscapeBase plus the byte, so
 * ToUtf8 of FromUtf8 gives back the input bytes.
 */
#include "platform/text/utf8.h"

namespace lumvey::text {
namespace {

constexpr char32_t kEscapeBase = 0xDC00;  // + a byte 0x80..0xFF

// Only 0xDC80..0xDCFF: FromUtf8 escapes only failed lead bytes, and bytes below 0x80 never fail.
bool IsEscapedByte(char32_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

}  // namespace

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t wc : text) {
    auto c = static_cast<char32_t>(wc);
    if (IsEscapedByte(c)) {
      out += static_cast<char>(c - kEscapeBase);
      continue;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For é, U+00E9: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::wstring FromUtf8(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Stays -1 for a stray continuation byte or a lead of 0xF8 and above, which is then escaped.
    int extra = -1;
    char32_t c = 0;
    if (b0 < 0x80) { c = b0; extra = 0; }
    else if ((b0 & 0xE0) == 0xC0) { c = b0 & 0x1F; extra = 1; }
    else if ((b0 & 0xF0) == 0xE0) { c = b0 & 0x0F; extra = 2; }
    else if ((b0 & 0xF8) == 0xF0) { c = b0 & 0x07; extra = 3; }
    bool ok = extra >= 0;
    for (int k = 1; ok && k <= extra; ++k) {
      if (i + k >= text.size()) { ok = false; break; }
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) { ok = false; break; }
      c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // !ok is tested first, so kMin is never indexed with -1. kMin refuses overlong forms: C0 80
    // decodes to 0, which is below 0x80, so C0 becomes U+DCC0, and 80, tried next, becomes U+DC80.
    if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      // Not UTF-8 here: keep the lead byte itself, then look again at the next byte.
      out += static_cast<wchar_t>(kEscapeBase + b0);
      ++i;
      continue;
    }
    out += static_cast<wchar_t>(c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

bool HasInvalidBytes(std::wstring_view text) {
  for (wchar_t wc : text) {
    if (IsEscapedByte(static_cast<char32_t>(wc))) return true;
  }
  return false;
}

}  // namespace lumvey::text
