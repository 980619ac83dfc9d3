// SPDX-License-Identifier: Apache-2.0
// How many GETs may be in flight at once in this process.
//
// Each GET of OverlappedGets holds one socket while it runs (its Net-SNMP
// session, or before it the SNMPv3 discovery probe's socket). The library
// runs inside a host process, often with the common soft limit of 1024
// descriptors, and the host's own files, sockets and Qt must never run short
// because a discovery run holds the rest: a quarter of the soft limit (at
// least 64) stays free beside what is already open.
#pragma once

#include <cstddef>

namespace snmp {

// The GETs that fit beside `openDescriptors` under `softLimit`; at least 1,
// so a run always goes on (one at a time, as a single GET does).
std::size_t GetsWithinDescriptorBudget(std::size_t softLimit, std::size_t openDescriptors);
// The same for this process now (platform::CurrentDescriptorUse).
std::size_t GetsWithinDescriptorBudget();

}  // namespace snmp
