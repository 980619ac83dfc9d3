// SPDX-License-Identifier: Apache-2.0
// What the kernel says about the memory that holds a secret: whether its
// mapping is left out of core dumps (VmFlags "dd" in /proc/self/smaps), and
// the process's own dump settings, which the library must not change.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/prctl.h>

namespace testing_support {

// True when the byte at `address` lies in a mapping marked MADV_DONTDUMP.
inline bool ExcludedFromCoreDumps(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return (line + " ").find(" dd ") != std::string::npos;
  }
  return false;
}

// The dump settings of this process: dumpable flag and coredump filter.
inline std::string DumpSettings() {
  std::ifstream filter("/proc/self/coredump_filter");
  std::string mask;
  filter >> mask;
  return std::to_string(prctl(PR_GET_DUMPABLE)) + " " + mask;
}

}  // namespace testing_support
