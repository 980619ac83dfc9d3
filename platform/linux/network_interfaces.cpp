// SPDX-License-Identifier: Apache-2.0
// The local network on Linux (see network_interfaces.h): getifaddrs,
// getaddrinfo, an AF_IPX socket (which Linux no longer offers) and uname.
#include "platform/network_interfaces.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ifaddrs.h>
#include <netdb.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include "platform/win_types.h"

#ifndef AF_IPX
#define AF_IPX 4
#endif

namespace platform {

namespace {

// Gives an empty string for a null address or one that is not IPv4. sin_addr is in network order,
// so its bytes in memory already stand in the order they are written, whatever the machine's
// endianness.
std::string Dotted(const sockaddr* address) {
  if (!address || address->sa_family != AF_INET) return "";
  const auto* b = reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<const sockaddr_in*>(address)->sin_addr);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

// RAII for a socket descriptor.
struct Socket {
  int fd;
  explicit Socket(int descriptor) : fd(descriptor) {}
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  // A copy would close the same number twice, and by then it could belong to another open file.
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
};

}  // namespace

// Makes one entry per address, so an interface with several addresses appears several times. A
// failed getifaddrs gives the same empty list as having no addresses.
std::vector<InterfaceAddress> ListInterfaceAddresses() {
  std::vector<InterfaceAddress> list;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return list;
  for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
    // getifaddrs may report an interface without an address, so this test must come before the
    // family is read.
    if (!i->ifa_addr) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    char host[500] = {};
    // NI_NUMERICHOST formats the address without a name lookup.
    if (getnameinfo(i->ifa_addr, length, host, sizeof host - 1, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    InterfaceAddress entry;
    entry.interfaceName = i->ifa_name ? i->ifa_name : "";
    entry.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    entry.ipv6 = family == AF_INET6;
    entry.numericText = host;
    if (entry.ipv6) {
      std::memcpy(entry.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, 16);
    } else {
      // IPv4 fills only the first 4 bytes; entry.ipv6 tells how many count.
      std::memcpy(entry.bytes.data(), &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, 4);
      entry.netmask = i->ifa_netmask ? Dotted(i->ifa_netmask) : "0.0.0.0";
    }
    list.push_back(std::move(entry));
  }
  freeifaddrs(interfaces);
  return list;
}

std::string HostIpv4Text() {
  // Nothing is sent here: the socket only shows that IPv4 can be used.
  Socket probe(socket(AF_INET, SOCK_DGRAM, 0));
  if (probe.fd < 0) return "";
  char name[kTextBufferSize] = {};
  // The last byte stays zero, so even a truncated name is terminated.
  if (gethostname(name, sizeof name - 1) != 0) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return "";
  // Only the first result counts, and it is copied to text before the list is freed.
  std::string text = Dotted(result->ai_addr);
  freeaddrinfo(result);
  return text;
}

bool Ipv6SocketsAvailable() {
  Socket ipv6(socket(AF_INET6, SOCK_STREAM, 0));
  return ipv6.fd >= 0;
}

bool ProbeIpx() {
  Socket ipx(socket(AF_IPX, SOCK_DGRAM, 0));
  if (ipx.fd < 0) return false;
  // sockaddr_ipx: family, port (network order), network, node, type.
  struct {
    sa_family_t family;
    std::uint16_t port;
    std::uint32_t network;
    unsigned char node[6];
    std::uint8_t type;
    // Fills the struct to 2+2+4+6+1+1 = 16 bytes without padding.
    unsigned char zero;
  } target{};
  target.family = AF_IPX;
  target.port = htons(0x900F);
  target.network = 0;
  std::memset(target.node, 0xFF, sizeof target.node);
  int on = 1;
  setsockopt(ipx.fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  bind(ipx.fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  unsigned char datagram[1024] = {};
  // Success means the kernel took the datagram; no answer is awaited.
  return sendto(ipx.fd, datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) >= 0;
}

int SystemMajorVersion() {
  utsname name{};
  if (uname(&name) != 0) return 0;
  // atoi stops at the first non-digit, so "6.8.0" gives 6.
  return std::atoi(name.release);
}

}  // namespace platform
