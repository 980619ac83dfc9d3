// SPDX-License-Identifier: Apache-2.0
// The local network on Windows (see network_interfaces.h): the adapters of
// GetAdaptersAddresses with their unicast addresses and prefix lengths,
// getaddrinfo, an AF_IPX socket (which Windows no longer offers) and the
// real system version from RtlGetVersion.
#include "platform/windows/winsock_api.h"

#include "platform/network_interfaces.h"

#include <cstring>

#include <wsipx.h>

#include "platform/win_types.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

// The IPv4 mask of a prefix length ("255.255.255.0" for 24).
std::string MaskOfPrefix(unsigned prefixLength) {
  // A prefix of 0 is set apart because shifting a 32-bit value by 32 is undefined, and 32 or more
  // gives all ones. For 20 the shift is 12: 1 << 12 is 4096, less 1 is 0xFFF, inverted 0xFFFFF000,
  // which is 255.255.240.0.
  std::uint32_t mask = prefixLength == 0 ? 0 : prefixLength >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefixLength)) - 1);
  // The bytes are split off highest first, which is network order whatever the byte order of the
  // machine.
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16),
                           static_cast<std::uint8_t>(mask >> 8), static_cast<std::uint8_t>(mask)};
  return IpText(IpFamily::kIpv4, bytes);
}

}  // namespace

// Gives an empty list both when the query fails and when there are no adapters, so callers cannot
// tell the two apart.
std::vector<AdapterEntry> ListAdapters(ULONG family) {
  std::vector<AdapterEntry> adapters;
  const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
  std::vector<unsigned char> buffer(16 * 1024);
  ULONG size = static_cast<ULONG>(buffer.size());
  ULONG result = ERROR_BUFFER_OVERFLOW;
  // The list may grow between the size query and the read: try a few times.
  for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
    // The first round keeps the 16 KiB. After ERROR_BUFFER_OVERFLOW the call has put the size it
    // needs in `size`, and the next round grows the buffer to that.
    buffer.resize(size);
    result = GetAdaptersAddresses(family, flags, nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()),
                                  &size);
  }
  if (result != NO_ERROR) return adapters;
  // The entries and the addresses they point to all lie inside `buffer`, so whatever is kept must
  // be copied out before this function returns.
  for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a; a = a->Next) {
    AdapterEntry entry;
    entry.name = a->FriendlyName ? FromWide(a->FriendlyName) : "";
    entry.up = a->OperStatus == IfOperStatusUp;
    entry.multicast = (a->Flags & IP_ADAPTER_NO_MULTICAST) == 0;
    entry.loopback = a->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
    // The interface index serves both families since Windows Vista; Wine
    // leaves Ipv6IfIndex 0 and takes IfIndex as the zone.
    entry.ipv6Index = a->Ipv6IfIndex != 0 ? a->Ipv6IfIndex : a->IfIndex;
    for (IP_ADAPTER_UNICAST_ADDRESS* u = a->FirstUnicastAddress; u; u = u->Next) {
      const SOCKET_ADDRESS& address = u->Address;
      // The length is checked against sockaddr_storage because the memcpy below copies that many
      // bytes into one.
      if (!address.lpSockaddr || address.iSockaddrLength <= 0 ||
          address.iSockaddrLength > static_cast<int>(sizeof(sockaddr_storage)))
        continue;
      AdapterEntry::Unicast unicast;
      std::memcpy(&unicast.address, address.lpSockaddr, static_cast<std::size_t>(address.iSockaddrLength));
      unicast.length = address.iSockaddrLength;
      unicast.prefixLength = u->OnLinkPrefixLength;
      entry.addresses.push_back(unicast);
    }
    adapters.push_back(std::move(entry));
  }
  return adapters;
}

