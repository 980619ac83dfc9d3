// SPDX-License-Identifier: Apache-2.0
// One UTF-8 sequence, and the characters shown as a space; see utf8_text.h.
#include "util/utf8_text.h"

namespace util {

Utf8Sequence DecodeUtf8(std::string_view text, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char c = p[i];
  std::size_t length = 0;
  char32_t cp = 0;
  // Lead bytes that match no branch (0x80-0xc1 and 0xf5 up) leave length at 0 and are rejected
  // below.
  if (c < 0x80) {
    length = 1;
    cp = c;
  } else if (c >= 0xc2 && c <= 0xdf) {
    length = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    length = 3;
    cp = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    length = 4;
    cp = c & 0x07;
  }
  // Must come before the loop, which reads p[i + k] unchecked.
  if (length == 0 || i + length > text.size()) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[i + k] & 0xc0) != 0x80) return {};
    // For e2 82 ac, cp goes 0x2, 0x82, 0x20ac.
    cp = (cp << 6) | (p[i + k] & 0x3f);
  }
  // Two-byte forms need no such check: lead 0xc2 already gives at least 0x80.
  if (length == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) return {};
  if (length == 4 && (cp < 0x10000 || cp > 0x10ffff)) return {};
  return {length, cp};
}

// Tab and newline are below 0x20, so they count too.
bool IsDisplayControl(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f) || codePoint == 0x2028 ||
         codePoint == 0x2029 || (codePoint >= 0x202a && codePoint <= 0x202e) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

}  // namespace util
