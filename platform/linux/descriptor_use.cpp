// SPDX-License-Identifier: Apache-2.0
// Descriptor use on Linux (see descriptor_use.h).
#include "platform/descriptor_use.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include <sys/resource.h>

namespace platform {

DescriptorUse CurrentDescriptorUse() {
  DescriptorUse use;
  use.limit = 1024;  // the usual soft limit, when it cannot be read
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0)
    use.limit = limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<std::size_t>::max() / 2
                                                : static_cast<std::size_t>(limit.rlim_cur);
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error))
    ++use.open;
  // Without /proc every descriptor below the limit may be taken: count half.
  if (error && use.open == 0) use.open = use.limit / 2;
  return use;
}

}  // namespace platform
