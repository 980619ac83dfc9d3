// SPDX-License-Identifier: Apache-2.0
// The three broadcasts of a pass and the broadcast time-out (see broadcast.h).
#include "snmp/broadcast.h"

#include "resources/string_ids.h"
#include "snmp/broadcast_socket.h"
#include "platform/environment.h"
#include "platform/profile.h"
#include "util/language_library.h"

namespace snmp {
namespace {

// One IPv4 or IPv6 pass with an `Snmp` on `localPort`.
int UdpBroadcast(const char* targetText, std::uint16_t localPort, bool ipv6, int defaultTimeout,
                 UdpAddressCollection& addresses, int version, const std::string& community, std::stop_token stop) {
  const int timeout = GetBroadcastTimeout(kBroadcastTimeoutSection, kBroadcastTimeoutKey, defaultTimeout);
  int status = 0;
  Snmp snmp(status, localPort, ipv6);
  const UdpAddress target(targetText);
  int sent = 0;
  if (version == 1) {
    const OctetStr communityText(community);
    sent = snmp.broadcast_discovery(addresses, timeout, target, version1, &communityText, stop);
  } else if (version == 3) {
    sent = snmp.broadcast_discovery(addresses, timeout, target, version3, nullptr, stop);
  }
  return target.valid() && sent == 0 ? 1 : -1;
}

}  // namespace

int BroadcastIpv4(int defaultTimeout, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop) {
  return UdpBroadcast(kIpv4BroadcastTarget, 0, false, defaultTimeout, addresses, version, community, stop);
}

// The all-nodes request leaves from an ephemeral port: answers come back to
// whatever port sent it, and port 161 would need root and collide with a
// local agent.
int BroadcastIpv6(int defaultTimeout, UdpAddressCollection& addresses, int version, const std::string& community,
                  std::stop_token stop) {
  return UdpBroadcast(kIpv6BroadcastTarget, 0, true, defaultTimeout, addresses, version, community, stop);
}

int BroadcastIpx(int defaultTimeout, GenAddressCollection& addresses, int version, const std::string& community,
                 std::stop_token stop) {
  const int timeout = GetBroadcastTimeout(kBroadcastTimeoutSection, kBroadcastTimeoutKey, defaultTimeout);
  int status = 0;
  Snmp snmp(status, IpxSockAddress(""));
  const IpxSockAddress target(kIpxBroadcastTarget);
  // Without IPX sockets the target cannot be reached: it counts as invalid.
  const bool usable = target.valid() && status == 0;
  if (usable && (version == 1 || version == 3)) {
    const OctetStr communityText(community);
    snmp.broadcast_discovery(addresses, timeout, target, version == 1 ? version1 : version3,
                             version == 1 ? &communityText : nullptr, stop);
  }
  return usable ? 1 : -1;
}

int GetBroadcastTimeout(const char* section, const char* key, int defaultValue) {
  if (defaultValue == kShortPassTimeout) return kShortPassTimeout;
  std::string fileName;
  {
    util::LanguageLibrary library(util::CurrentLanguageLibraryName());
    if (!library.loaded()) return defaultValue;
    fileName = library.text(strings::kTimeoutFile);
  }
  std::string folder;
  if (fileName.empty() || !platform::ExpandEnvironmentStrings("%ALLUSERSPROFILE%", folder)) return defaultValue;
  const int value =
      static_cast<int>(platform::GetPrivateProfileInt(section, key, defaultValue, folder + "/" + fileName));
  return value >= 3 && value <= 30 ? value : defaultValue;
}

}  // namespace snmp
