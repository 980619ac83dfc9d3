// SPDX-License-Identifier: Apache-2.0
// The trace hook on Windows: silent unless DISCOVERY_TRACE names a sink
// ("stderr" or a file to append to). Each call writes one whole line under a
// lock; a file is opened for appending only, so lines of several processes
// never overwrite each other.
#include "platform/trace.h"

#include <fcntl.h>
#include <io.h>

#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/checked_file.h"
#include "platform/environment.h"
#include "platform/trace_line.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/windows_api.h"

namespace platform {

namespace {

struct Sink {
  std::mutex mutex;
  std::string target;  // the DISCOVERY_TRACE value the handle was opened for
  HANDLE handle = INVALID_HANDLE_VALUE;
  int fd = -1;  // the descriptor behind an owned handle
  bool ownsHandle = false;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

// Makes the sink follow the current DISCOVERY_TRACE value; false when silent.
bool UpdateSink(Sink& sink) {
  const std::string target = EnvironmentVariable("DISCOVERY_TRACE").value_or("");
  if (target == sink.target) return sink.handle != INVALID_HANDLE_VALUE;
  if (sink.ownsHandle) _close(sink.fd);
  sink.handle = INVALID_HANDLE_VALUE;
  sink.ownsHandle = false;
  sink.target = target;
  if (target.empty()) return false;
  if (target == "stderr") {
    sink.handle = GetStdHandle(STD_ERROR_HANDLE);
    if (!sink.handle) sink.handle = INVALID_HANDLE_VALUE;
  } else {
    // The file is one of the user's, by the rule of checked_file.h: a link
    // planted in a shared folder never makes us append to someone's file.
    // A refused file is said once on stderr, since the trace cannot say it.
    std::string refusal;
    const int fd = OpenCheckedFileQuietly(target, _O_WRONLY | _O_CREAT | _O_APPEND, 0600, &refusal);
    if (fd >= 0) {
      // The descriptor is kept for the life of the process; its handle is what is written to.
      sink.handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
      sink.fd = fd;
      sink.ownsHandle = true;
    } else if (!refusal.empty()) {
      const std::string line = std::string(kTracePrefix) + "trace file refused: " + refusal + "\n";
      ::DWORD written = 0;
      WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<::DWORD>(line.size()), &written, nullptr);
    }
  }
  return sink.handle != INVALID_HANDLE_VALUE;
}

}  // namespace

bool TraceEnabled() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  return UpdateSink(sink);
}

void Trace(const char* format, ...) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  if (!UpdateSink(sink) || !format) return;
  va_list args;
  va_start(args, format);
  const std::string line = TraceLine(format, args);
  va_end(args);
  ::DWORD written = 0;
  WriteFile(sink.handle, line.data(), static_cast<::DWORD>(line.size()), &written, nullptr);
}

}  // namespace platform
