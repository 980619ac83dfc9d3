// SPDX-License-Identifier: Apache-2.0
// The OS half of the trace sink (trace.cpp holds the rest): where its lines
// are written, opened, written to and closed by each OS's own calls.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct TraceOutput {
  // What lines are written to: a descriptor on Linux, a HANDLE on Windows;
  // -1 (INVALID_HANDLE_VALUE there) when there is none.
  std::intptr_t handle = -1;
  int ownedFd = -1;  // the descriptor to close when the sink changes; -1 when none is owned
  bool open() const { return handle != -1; }
};

// The process's standard error.
TraceOutput StandardErrorOutput();

// The trace file `path`, opened to append by the rule of checked_file.h; no
// output, with the reason in `refusal` when the rule refuses it.
TraceOutput OpenTraceFile(const std::string& path, std::string* refusal);

void CloseTraceOutput(const TraceOutput& output);

// Writes `text` to `output`; a failure is not reported (nowhere left to say it).
void WriteTraceOutput(const TraceOutput& output, const std::string& text);

}  // namespace platform
