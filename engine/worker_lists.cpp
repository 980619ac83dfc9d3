// SPDX-License-Identifier: Apache-2.0
// The address lists of a run and their publication (see worker_lists.h).
#include "engine/worker_lists.h"

namespace engine {

// Any version other than 3 selects the v1 list. The pointer refers to a member, so this object
// keeps ownership.
UdpAddressCollection* WorkerLists::FullUdpList(Transport transport, int version) {
  bool v3 = version == 3;
  switch (transport) {
    case Transport::kIpv4: return v3 ? &ipv4V3 : &ipv4V1;
    case Transport::kIpv6: return v3 ? &ipv6V3 : &ipv6V1;
    default: return nullptr;
  }
}

UdpAddressCollection* WorkerLists::ShortUdpList(Transport transport, int version) {
  bool v3 = version == 3;
  switch (transport) {
    case Transport::kIpv4: return v3 ? &ipv4ShortV3 : &ipv4ShortV1;
    case Transport::kIpv6: return v3 ? &ipv6ShortV3 : &ipv6ShortV1;
    default: return nullptr;
  }
}

GenAddressCollection* WorkerLists::IpxList(int version) { return version == 3 ? &ipxV3 : &ipxV1; }

// IPv6 leaves the switch for the final return, so every path yields an index: kIpv4 with version 3
// gives kIpv4V3, slot 3 of finalCounts_.
WorkerLists::FullList WorkerLists::FullListOf(Transport transport, int version) {
  bool v3 = version == 3;
  switch (transport) {
    case Transport::kIpx: return v3 ? kIpxV3 : kIpxV1;
    case Transport::kIpv4: return v3 ? kIpv4V3 : kIpv4V1;
    case Transport::kIpv6: break;
  }
  return v3 ? kIpv6V3 : kIpv6V1;
}

void WorkerLists::PublishFinalCount(FullList list, int count) {
  finalCounts_[static_cast<std::size_t>(list)].store(count, std::memory_order_release);
}

void WorkerLists::SetFinalCount(FullList list, int count) { PublishFinalCount(list, count); }

void WorkerLists::SetDone(Transport transport) {
  // Release order makes counts stored earlier by this thread visible to a reader that sees true;
  // setting the flag first would let it read stale counts.
  done_[static_cast<std::size_t>(transport)].store(true, std::memory_order_release);
}

bool WorkerLists::IsDone(Transport transport) const {
  return done_[static_cast<std::size_t>(transport)].load(std::memory_order_acquire);
}

// Before publication this yields 0, the same as for an empty list, so IsDone must have returned
// true first.
int WorkerLists::FinalCount(FullList list) const {
  return finalCounts_[static_cast<std::size_t>(list)].load(std::memory_order_acquire);
}

void WorkerLists::Reset() {
  // Two loops, since a braced list needs one element type; pointers clear the members themselves,
  // not copies.
  for (auto* list : {&ipxV1, &ipxV3}) list->clear();
  for (auto* list : {&ipv4V1, &ipv4V3, &ipv4ShortV1, &ipv4ShortV3, &ipv6V1, &ipv6V3, &ipv6ShortV1, &ipv6ShortV3})
    list->clear();
  // Relaxed order is enough here: the release stores to the flags follow.
  for (auto& count : finalCounts_) count.store(0, std::memory_order_relaxed);
  for (auto& flag : done_) flag.store(false, std::memory_order_release);
}

}  // namespace engine
