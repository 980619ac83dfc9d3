// SPDX-License-Identifier: Apache-2.0
// Valid, control-free UTF-8 for the terminal; see terminal_text.h.
#include "tools/discovery/terminal_text.h"

#include <cstdio>

#include "util/utf8_text.h"

namespace tool {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls `emit(codePoint, sequence)` for each character of `text`: a valid
// UTF-8 sequence with its bytes, or U+FFFD (and its UTF-8 form) for each
// byte that starts none.
template <typename Emit>
void ForEachCharacter(const std::string& text, Emit emit) {
  for (std::size_t i = 0; i < text.size();) {
    const util::Utf8Sequence sequence = util::DecodeUtf8(text, i);
    if (sequence.length > 0) {
      emit(sequence.codePoint, text.substr(i, sequence.length));
      i += sequence.length;
    } else {
      emit(kReplacement, std::string("\xEF\xBF\xBD"));
      ++i;
    }
  }
}

}  // namespace

std::string TerminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  ForEachCharacter(text, [&](char32_t cp, const std::string& sequence) { out += util::IsDisplayControl(cp) ? " " : sequence; });
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  ForEachCharacter(text, [&](char32_t cp, const std::string& sequence) {
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (util::IsDisplayControl(cp)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
      out += escaped;
    } else {
      out += sequence;
    }
  });
  return out + "\"";
}

std::string EscapedText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  const auto hex = [&](unsigned char byte) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
  };
  for (std::size_t i = 0; i < text.size();) {
    const util::Utf8Sequence sequence = util::DecodeUtf8(text, i);
    const std::size_t length = sequence.length > 0 ? sequence.length : 1;
    switch (sequence.length > 0 ? sequence.codePoint : kReplacement) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (sequence.length == 0 || util::IsDisplayControl(sequence.codePoint)) {
          for (std::size_t k = 0; k < length; ++k) hex(static_cast<unsigned char>(text[i + k]));
        } else {
          out.append(text, i, length);
        }
    }
    i += length;
  }
  return out;
}

}  // namespace tool
