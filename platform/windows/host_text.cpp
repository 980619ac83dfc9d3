// SPDX-License-Identifier: Apache-2.0
// Host texts on Windows: the process's ANSI code page, made UTF-8.
#include "platform/host_text.h"

#include "platform/windows/wide_text.h"

namespace platform {

std::optional<std::string> HostText(const char* text) {
  if (!text) return std::nullopt;
  return FromAnsi(text);
}

}  // namespace platform
