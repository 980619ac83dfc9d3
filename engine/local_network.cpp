// SPDX-License-Identifier: Apache-2.0
// Local network detection on POSIX sockets: the host name's first IPv4
// address, the interface list (getifaddrs) for IPv6 availability and the
// subnet mask, an IPX probe (an AF_IPX socket, which Linux no longer offers),
// the subnet range and the initial search scope from the stored settings.
#include "engine/local_network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <cstring>

#include "platform/win_types.h"
#include "store/discovery_settings_store.h"
#include "engine/identification.h"
#include "module/module_model.h"
#include "util/host_context.h"

#ifndef AF_IPX
#define AF_IPX 4
#endif

namespace engine {

namespace {

std::string Dotted(const std::uint8_t* b) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

std::string Dotted(const sockaddr* address) {
  if (!address || address->sa_family != AF_INET) return "";
  const auto* in = reinterpret_cast<const sockaddr_in*>(address);
  return Dotted(reinterpret_cast<const std::uint8_t*>(&in->sin_addr));
}

// RAII for a socket descriptor.
struct Socket {
  int fd;
  explicit Socket(int descriptor) : fd(descriptor) {}
  ~Socket() {
    if (fd >= 0) close(fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
};

// The host name's first IPv4 address as text; "" when it does not resolve.
std::string HostIpv4Text() {
  Socket probe(socket(AF_INET, SOCK_DGRAM, 0));
  if (probe.fd < 0) return "";
  char name[platform::kTextBufferSize] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return "";
  std::string text = Dotted(result->ai_addr);
  freeaddrinfo(result);
  return text;
}

std::vector<LocalAddress> ListLocalAddresses() {
  std::vector<LocalAddress> list;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return list;
  for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    char host[500] = {};
    if (getnameinfo(i->ifa_addr, length, host, sizeof host - 1, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    LocalAddress entry;
    entry.numericText = host;
    entry.isIpv6 = family == AF_INET6;
    if (entry.isIpv6)
      std::memcpy(entry.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr, 16);
    list.push_back(std::move(entry));
  }
  freeifaddrs(interfaces);
  return list;
}

std::vector<Ipv4Interface> ListIpv4Interfaces() {
  std::vector<Ipv4Interface> list;
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) return list;
  for (ifaddrs* i = interfaces; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    Ipv4Interface entry;
    entry.name = i->ifa_name ? i->ifa_name : "";
    entry.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    entry.address = Dotted(i->ifa_addr);
    entry.netmask = i->ifa_netmask ? Dotted(i->ifa_netmask) : "0.0.0.0";
    list.push_back(std::move(entry));
  }
  freeifaddrs(interfaces);
  return list;
}

}  // namespace

bool CountsForIpv6(const LocalAddress& address) {
  const std::string& text = address.numericText;
  if (text.find('.') != std::string::npos) return false;
  std::string first8 = text.substr(0, 8);
  if (first8 == "fe80::1%" || first8 == "FE80::1%") return false;
  util::Ipv6Bytes loopback{};
  loopback[15] = 1;
  if (address.isIpv6 && address.bytes == loopback) return false;
  return true;
}

Availability ComputeAvailability(const std::string& hostAddressText, const std::vector<LocalAddress>& addresses,
                                 bool ipxProbe) {
  Availability result;
  result.localAddress = hostAddressText;
  result.ipv4 = !hostAddressText.empty() && hostAddressText != "127.0.0.1" && hostAddressText != "0.0.0.0";
  for (const LocalAddress& address : addresses)
    if (CountsForIpv6(address)) {
      result.ipv6 = true;
      break;
    }
  result.tcpIp = result.ipv4 || result.ipv6;
  result.ipx = ipxProbe && result.ipv4;
  return result;
}

void CheckInstalledProtocols(RunScope& state) {
  std::string hostText = HostIpv4Text();
  std::vector<LocalAddress> addresses;
  {
    // The address list is asked for through an IPv6 socket; without one
    // there is no IPv6.
    Socket ipv6(socket(AF_INET6, SOCK_STREAM, 0));
    if (ipv6.fd >= 0) addresses = ListLocalAddresses();
  }
  // Only ask IPX when IPv4 is there: the result would be forced off anyway.
  bool ipv4 = !hostText.empty() && hostText != "127.0.0.1" && hostText != "0.0.0.0";
  Availability result = ComputeAvailability(hostText, addresses, ipv4 && ProbeIpx());
  state.bIpv4Available = result.ipv4;
  state.bIpv6Available = result.ipv6;
  state.bTcpIpAvailable = result.tcpIp;
  state.bIpxAvailable = result.ipx;
  if (!hostText.empty()) state.ipLocalAddress = hostText.c_str();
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
  return sendto(ipx.fd, datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) >= 0;
}

std::string ChooseSubnetMask(const std::vector<Ipv4Interface>& interfaces, const std::string& localAddress) {
  for (const Ipv4Interface& i : interfaces)
    if (!i.loopback && i.address == localAddress && i.netmask != "0.0.0.0") return i.netmask;
  for (const Ipv4Interface& i : interfaces)
    if (!i.loopback && i.netmask != "0.0.0.0") return i.netmask;
  return "";
}

void GetSubnetMask(RunScope& state) {
  Socket probe(socket(AF_INET, SOCK_DGRAM, 0));
  if (probe.fd < 0) return;
  std::string local = state.ipLocalAddress.valid() ? state.ipLocalAddress.get_printable() : "";
  std::string mask = ChooseSubnetMask(ListIpv4Interfaces(), local);
  if (!mask.empty()) state.ipSubnetMask = mask.c_str();
}

void ComputeSubnetRange(const IpAddress& mask, const IpAddress& address, IpAddress& from, IpAddress& to) {
  if (mask == IpAddress("0.0.0.0")) {
    from = "0.0.0.0";
    to = "0.0.0.0";
    return;
  }
  std::uint8_t low[4], high[4];
  for (int i = 0; i < 4; ++i) {
    unsigned m = mask[i];
    int k = 0;
    while (k < 8 && !(m & (1u << k))) ++k;
    unsigned g = 1u << k;
    unsigned octet = address[i];
    low[i] = static_cast<std::uint8_t>(g * (octet / g));
    high[i] = static_cast<std::uint8_t>(g * (octet / g + 1) - 1);
  }
  from = Dotted(low).c_str();
  to = Dotted(high).c_str();
}

namespace {
bool IsIpv4Text(const std::string& text) {
  IpAddress address(text);
  return address.valid() && address.get_ip_version() == 4;
}
}  // namespace

bool InitSearchScope(DiscoveryRunState& state) {
  int kind = store::SettingsLocationKindOf(state.m_nAppType, state.m_pModule);
  bool read = true;
  state.bUseLocalSubnet = true;
  if (state.bTcpIpAvailable) {
    const std::optional<int> tcpIp = store::ReadNumber(store::kIdIpDiscovery, kind);
    read = tcpIp.has_value();
    state.bTcpIpSearch = tcpIp.value_or(0) != 0;
    state.bIpv4Search = state.bIpv4Available;
    state.bIpv6Search = state.bIpv6Available;
  } else {
    state.bTcpIpSearch = state.bIpv4Search = state.bIpv6Search = false;
  }
  state.bIpxSearch = state.bIpxAvailable;
  ApplyInitialFamilySelection(state);

  constexpr int kTextField = static_cast<int>(platform::kTextBufferSize);
  std::string from, to;
  read = store::ReadText(store::kIdRangeFrom, from, kTextField, kind) && read;
  read = store::ReadText(store::kIdRangeTo, to, kTextField, kind) && read;
  read = store::ReadText(store::kIdIpv6RangeFrom, state.strIpv6RangeFrom, kTextField, kind) && read;
  read = store::ReadText(store::kIdIpv6RangeTo, state.strIpv6RangeTo, kTextField, kind) && read;
  state.ipRangeFrom = from.c_str();
  state.ipRangeTo = to.c_str();
  if ((state.bTcpIpSearch && state.bUseLocalSubnet) || !IsIpv4Text(from) || !IsIpv4Text(to))
    ComputeSubnetRange(state.ipSubnetMask, state.ipLocalAddress, state.ipRangeFrom, state.ipRangeTo);
  return read;
}

int SystemMajorVersion() {
  utsname name{};
  if (uname(&name) != 0) return 0;
  return std::atoi(name.release);
}

bool ModuleLoaded(const LDDM::CDiscoveryModule* module) {
  return module && (module->Products.GetCount() > 0 || !module->ModuleKey.empty());
}

namespace {

// Application hosts get IPv6 on systems above this major version.
constexpr int kLastOldSystem = 5;

// True when the system's major version is above the module's "OSVERSION";
// an absent or non-numeric threshold reads as 0.
bool AboveModuleThreshold(const LDDM::CDiscoveryModule& module, int systemMajor) {
  return systemMajor > std::atoi(module.GetCheckValue("OSVERSION").c_str());
}

}  // namespace

bool Ipv6OsSupported(std::int32_t appType, const LDDM::CDiscoveryModule* loadedModule, int systemMajor) {
  if (appType != util::kModuleIdentified) return systemMajor > kLastOldSystem;
  if (!loadedModule) return true;
  return AboveModuleThreshold(*loadedModule, systemMajor);
}

bool Ipv6OsOffered(std::int32_t appType, const LDDM::CDiscoveryModule* module, int systemMajor) {
  if (appType != util::kModuleIdentified) return systemMajor > kLastOldSystem;
  return ModuleLoaded(module) && AboveModuleThreshold(*module, systemMajor);
}

}  // namespace engine
