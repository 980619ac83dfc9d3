// SPDX-License-Identifier: Apache-2.0
// Where the trace writes on Windows: handles (see trace_output.h). A file is
// opened for appending only, so lines of several processes never overwrite
// each other; its descriptor is kept, and closed, for its handle.
#include "platform/windows/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include "platform/checked_file.h"
#include "platform/trace_output.h"

namespace platform {

TraceOutput StandardErrorOutput() {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (!handle || handle == INVALID_HANDLE_VALUE) return {};
  return {reinterpret_cast<std::intptr_t>(handle), -1};
}

TraceOutput OpenTraceFile(const std::string& path, std::string* refusal) {
  const int fd = OpenCheckedFileQuietly(path, _O_WRONLY | _O_CREAT | _O_APPEND, 0600, refusal);
  if (fd < 0) return {};
  return {_get_osfhandle(fd), fd};
}

void CloseTraceOutput(const TraceOutput& output) {
  if (output.ownedFd >= 0) _close(output.ownedFd);
}

void WriteTraceOutput(const TraceOutput& output, const std::string& text) {
  if (!output.open()) return;
  ::DWORD written = 0;
  WriteFile(reinterpret_cast<HANDLE>(output.handle), text.data(), static_cast<::DWORD>(text.size()), &written,
            nullptr);
}

}  // namespace platform
