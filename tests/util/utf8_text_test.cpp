// SPDX-License-Identifier: Apache-2.0
// Decoding one UTF-8 sequence of a text from outside.
#include "util/utf8_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

// Checks the decoding of one UTF-8 sequence at a given offset, and which code points count as
// display controls. The decoder returns a length and a code point, and a length of 0 means
// refused. The accepted cases cover all four sequence lengths up to the highest code point; the
// refused ones break one rule each, such as an overlong form or a missing continuation byte.
TEST(Utf8Text, DecodesValidSequencesAndRefusesEveryMalformedOne) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t at;
    std::size_t length;  // 0: refused
    char32_t codePoint;
  };
  const Case cases[] = {
      {"ASCII", "A", 0, 1, U'A'},
      {"NUL is a character", std::string(1, '\0'), 0, 1, 0},
      {"two bytes", "\xC3\xA9", 0, 2, 0xE9},
      {"C1 control CSI", "\xC2\x9B", 0, 2, 0x9B},
      {"three bytes", "\xE2\x82\xAC", 0, 3, 0x20AC},
      {"four bytes", "\xF0\x9F\x96\xA8", 0, 4, 0x1F5A8},
      {"highest code point", "\xF4\x8F\xBF\xBF", 0, 4, 0x10FFFF},
      {"at an offset", "x\xC3\xA9", 1, 2, 0xE9},
      {"stray continuation byte", "\x80", 0, 0, 0},
      {"overlong two bytes", "\xC0\xAF", 0, 0, 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0, 0, 0},
      {"overlong four bytes", "\xF0\x80\x80\xAF", 0, 0, 0},
      {"surrogate", "\xED\xA0\x80", 0, 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0, 0},
      {"lead byte F5", "\xF5\x80\x80\x80", 0, 0, 0},
      {"cut short", "\xE2\x82", 0, 0, 0},
      {"continuation missing", "\xE2\x41\xAC", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const util::Utf8Sequence sequence = util::DecodeUtf8(c.text, c.at);
    EXPECT_EQ(sequence.length, c.length) << c.what;
    // The code point is compared for accepted sequences alone. For example E2 82 AC carries the
    // bits 2, 02 and 2C, which join to 0x20AC.
    if (c.length > 0) {
      EXPECT_EQ(sequence.codePoint, c.codePoint) << c.what;
    }
  }
}

// Each range's first and last member, and its neighbours outside it.
TEST(Utf8Text, DisplayControlsAreControlsSeparatorsAndBidiFormatting) {
  const char32_t blanked[] = {0x00, 0x1f, 0x7f, 0x85, 0x9b, 0x9f, 0x2028, 0x2029,
                              0x202a, 0x202e, 0x2066, 0x2069};
  // The last two lie away from the blanked ranges: the replacement character and a code point
  // beyond 16 bits must stay visible.
  const char32_t shown[] = {0x20, 0x7e, 0xa0, 0x2027, 0x202f, 0x2065, 0x206a, 0xfffd, 0x1f5a8};
  for (char32_t c : blanked) EXPECT_TRUE(util::IsDisplayControl(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c : shown) EXPECT_FALSE(util::IsDisplayControl(c)) << std::hex << static_cast<unsigned>(c);
}

}  // namespace
