// SPDX-License-Identifier: Apache-2.0
// Host texts on Linux: UTF-8 already.
#include "platform/host_text.h"

namespace platform {

std::optional<std::string> HostText(const char* text) {
  if (!text) return std::nullopt;
  return std::string(text);
}

}  // namespace platform
