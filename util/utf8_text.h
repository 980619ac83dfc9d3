// SPDX-License-Identifier: Apache-2.0
// Decoding one UTF-8 sequence of a text that came from outside (a device on
// the network): the front ends that print such texts keep valid sequences
// and replace everything else.
#pragma once

#include <cstddef>
#include <string_view>

namespace util {

// A decoded sequence: its length in bytes (0 when the byte at the start
// begins no valid sequence) and its code point.
struct Utf8Sequence {
  std::size_t length = 0;
  char32_t codePoint = 0;
};

// The valid UTF-8 sequence at `i` of `text` (i < text.size()); no overlong
// forms, no surrogates, nothing past U+10FFFF, nothing cut short.
Utf8Sequence DecodeUtf8(std::string_view text, std::size_t i);

// True for a character that a device's text must not bring to a terminal or
// a listing as it is: the C0 and C1 controls and DEL (NEL, U+0085, among
// them), the line and paragraph separators U+2028 and U+2029, and the bidi
// embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069), which
// reorder how the text after them is shown. Front ends show a space instead.
bool IsDisplayControl(char32_t codePoint);

}  // namespace util
