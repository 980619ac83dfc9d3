// SPDX-License-Identifier: Apache-2.0
// The three broadcasts of a discovery pass and the broadcast time-out setting.
//
// Each broadcast takes the caller's default time-out (15 for a full pass,
// 3 for a short pass), looks up the effective time-out with
// GetBroadcastTimeout, sends one request (again every second of the pass,
// against loss) and fills `addresses` with every answering address as it
// arrives (each once per pass; earlier entries are kept). Version 1 sends SNMPv1 with `community`, 3 an SNMPv3 discovery
// probe; any other version sends nothing and leaves the list unchanged.
// Returns 1 when the target address is valid and the request went out (or
// there was nothing to send), -1 when the target is invalid or the request
// could not be sent (no socket, no route: the network went away). Runs on
// the calling thread until the time-out or until `stop` is requested.
#pragma once

#include <stop_token>
#include <string>

#include "snmp/address_classes.h"

namespace snmp {

constexpr const char* kIpv4BroadcastTarget = "255.255.255.255:161";
constexpr const char* kIpv6BroadcastTarget = "FF02::1/161";
constexpr const char* kIpxBroadcastTarget = "00000000:ffffffffffff/36879";
constexpr const char* kBroadcastTimeoutSection = "BroadcastTimeout";
constexpr const char* kBroadcastTimeoutKey = "TimeoutValue";
constexpr int kFullPassTimeout = 15;
constexpr int kShortPassTimeout = 3;

int BroadcastIpv4(int defaultTimeout, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop = {});
// Sent to ff02::1 port 161 on every interface that is up and can multicast;
// link-local answers keep their zone ("[fe80::1%eth0]/161").
int BroadcastIpv6(int defaultTimeout, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop = {});
// This platform has no IPX: the target is treated as invalid, nothing is
// sent and nothing found (-1).
int BroadcastIpx(int defaultTimeout, GenAddressCollection& addresses, int version, const std::string& community,
                 std::stop_token stop = {});

// The broadcast time-out: `defaultValue` 3 returns 3 without reading
// anything; otherwise the integer `key` of `section` in the file named by
// language string 400 in the machine data folder, taken when it is 3..30,
// else `defaultValue` (also when the language library or file is missing).
int GetBroadcastTimeout(const char* section, const char* key, int defaultValue);

}  // namespace snmp
