// SPDX-License-Identifier: Apache-2.0
// The platform interface speaks UTF-8; the Windows API speaks UTF-16. These
// convert between the two at the API's edge. Bytes that are not UTF-8 become
// U+FFFD, as Windows converts them; nothing is ever cut.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);
// Text in the process's ANSI code page (what an ANSI host reads and writes).
std::string FromAnsi(std::string_view ansi);

}  // namespace platform
