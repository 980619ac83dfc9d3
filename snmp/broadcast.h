// SPDX-License-Identifier: Apache-2.0
// The three broadcasts of a discovery pass.
//
// Each broadcast listens for `timeoutSeconds` (the caller's: 3 for a short
// pass, the configured time-out for a full one), sends one request (again
// every second of the pass, against loss) and fills `addresses` with every
// answering address as it arrives (each once per pass; earlier entries are
// kept). Version 1 sends SNMPv1 with `community`, 3 an SNMPv3 discovery
// probe; any other version sends nothing and leaves the list unchanged.
// Returns 1 when the target address is valid and the request went out (or
// there was nothing to send), -1 when the target is invalid or the request
// could not be sent (no socket, no route: the network went away). Runs on
// the calling thread until the time-out or until `stop` is requested.
// `missedAnswers`, when given, receives the answers the pass's senders
// still owe (Snmp::missed_answers): more than 0 shows loss on the link.
// `engines`, when given, keeps the SNMPv3 engines the answers to a version 3
// pass name (see Snmp::broadcast_discovery).
#pragma once

#include <stop_token>
#include <string>

#include "snmp/address_classes.h"

namespace snmp {

class V3EngineCache;

constexpr const char* kIpv4BroadcastTarget = "255.255.255.255:161";
constexpr const char* kIpv6BroadcastTarget = "FF02::1/161";
constexpr const char* kIpxBroadcastTarget = "00000000:ffffffffffff/36879";
// How long a short pass listens.
constexpr int kShortPassTimeout = 3;

int BroadcastIpv4(int timeoutSeconds, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop = {}, int* missedAnswers = nullptr, V3EngineCache* engines = nullptr);
// Sent to ff02::1 port 161 on every interface that is up and can multicast;
// link-local answers keep their zone ("[fe80::1%eth0]/161").
int BroadcastIpv6(int timeoutSeconds, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop = {}, int* missedAnswers = nullptr, V3EngineCache* engines = nullptr);
// This platform has no IPX: the target is treated as invalid, nothing is
// sent and nothing found (-1).
int BroadcastIpx(int timeoutSeconds, GenAddressCollection& addresses, int version, const std::string& community,
                 std::stop_token stop = {});

}  // namespace snmp
