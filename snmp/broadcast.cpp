// SPDX-License-Identifier: Apache-2.0
// The three broadcasts of a pass (see broadcast.h).
#include "snmp/broadcast.h"

#include "snmp/broadcast_socket.h"

namespace snmp {
namespace {

// One IPv4 or IPv6 pass with an `Snmp` on `localPort`.
int UdpBroadcast(const char* targetText, std::uint16_t localPort, bool ipv6, int timeout,
                 UdpAddressCollection& addresses, int version, const std::string& community, std::stop_token stop,
                 int* missedAnswers, V3EngineCache* engines) {
  int status = 0;
  Snmp snmp(status, localPort, ipv6);
  const UdpAddress target(targetText);
  int sent = 0;
  if (version == 1) {
    const OctetStr communityText(community);
    sent = snmp.broadcast_discovery(addresses, timeout, target, version1, &communityText, stop);
  } else if (version == 3) {
    sent = snmp.broadcast_discovery(addresses, timeout, target, version3, nullptr, stop, engines);
  }
  if (missedAnswers) *missedAnswers = snmp.missed_answers();
  return target.valid() && sent == 0 ? 1 : -1;
}

}  // namespace

int BroadcastIpv4(int timeoutSeconds, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop, int* missedAnswers, V3EngineCache* engines) {
  return UdpBroadcast(kIpv4BroadcastTarget, 0, false, timeoutSeconds, addresses, version, community, stop, missedAnswers,
                      engines);
}

// The all-nodes request leaves from an ephemeral port: answers come back to
// whatever port sent it, and port 161 would need root and collide with a
// local agent.
int BroadcastIpv6(int timeoutSeconds, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop, int* missedAnswers, V3EngineCache* engines) {
  return UdpBroadcast(kIpv6BroadcastTarget, 0, true, timeoutSeconds, addresses, version, community, stop, missedAnswers,
                      engines);
}

int BroadcastIpx(int timeoutSeconds, GenAddressCollection& addresses, int version, const std::string& community,
                 std::stop_token stop) {
  int status = 0;
  Snmp snmp(status, IpxSockAddress(""));
  const IpxSockAddress target(kIpxBroadcastTarget);
  // Without IPX sockets the target cannot be reached: it counts as invalid.
  const bool usable = target.valid() && status == 0;
  if (usable && (version == 1 || version == 3)) {
    const OctetStr communityText(community);
    snmp.broadcast_discovery(addresses, timeoutSeconds, target, version == 1 ? version1 : version3,
                             version == 1 ? &communityText : nullptr, stop);
  }
  return usable ? 1 : -1;
}

}  // namespace snmp
