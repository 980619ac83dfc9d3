// SPDX-License-Identifier: Apache-2.0
// What a discovery searches: the transports, the IP versions, and the local
// subnet or an address range. One record that the run state, the discovery
// settings dialog's values and the discovery settings store all hold, and
// that they hand to each other whole.
#pragma once

#include <string>

#include "snmp/address_classes.h"

namespace store {

struct SearchScope {
  bool bTcpIpSearch = false;
  bool bIpxSearch = false;
  bool bIpv4Search = false;      // the IPv4 part of the TCP/IP search
  bool bIpv6Search = false;      // the IPv6 part of the TCP/IP search
  bool bUseLocalSubnet = true;   // the local subnet (true) or the ranges below
  IpAddress ipRangeFrom, ipRangeTo;
  std::string strIpv6RangeFrom, strIpv6RangeTo;

  // The scope alone, for records that hold it among other things.
  SearchScope& Scope() { return *this; }
  const SearchScope& Scope() const { return *this; }
};

}  // namespace store
