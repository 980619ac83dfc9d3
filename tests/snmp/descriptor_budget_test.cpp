// SPDX-License-Identifier: Apache-2.0
// The descriptor budget of GETs in flight: the host keeps a quarter of its
// soft limit (at least 64) beside what it has open, and a run always goes on.
#include "snmp/descriptor_budget.h"

#include <cstddef>

#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>

namespace {

TEST(DescriptorBudget, LeavesTheHostAQuarterOfItsLimitAndAlwaysOne) {
  struct Case {
    std::size_t soft, open, expected;
  };
  const Case cases[] = {
      {1024, 30, 738},        // the common limit: 256 stay free
      {1024, 700, 68},
      {1024, 768, 1},         // nothing beside the reserve: one at a time
      {1024, 2000, 1},        // more open than the limit (it was lowered)
      {200, 10, 126},         // a small limit keeps 64
      {65536, 100, 49052},
  };
  for (const Case& c : cases)
    EXPECT_EQ(snmp::GetsWithinDescriptorBudget(c.soft, c.open), c.expected) << c.soft << " " << c.open;
}

// Under a lowered soft limit, the sockets of a full budget leave the host
// its reserve: 64 more descriptors still open.
TEST(DescriptorBudget, ASocketPerGetOfTheBudgetLeavesTheReserveFree) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  const std::size_t budget = snmp::GetsWithinDescriptorBudget();
  std::vector<int> fds;
  for (std::size_t i = 0; i < budget; ++i) fds.push_back(socket(AF_INET, SOCK_DGRAM, 0));
  int more = 0;
  for (; more < 64; ++more) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) break;
    fds.push_back(fd);
  }
  std::size_t failed = 0;
  for (int fd : fds) {
    if (fd < 0) ++failed;
    else close(fd);
  }
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_GT(budget, 1u);
  EXPECT_EQ(failed, 0u) << "a socket of the budget could not be opened";
  EXPECT_EQ(more, 64) << "the host's reserve";
}

}  // namespace
