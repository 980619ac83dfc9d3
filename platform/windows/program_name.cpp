// SPDX-License-Identifier: Apache-2.0
// The program's short name on Windows (see program_name.h).
#include "platform/program_name.h"

#include <vector>

#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

// Takes the path of the running program, doubling the buffer while the path is cut short, and
// strips folders and a final ".exe" in any case: "C:\Tools\Scan.EXE" gives "Scan". Failure gives
// an empty text.
std::string ProgramShortName() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const ::DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<::DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return "";
    path.resize(path.size() * 2);
  }
  std::wstring name(path.begin(), path.end());
  // With no separator npos + 1 wraps to 0, which keeps the whole name.
  name = name.substr(name.find_last_of(L"\\/") + 1);
  if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0) name.resize(name.size() - 4);
  return FromWide(name);
}

}  // namespace platform
