// SPDX-License-Identifier: Apache-2.0
// One trace line as every OS's trace sink writes it: the prefix, the
// formatted text, and one line break at the end.
#pragma once

#include <cstdarg>
#include <string>

namespace platform {

inline constexpr const char kTracePrefix[] = "[NEW_DISCOVERY] ";

std::string TraceLine(const char* format, va_list args);

}  // namespace platform
