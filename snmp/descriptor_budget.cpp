// SPDX-License-Identifier: Apache-2.0
// The descriptor budget of GETs in flight (see descriptor_budget.h).
#include "snmp/descriptor_budget.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace snmp {

std::size_t GetsWithinDescriptorBudget(std::size_t softLimit, std::size_t openDescriptors) {
  const std::size_t reserve = std::max<std::size_t>(softLimit / 4, 64);
  if (softLimit <= openDescriptors + reserve) return 1;
  return softLimit - openDescriptors - reserve;
}

std::size_t GetsWithinDescriptorBudget() {
  rlimit limit{};
  std::size_t soft = 1024;  // the usual soft limit, when it cannot be read
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0)
    soft = limit.rlim_cur == RLIM_INFINITY ? std::numeric_limits<std::size_t>::max() / 2
                                           : static_cast<std::size_t>(limit.rlim_cur);
  std::size_t open = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error))
    ++open;
  // Without /proc every descriptor below the limit may be taken: count half.
  if (error && open == 0) open = soft / 2;
  return GetsWithinDescriptorBudget(soft, open);
}

}  // namespace snmp
