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

}  // namespace util
