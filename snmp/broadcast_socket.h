// SPDX-License-Identifier: Apache-2.0
// The broadcast transport: one UDP socket (IPv4, or IPv6 for the all-nodes
// group) that sends one SNMP request to a broadcast or multicast target,
// again every second while it waits (a lost request or answer costs a
// second, not the device), and collects every answering address until its
// time-out. Its receive buffer holds a whole subnet's answers at once.
//
// SNMPv1 sends a GET of sysObjectID.0 with the community; SNMPv3 sends an
// engine discovery probe (noAuthNoPriv, no user) to which every agent answers
// with a REPORT. Any well-formed answer from port 161 that matches the
// request counts; each address enters the list once per call, the moment it
// arrives. A stop request ends the wait early.
#pragma once

#include <cstdint>
#include <stop_token>

#include "platform/sockets.h"
#include "snmp/address_classes.h"

namespace snmp {
class V3EngineCache;
}

enum snmp_version { version1 = 0, version2c = 1, version3 = 3 };

class Snmp {
 public:
  // An IPv4 (bindIPv6 false) or IPv6 socket bound to `port` (0: any port).
  // status is 0 on success, else the system's error; a failed object finds nothing.
  Snmp(int& status, std::uint16_t port, bool bindIPv6);
  // The IPX transport; status is non-zero (and nothing is ever sent) when the
  // system has no IPX sockets.
  Snmp(int& status, const IpxSockAddress& local);
  ~Snmp();
  Snmp(const Snmp&) = delete;
  Snmp& operator=(const Snmp&) = delete;

  // Sends the request to `target` (IPv4 broadcast, or an IPv6 multicast
  // group, sent on every interface that is up and can multicast), every
  // second until the time-out, and appends
  // each answering address to `addresses` while waiting `timeoutSeconds`.
  // version: version1 (with `community`) or version3 (community ignored).
  // version3: every agent answers with a REPORT naming its engine (ID,
  // boots, time); `engines`, when given, keeps each under the address text
  // a GET takes (QueryText), so the GETs that follow need no probe of their own.
  // Returns 0 when the request was sent, else a negative value.
  int broadcast_discovery(UdpAddressCollection& addresses, int timeoutSeconds, const UdpAddress& target,
                          snmp_version version, const OctetStr* community, std::stop_token stop = {},
                          snmp::V3EngineCache* engines = nullptr);
  // IPX: with no IPX support nothing is sent; returns a negative value.
  int broadcast_discovery(GenAddressCollection& addresses, int timeoutSeconds, const IpxSockAddress& target,
                          snmp_version version, const OctetStr* community, std::stop_token stop = {});

  bool ok() const { return socket_.ok(); }
  // After a UDP broadcast_discovery: the answers the senders owe, summed
  // (copies sent minus copies a sender answered); more than 0 means the
  // link lost requests or answers. A device that answered no copy is not
  // known, so it is not counted.
  int missed_answers() const { return missedAnswers_; }

 private:
  platform::UdpSocket socket_;
  bool ipv6_ = false;
  int missedAnswers_ = 0;
};
