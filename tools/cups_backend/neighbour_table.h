// SPDX-License-Identifier: Apache-2.0
// The link-layer address of a neighbour, from the kernel's neighbour table
// (ARP for IPv4, NDP for IPv6, read over rtnetlink). A device that answered
// a broadcast or a link-local multicast is on the local link, so its IPv4
// and IPv6 addresses lead to the same hardware address: that is how the
// backend tells one device found over both from two devices.
#pragma once

#include <string>

namespace tool {

// "02:00:00:00:00:02" for the neighbour at `address` ("198.18.0.2",
// "fe80::d:2%eth0", "2001:db8::2"), or empty when the table has no
// complete entry for it.
std::string NeighbourHardwareAddress(const std::string& address);

}  // namespace tool
