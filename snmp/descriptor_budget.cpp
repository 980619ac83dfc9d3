// SPDX-License-Identifier: Apache-2.0
// The descriptor budget of GETs in flight (see descriptor_budget.h).
#include "snmp/descriptor_budget.h"

#include <algorithm>

#include "platform/descriptor_use.h"

namespace snmp {

std::size_t GetsWithinDescriptorBudget(std::size_t softLimit, std::size_t openDescriptors) {
  const std::size_t reserve = std::max<std::size_t>(softLimit / 4, 64);
  if (softLimit <= openDescriptors + reserve) return 1;
  return softLimit - openDescriptors - reserve;
}

std::size_t GetsWithinDescriptorBudget() {
  const platform::DescriptorUse use = platform::CurrentDescriptorUse();
  return GetsWithinDescriptorBudget(use.limit, use.open);
}

}  // namespace snmp
