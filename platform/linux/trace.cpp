// SPDX-License-Identifier: Apache-2.0
// Where the trace writes on Linux: descriptors (see trace_output.h).
#include <fcntl.h>
#include <unistd.h>

#include "platform/checked_file.h"
#include "platform/trace_output.h"

namespace platform {

// Provides the descriptors that trace text goes to, writes to them and closes them. Each output
// pairs the descriptor to write to with the one to close; standard error has -1 as the second, so
// CloseTraceOutput leaves it open.
TraceOutput StandardErrorOutput() { return {STDERR_FILENO, -1}; }

TraceOutput OpenTraceFile(const std::string& path, std::string* refusal) {
  const int fd = OpenCheckedFileQuietly(path, O_WRONLY | O_CREAT | O_APPEND, 0600, refusal);
  if (fd < 0) return {};
  return {fd, fd};
}

void CloseTraceOutput(const TraceOutput& output) {
  if (output.ownedFd >= 0) close(output.ownedFd);
}

void WriteTraceOutput(const TraceOutput& output, const std::string& text) {
  if (!output.open()) return;
  const int fd = static_cast<int>(output.handle);
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(fd, data, left);
    if (written <= 0) break;
    // A short write goes round again: 4 of 10 bytes taken leaves 6.
    data += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace platform
