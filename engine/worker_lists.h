// SPDX-License-Identifier: Apache-2.0
// The address lists of one discovery run, which its two threads share: the
// broadcast thread fills them, the query thread walks them while they fill.
// The lists lock themselves; a transport's final counts are stored before
// its done flag, with release order, and read after it with acquire order.
#pragma once

#include <array>
#include <atomic>

#include "engine/discovery_sink.h"
#include "snmp/address_classes.h"

namespace engine {

class WorkerLists {
 public:
  // Index of a full list's final count.
  enum FullList { kIpxV1 = 0, kIpxV3, kIpv4V1, kIpv4V3, kIpv6V1, kIpv6V3, kFullListCount };

  GenAddressCollection ipxV1, ipxV3;
  UdpAddressCollection ipv4V1, ipv4V3, ipv4ShortV1, ipv4ShortV3;
  UdpAddressCollection ipv6V1, ipv6V3, ipv6ShortV1, ipv6ShortV3;

  // The full and short lists of a transport and version (short: null for IPX).
  UdpAddressCollection* FullUdpList(Transport transport, int version);
  UdpAddressCollection* ShortUdpList(Transport transport, int version);
  GenAddressCollection* IpxList(int version);
  static FullList FullListOf(Transport transport, int version);

  // Broadcast thread: the final counts of a transport, then its done flag.
  void PublishFinalCount(FullList list, int count);
  void SetDone(Transport transport);
  // Query thread.
  bool IsDone(Transport transport) const;
  int FinalCount(FullList list) const;
  // The merge step makes a grown full list's count the final one.
  void SetFinalCount(FullList list, int count);

  // Empties every list, zeroes the counts, clears the done flags. Only while
  // no worker thread runs.
  void Reset();

 private:
  std::array<std::atomic<int>, kFullListCount> finalCounts_{};
  std::array<std::atomic<bool>, 3> done_{};
};

}  // namespace engine
