// SPDX-License-Identifier: Apache-2.0
// The escaped fields of the tool's line output (reg list, get, lang): one
// line each, nothing a terminal acts on, every byte recoverable.
#include "tools/discovery/terminal_text.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapedText, KeepsEachFieldOnOneLineAndEveryByteReadable) {
  struct Case {
    const char* what;
    std::string text;
    std::string escaped;
  };
  const Case cases[] = {
      {"plain text", "Front desk laser", "Front desk laser"},
      {"empty", "", ""},
      {"backslash", "Software\\Discovery", "Software\\\\Discovery"},
      {"tab, line feed, carriage return", "Name\twith\ncontrols\r", "Name\\twith\\ncontrols\\r"},
      {"escape sequence", "\x1b[2J", "\\x1b[2J"},
      {"delete", "a\x7f", "a\\x7f"},
      {"C1 control (CSI) as UTF-8", "\xc2\x9b" "31m", "\\xc2\\x9b" "31m"},
      {"lone C1 byte", "\x9b" "31m", "\\x9b" "31m"},
      {"cut UTF-8 sequence", "\xe2\x82", "\\xe2\\x82"},
      {"bidi override", "abc\xe2\x80\xae" "fdp.exe", "abc\\xe2\\x80\\xae" "fdp.exe"},
      {"valid UTF-8 stays", "caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
  };
  for (const Case& c : cases) EXPECT_EQ(tool::EscapedText(c.text), c.escaped) << c.what;
}

}  // namespace
