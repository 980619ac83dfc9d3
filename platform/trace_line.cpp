// SPDX-License-Identifier: Apache-2.0
// Formatting of trace lines; see trace_line.h.
#include "platform/trace_line.h"

#include <cstdio>

namespace platform {

std::string TraceLine(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line = kTracePrefix;
  if (length > 0) {
    const size_t start = line.size();
    line.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data() + start, static_cast<size_t>(length) + 1, format, args);
    line.resize(start + static_cast<size_t>(length));
  }
  if (line.back() != '\n') line += '\n';
  return line;
}

}  // namespace platform
