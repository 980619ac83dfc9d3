// SPDX-License-Identifier: Apache-2.0
// What the system says of the local network: the host name's IPv4 address,
// the interfaces' addresses and masks, whether IPv6 sockets exist, whether
// an IPX datagram can be sent, and the system's major version.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One address of one interface (getifaddrs on Linux, GetAdaptersAddresses
// on Windows).
struct InterfaceAddress {
  std::string interfaceName;
  bool loopback = false;
  bool ipv6 = false;
  std::array<std::uint8_t, 16> bytes{};  // IPv4: the first four
  std::string numericText;               // getnameinfo's text ("fe80::1%eth0")
  std::string netmask;                   // IPv4: dotted ("0.0.0.0" when unknown)
};
std::vector<InterfaceAddress> ListInterfaceAddresses();

// The host name's first IPv4 address as dotted text; "" when it does not
// resolve.
std::string HostIpv4Text();

// True when the system can make an IPv6 socket.
bool Ipv6SocketsAvailable();

// True when one IPX broadcast datagram (1024 zero bytes to every node,
// socket 0x900F) could be sent; false on a system without IPX sockets.
bool ProbeIpx();

// The major version of the running system (Linux: the kernel release's
// number before its first dot; Windows: the real one, not what a manifest
// shows); 0 when it cannot be read.
int SystemMajorVersion();

}  // namespace platform
