// SPDX-License-Identifier: Apache-2.0
// Device texts as the `discovery` tool prints them. Names, models and
// locations come from devices on the network: printed as they are, a C1
// control such as U+009B (CSI) or a broken UTF-8 sequence would reach the
// user's terminal. Both output forms print valid UTF-8 only, with every
// control character (C0, DEL, C1), line separator and bidi override
// replaced (util::IsDisplayControl).
#pragma once

#include <string>

namespace tool {

// The text as valid UTF-8 (each byte that starts no valid sequence becomes
// U+FFFD) with every display control replaced by a space: one line, safe
// for a terminal. For the tab-separated form and progress lines.
std::string TerminalText(const std::string& text);

// The text as a JSON string literal, quotes included: valid UTF-8 as above,
// quotes and backslashes escaped, every display control as \uXXXX.
std::string JsonString(const std::string& text);

// One field of a line of output, escaped so that it can be read back byte
// for byte: backslash, tab, line feed and carriage return as \\, \t, \n,
// \r; every byte of any other display control (util::IsDisplayControl: C0,
// DEL, C1, line separators, bidi overrides) and every byte that starts no
// valid UTF-8 sequence as \xNN; other valid UTF-8 as it is.
std::string EscapedText(const std::string& text);

}  // namespace tool
