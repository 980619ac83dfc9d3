// SPDX-License-Identifier: Apache-2.0
// Environment variables on Windows, read in UTF-16 and given as UTF-8.
#include "platform/windows/windows_api.h"

#include <cstdlib>

#include "platform/environment.h"
#include "platform/windows/wide_text.h"

namespace platform {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const std::wstring wideName = ToWide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const ::DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<::DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // Too small a buffer gives the size needed, with the NUL.
    if (length < value.size()) {
      value.resize(length);
      return FromWide(value);
    }
    value.resize(length);
  }
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
  const std::wstring wideName = ToWide(name), wideValue = ToWide(value);
  return SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str()) &&
         _wputenv_s(wideName.c_str(), wideValue.c_str()) == 0;
}

}  // namespace platform
