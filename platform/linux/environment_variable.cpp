// SPDX-License-Identifier: Apache-2.0
// Environment variables on Linux: the bytes as the process has them.
#include <cstdlib>

#include "platform/environment.h"

namespace platform {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

}  // namespace platform
