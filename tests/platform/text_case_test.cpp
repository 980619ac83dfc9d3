// SPDX-License-Identifier: Apache-2.0
// Names compare without case the host OS's way: ASCII letters only.
#include "platform/text_case.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCase, OnlyAsciiLettersFold) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"HKEY_CURRENT_USER", "hkey_current_user", true},
      {"UserProfile", "USERPROFILE", true},
      {"1.3.6.1.4.1.1129.2.3.14.1", "1.3.6.1.4.1.1129.2.3.14.1", true},
      {"", "", true},
      {"QX-7745", "qx-7745 ", false},  // lengths differ
      {"HKCU", "HKLM", false},
      // Folding by setting bit 0x20 would make these pairs equal.
      {"@", "`", false},
      {"[", "{", false},
      {"^", "~", false},
      // Letters outside ASCII keep their case, whatever the locale.
      {"\xC3\x84", "\xC3\xA4", false},  // Ä, ä
      {"caf\xC3\xA9", "CAF\xC3\xA9", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(platform::EqualsIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

}  // namespace
