// SPDX-License-Identifier: Apache-2.0
// The trace hook: silent unless DISCOVERY_TRACE names a sink ("stderr" or a
// file to append to, which the rule of checked_file.h must accept). Each call writes one whole line under a lock, so lines
// of several threads never interleave.
#include "platform/trace.h"

#include "platform/checked_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/trace_line.h"

namespace platform {

namespace {

struct Sink {
  std::mutex mutex;
  std::string target;  // the DISCOVERY_TRACE value the descriptor was opened for
  int fd = -1;
  bool ownsFd = false;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

// Makes the sink follow the current DISCOVERY_TRACE value; false when silent.
bool UpdateSink(Sink& sink) {
  const char* env = std::getenv("DISCOVERY_TRACE");
  std::string target = env ? env : "";
  if (target == sink.target) return sink.fd >= 0;
  if (sink.ownsFd) close(sink.fd);
  sink.fd = -1;
  sink.ownsFd = false;
  sink.target = target;
  if (target.empty()) return false;
  if (target == "stderr") {
    sink.fd = STDERR_FILENO;
  } else {
    // The file is one of the user's, by the rule of checked_file.h: a link
    // planted in a shared folder never makes us append to someone's file.
    // A refused file is said once on stderr, since the trace cannot say it.
    std::string refusal;
    sink.fd = OpenCheckedFileQuietly(target, O_WRONLY | O_CREAT | O_APPEND, 0600, &refusal);
    sink.ownsFd = sink.fd >= 0;
    if (!refusal.empty()) {
      const std::string line = std::string(kTracePrefix) + "trace file refused: " + refusal + "\n";
      if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
        // Nowhere left to say it.
      }
    }
  }
  return sink.fd >= 0;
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

  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t written = write(sink.fd, data, left);
    if (written <= 0) break;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

}  // namespace platform