// Flattens the adapters into one entry per IPv4 or IPv6 address, so an adapter with three
// addresses gives three entries and one without any gives none. An address that cannot be turned
// into text is left out.
std::vector<InterfaceAddress> ListInterfaceAddresses() {
  std::vector<InterfaceAddress> list;
  if (!StartSockets()) return list;
  for (const AdapterEntry& adapter : ListAdapters(AF_UNSPEC)) {
    for (const AdapterEntry::Unicast& unicast : adapter.addresses) {
      const int family = unicast.address.ss_family;
      if (family != AF_INET && family != AF_INET6) continue;
      char host[NI_MAXHOST] = {};
      // NI_NUMERICHOST asks for the address in digits, so no name lookup takes place here.
      if (getnameinfo(reinterpret_cast<const sockaddr*>(&unicast.address), unicast.length, host, sizeof host,
                      nullptr, 0, NI_NUMERICHOST) != 0)
        continue;
      InterfaceAddress entry;
      entry.interfaceName = adapter.name;
      entry.loopback = adapter.loopback;
      entry.ipv6 = family == AF_INET6;
      entry.numericText = host;
      if (entry.ipv6) {
        std::memcpy(entry.bytes.data(), &reinterpret_cast<const sockaddr_in6*>(&unicast.address)->sin6_addr, 16);
      } else {
        // An IPv4 address fills only the first 4 of the entry's bytes, and only this branch sets a
        // netmask.
        std::memcpy(entry.bytes.data(), &reinterpret_cast<const sockaddr_in*>(&unicast.address)->sin_addr, 4);
        entry.netmask = MaskOfPrefix(unicast.prefixLength);
      }
      list.push_back(std::move(entry));
    }
  }
  return list;
}

// Resolves the machine's own host name and gives the first IPv4 address found, or an empty text
// when any step fails. On a machine with several addresses, the resolver's order decides which one
// that is.
std::string HostIpv4Text() {
  if (!StartSockets()) return "";
  char name[kTextBufferSize] = {};
  // One byte less than the buffer is offered, so the zeroed last byte always ends the name.
  if (gethostname(name, static_cast<int>(sizeof name - 1)) != 0) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* result = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &result) != 0 || !result) return "";
  std::string text;
  if (result->ai_addr && result->ai_addr->sa_family == AF_INET)
    text = IpText(IpFamily::kIpv4,
                  reinterpret_cast<const std::uint8_t*>(&reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr));
  freeaddrinfo(result);
  return text;
}

// Tells only that the system will create an IPv6 socket, not that an IPv6 address or route exists.
bool Ipv6SocketsAvailable() {
  if (!StartSockets()) return false;
  SOCKET s = socket(AF_INET6, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) return false;
  closesocket(s);
  return true;
}

// Answers true only when a broadcast datagram of 1024 zero bytes is accepted for sending. Without
// IPX support the socket call already fails and nothing is sent.
bool ProbeIpx() {
  if (!StartSockets()) return false;
  SOCKET s = socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
  if (s == INVALID_SOCKET) return false;
  SOCKADDR_IPX target{};
  target.sa_family = AF_IPX;
  target.sa_socket = htons(0x900F);
  // A node number of all ones addresses every node, and the network number left at 0 means the
  // local network.
  std::memset(target.sa_nodenum, 0xFF, sizeof target.sa_nodenum);
  BOOL on = TRUE;
  // Winsock refuses to send to a broadcast address unless this option is set on the socket.
  setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
  bind(s, reinterpret_cast<const sockaddr*>(&target), sizeof target);
  char datagram[1024] = {};
  bool sent = sendto(s, datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) !=
              SOCKET_ERROR;
  closesocket(s);
  return sent;
}

int SystemMajorVersion() {
  // GetVersionEx answers what the program's manifest claims; ntdll's
  // RtlGetVersion answers the truth.
  using RtlGetVersionFunction = ::LONG(WINAPI*)(OSVERSIONINFOW*);
  // ntdll.dll is loaded in every Windows process, and GetModuleHandleW adds no reference, so there
  // is nothing to free afterwards.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return 0;
  auto get = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  OSVERSIONINFOW version{};
  // The size has to be filled in before the call, as it tells the function which layout it was
  // given.
  version.dwOSVersionInfoSize = sizeof version;
  // 0 stands for an unknown version; RtlGetVersion itself returns 0 for success.
  if (!get || get(&version) != 0) return 0;
  return static_cast<int>(version.dwMajorVersion);
}

}  // namespace platform
