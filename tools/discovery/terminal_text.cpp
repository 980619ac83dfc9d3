// Valid, control-free UTF-8 for the terminal; see terminal_text.h.
#include "tools/discovery/terminal_text.h"

#include <cstdio>

namespace tool {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls `emit(codePoint, sequence)` for each character of `text`: a valid
// UTF-8 sequence with its bytes, or U+FFFD (and its UTF-8 form) for each
// byte that starts none.
template <typename Emit>
void ForEachCharacter(const std::string& text, Emit emit) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    std::size_t length = 0;
    char32_t cp = 0;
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
    bool valid = length > 0 && i + length <= n;
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (p[i + k] & 0xc0) == 0x80;
      cp = (cp << 6) | (p[i + k] & 0x3f);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (valid && length == 3) valid = cp >= 0x800 && (cp < 0xd800 || cp > 0xdfff);
    if (valid && length == 4) valid = cp >= 0x10000 && cp <= 0x10ffff;
    if (valid) {
      emit(cp, text.substr(i, length));
      i += length;
    } else {
      emit(kReplacement, std::string("\xEF\xBF\xBD"));
      ++i;
    }
  }
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f); }

}  // namespace

std::string TerminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  ForEachCharacter(text, [&](char32_t cp, const std::string& sequence) { out += IsControl(cp) ? " " : sequence; });
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  ForEachCharacter(text, [&](char32_t cp, const std::string& sequence) {
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (IsControl(cp)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
      out += escaped;
    } else {
      out += sequence;
    }
  });
  return out + "\"";
}

}  // namespace tool
