// SPDX-License-Identifier: Apache-2.0
// Local network detection: the host name's first IPv4 address, the interface
// list for IPv6 availability and the subnet mask, an IPX probe (all from the
// system through platform/network_interfaces.h), the subnet range and the
// initial search scope from the stored settings.
#include "engine/local_network.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/identification.h"
#include "module/module_model.h"
#include "platform/network_interfaces.h"
#include "platform/win_types.h"
#include "store/discovery_settings_store.h"
#include "util/host_context.h"

namespace engine {

namespace {

std::string Dotted(const std::uint8_t* b) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return text;
}

std::vector<LocalAddress> ListLocalAddresses() {
  std::vector<LocalAddress> list;
  for (const platform::InterfaceAddress& address : platform::ListInterfaceAddresses()) {
    LocalAddress entry;
    entry.numericText = address.numericText;
    entry.isIpv6 = address.ipv6;
    if (entry.isIpv6) entry.bytes = address.bytes;
    list.push_back(std::move(entry));
  }
  return list;
}

std::vector<Ipv4Interface> ListIpv4Interfaces() {
  std::vector<Ipv4Interface> list;
  for (const platform::InterfaceAddress& address : platform::ListInterfaceAddresses()) {
    if (address.ipv6) continue;
    Ipv4Interface entry;
    entry.name = address.interfaceName;
    entry.loopback = address.loopback;
    entry.address = address.numericText;
    entry.netmask = address.netmask;
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

// The dot test drops IPv4 texts, which ListLocalAddresses lists as well. The prefix test includes
// the "%", so "fe80::1%eth0" is rejected while "fe80::1c2%eth0" passes, its first eight characters
// being "fe80::1c". The loopback is compared by bytes and not by text.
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
  std::string hostText = platform::HostIpv4Text();
  std::vector<LocalAddress> addresses;
  // Without IPv6 sockets there is no IPv6, whatever the interfaces hold.
  if (platform::Ipv6SocketsAvailable()) addresses = ListLocalAddresses();
  // Only ask IPX when IPv4 is there: the result would be forced off anyway.
  bool ipv4 = !hostText.empty() && hostText != "127.0.0.1" && hostText != "0.0.0.0";
  Availability result = ComputeAvailability(hostText, addresses, ipv4 && ProbeIpx());
  state.bIpv4Available = result.ipv4;
  state.bIpv6Available = result.ipv6;
  state.bTcpIpAvailable = result.tcpIp;
  state.bIpxAvailable = result.ipx;
  if (!hostText.empty()) state.ipLocalAddress = hostText.c_str();
}

bool ProbeIpx() { return platform::ProbeIpx(); }

std::string ChooseSubnetMask(const std::vector<Ipv4Interface>& interfaces, const std::string& localAddress) {
  for (const Ipv4Interface& i : interfaces)
    if (!i.loopback && i.address == localAddress && i.netmask != "0.0.0.0") return i.netmask;
  for (const Ipv4Interface& i : interfaces)
    if (!i.loopback && i.netmask != "0.0.0.0") return i.netmask;
  return "";
}

void GetSubnetMask(RunScope& state) {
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
    // Even with g = 256 this is 256 * 1 - 1 = 255, so it fits the byte.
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

int SystemMajorVersion() { return platform::SystemMajorVersion(); }

bool ModuleLoaded(const LDDM::CDiscoveryModule* module) {
  return module && (module->Products.GetCount() > 0 || !module->ModuleKey.empty());
}

namespace {

// Application hosts get IPv6 on systems above this major version.
constexpr int kLastOldSystem = 5;

// True when the system's major version is above the module's "OSVERSION";
// an absent or non-numeric threshold reads as 0.
bool AboveModuleThreshold(const LDDM::CDiscoveryModule& module, int systemMajor) {
  // The comparison is strict: with "OSVERSION" at 6, a system of version 6 does not pass and one
  // of version 7 does.
  return systemMajor > std::atoi(module.GetCheckValue("OSVERSION").c_str());
}

}  // namespace

bool Ipv6OsSupported(std::int32_t appType, const LDDM::CDiscoveryModule* loadedModule, int systemMajor) {
  if (appType != util::kModuleIdentified) return systemMajor > kLastOldSystem;
  // Only a null pointer counts as no module here. A caller holding a module that may not be loaded
  // has to turn it into null first, as RunsIpv6 does.
  if (!loadedModule) return true;
  return AboveModuleThreshold(*loadedModule, systemMajor);
}

bool Ipv6OsOffered(std::int32_t appType, const LDDM::CDiscoveryModule* module, int systemMajor) {
  if (appType != util::kModuleIdentified) return systemMajor > kLastOldSystem;
  // ModuleLoaded comes first because it also rejects null, which makes the dereference after it
  // valid.
  return ModuleLoaded(module) && AboveModuleThreshold(*module, systemMajor);
}

}  // namespace engine
