// SPDX-License-Identifier: Apache-2.0
// How many descriptors (files and sockets) this process may hold, and how
// many it holds now: what a budget of sockets in flight is computed from.
#pragma once

#include <cstddef>

namespace platform {

struct DescriptorUse {
  std::size_t limit = 0;  // the soft limit
  std::size_t open = 0;
};

// Linux: RLIMIT_NOFILE's soft limit (1024 when unreadable) and the entries
// of /proc/self/fd (half the limit without /proc). Windows has no limit of
// descriptors per process and no select limit once WSAPoll waits: it grants
// the library the common Linux soft limit of 1024 with none open, so a run
// holds as many sockets as on a usual Linux host at most.
DescriptorUse CurrentDescriptorUse();

}  // namespace platform
