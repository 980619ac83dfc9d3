// SPDX-License-Identifier: Apache-2.0
// Device texts as the `discovery` tool prints them. Names, models and
// locations come from devices on the network: printed as they are, a C1
// control such as U+009B (CSI) or a broken UTF-8 sequence would reach the
// user's terminal. Both output forms print valid UTF-8 only, with every
// control character (C0, DEL, C1) replaced.
#pragma once

#include <string>

namespace tool {

// The text as valid UTF-8 (each byte that starts no valid sequence becomes
// U+FFFD) with every control character (U+0000-U+001F, U+007F-U+009F)
// replaced by a space: one line, safe for a terminal. For the tab-separated
// form and progress lines.
std::string TerminalText(const std::string& text);

// The text as a JSON string literal, quotes included: valid UTF-8 as above,
// quotes and backslashes escaped, every control character as \u00XX.
std::string JsonString(const std::string& text);

// One field of a line of output, escaped so that it can be read back byte
// for byte: backslash, tab, line feed and carriage return as \\, \t, \n,
// \r; every other byte of a control character (C0, DEL, C1) and every byte
// that starts no valid UTF-8 sequence as \xNN; valid UTF-8 as it is.
std::string EscapedText(const std::string& text);

}  // namespace tool
