// SPDX-License-Identifier: Apache-2.0
// The broadcast time-out setting in the machine data folder, and the IPX
// broadcast on a system without IPX.
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "snmp/broadcast.h"
#include "tests/support/temp_environment.h"

namespace {

using testing_support::TempEnvironment;

std::string TimeoutFile(const TempEnvironment& env) { return env.machineDir() + "/DiscoveryTimeout.ini"; }

int FullPassTimeout() {
  // The last argument is the value a full pass falls back to, which the cases below expect to be
  // 15.
  return snmp::GetBroadcastTimeout(snmp::kBroadcastTimeoutSection, snmp::kBroadcastTimeoutKey,
                                        snmp::kFullPassTimeout);
}

TEST(BroadcastTimeout, TakesThreeToThirtyElseTheDefault) {
  TempEnvironment env;
  // Both ends of the range are accepted, and a value outside it gives the default, not the nearest
  // limit: 2 yields 15, not 3. 4000000000 does not fit a 32-bit int.
  const std::pair<const char*, int> cases[] = {{"2", 15}, {"3", 3}, {"20", 20}, {"30", 30}, {"31", 15},
                                               {"-5", 15}, {"", 15}, {"abc", 15}, {"4000000000", 15}};
  for (const auto& [value, expected] : cases) {
    ASSERT_TRUE(testing_support::WriteFile(TimeoutFile(env),
                                           std::string("[BroadcastTimeout]\nTimeoutValue=") + value + "\n"));
    EXPECT_EQ(FullPassTimeout(), expected) << "TimeoutValue=" << value;
  }
  // The right key under another section must not count, nor may a missing file fail.
  ASSERT_TRUE(testing_support::WriteFile(TimeoutFile(env), "[Other]\nTimeoutValue=20\n"));
  EXPECT_EQ(FullPassTimeout(), 15);
  std::remove(TimeoutFile(env).c_str());
  EXPECT_EQ(FullPassTimeout(), 15);
}

TEST(BroadcastTimeout, ShortPassNeverOpensTheFile) {
  TempEnvironment env;
  ASSERT_TRUE(testing_support::WriteFile(TimeoutFile(env), "[BroadcastTimeout]\nTimeoutValue=20\n"));
  // Non-blocking, so that read returns -1 at once when no event is queued; otherwise the check
  // after the short pass would hang.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch needs an existing file and is added after the write, so the test's own opening of it
  // is not recorded.
  ASSERT_GE(inotify_add_watch(watch, TimeoutFile(env).c_str(), IN_OPEN), 0);
  char events[4096];

  EXPECT_EQ(snmp::GetBroadcastTimeout("BroadcastTimeout", "TimeoutValue", 3), 3);
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the short pass opened the settings file";

  // The control: a full pass does open it (so the watch works).
  EXPECT_EQ(FullPassTimeout(), 20);
  EXPECT_GT(read(watch, events, sizeof events), 0);
  close(watch);
}

TEST(BroadcastIpx, NoIpxMeansAnInvalidTargetAndNothingFound) {
  GenAddressCollection list;
  // One address is in the list beforehand, so the size check shows that the failed call neither
  // adds nor removes entries.
  list += GenAddress("00000000:010203040506/36879");
  for (int version : {1, 3}) {
    EXPECT_EQ(snmp::BroadcastIpx(3, list, version, "public"), -1);
    EXPECT_EQ(list.size(), 1);
  }
}

}  // namespace
