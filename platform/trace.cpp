// SPDX-License-Identifier: Apache-2.0
// The trace hook: silent unless DISCOVERY_TRACE names a sink ("stderr" or a
// file to append to, which the rule of checked_file.h must accept). Each call
// writes one whole line under a lock, so lines of several threads never
// interleave. The OS calls are in trace_output.h's implementations.
#include "platform/trace.h"

#include <cstdarg>
#include <mutex>
#include <string>

#include "platform/environment.h"
#include "platform/trace_line.h"
#include "platform/trace_output.h"

namespace platform {

namespace {

struct Sink {
  std::mutex mutex;
  std::string target;  // the DISCOVERY_TRACE value the output was opened for
  TraceOutput output;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

// Makes the sink follow the current DISCOVERY_TRACE value; false when silent.
bool UpdateSink(Sink& sink) {
  const std::string target = EnvironmentVariable("DISCOVERY_TRACE").value_or("");
  if (target == sink.target) return sink.output.open();
  CloseTraceOutput(sink.output);
  sink.output = {};
  sink.target = target;
  if (target.empty()) return false;
  if (target == "stderr") {
    sink.output = StandardErrorOutput();
  } else {
    // The file is one of the user's, by the rule of checked_file.h: a link
    // planted in a shared folder never makes us append to someone's file.
    // A refused file is said once on stderr, since the trace cannot say it.
    std::string refusal;
    sink.output = OpenTraceFile(target, &refusal);
    if (!sink.output.open() && !refusal.empty())
      WriteTraceOutput(StandardErrorOutput(), std::string(kTracePrefix) + "trace file refused: " + refusal + "\n");
  }
  return sink.output.open();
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
  WriteTraceOutput(sink.output, line);
}

}  // namespace platform
