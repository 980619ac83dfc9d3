// SPDX-License-Identifier: Apache-2.0
// Winsock 2 and the IP helper for the Windows socket and network services:
// their headers in the order Windows needs (winsock2.h before windows.h),
// and the adapter list both services read.
#pragma once

#include "platform/windows/windows_api.h"

#include <winsock2.h>
#include <iphlpapi.h>

#include <string>
#include <vector>

#include <ws2tcpip.h>

#include "platform/sockets.h"

namespace platform {

// One adapter of GetAdaptersAddresses with its unicast addresses.
struct AdapterEntry {
  std::string name;            // the friendly name
  bool up = false, multicast = false, loopback = false;
  unsigned ipv6Index = 0;      // the zone of its IPv6 addresses
  struct Unicast {
    sockaddr_storage address{};
    int length = 0;
    unsigned prefixLength = 0;
  };
  std::vector<Unicast> addresses;
};
// The adapters of one family (AF_INET, AF_INET6 or AF_UNSPEC).
std::vector<AdapterEntry> ListAdapters(ULONG family);

}  // namespace platform
