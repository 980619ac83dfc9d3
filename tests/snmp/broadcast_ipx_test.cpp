// SPDX-License-Identifier: Apache-2.0
// The IPX broadcast on a system without IPX.
#include <gtest/gtest.h>

#include "snmp/broadcast.h"

namespace {

TEST(BroadcastIpx, NoIpxMeansAnInvalidTargetAndNothingFound) {
  GenAddressCollection list;
  list += GenAddress("00000000:010203040506/36879");
  for (int version : {1, 3}) {
    EXPECT_EQ(snmp::BroadcastIpx(3, list, version, "public"), -1);
    EXPECT_EQ(list.size(), 1);
  }
}

}  // namespace
