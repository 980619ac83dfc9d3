// SPDX-License-Identifier: Apache-2.0
// Local network detection: which transports the machine offers, its own IPv4
// address and subnet mask, the subnet range, and the initial search scope of
// a run. Each step has a pure core over plain inputs (tested with tables) and
// a wrapper that asks the sockets layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/run_state.h"
#include "snmp/address_classes.h"

namespace LDDM {
class CDiscoveryModule;
}  // namespace LDDM

namespace engine {

// A local IPv6 (or other) address as the sockets layer lists it.
struct LocalAddress {
  std::string numericText;    // getnameinfo's numeric host text ("fe80::1%eth0")
  bool isIpv6 = false;
  util::Ipv6Bytes bytes{};    // the IPv6 address bytes
};

// True when this address makes IPv6 available: no "." in its text, not
// "fe80::1%" (first 8 characters, either case), not "::1".
bool CountsForIpv6(const LocalAddress& address);

// The availability flags from the host name's first IPv4 address text (empty
// when the name did not resolve), the local address list and the IPX probe.
struct Availability {
  bool ipv4 = false, ipv6 = false, tcpIp = false, ipx = false;
  std::string localAddress;   // "" when unresolved
};
Availability ComputeAvailability(const std::string& hostAddressText, const std::vector<LocalAddress>& addresses,
                                 bool ipxProbe);

// Sets bIpv4Available, bIpv6Available, bTcpIpAvailable, bIpxAvailable and
// ipLocalAddress from the host name and the interface list.
void CheckInstalledProtocols(RunScope& scope);

// True when one IPX broadcast datagram (1024 zero bytes to every node,
// socket 0x900F) could be sent. False on a system without IPX sockets.
bool ProbeIpx();

// An IPv4 interface address as the system lists it.
struct Ipv4Interface {
  std::string name;
  bool loopback = false;
  std::string address;   // dotted
  std::string netmask;   // dotted
};

// The mask to use: that of the interface holding `localAddress` when one
// does (and its mask is not 0.0.0.0), else the first non-loopback interface
// with a non-zero mask; "" when none.
std::string ChooseSubnetMask(const std::vector<Ipv4Interface>& interfaces, const std::string& localAddress);

// Sets ipSubnetMask from the interface list; leaves it unchanged when
// nothing suitable is found.
void GetSubnetMask(RunScope& scope);

// The inclusive range of the subnet of `address` under `mask`, octet by octet.
void ComputeSubnetRange(const IpAddress& mask, const IpAddress& address, IpAddress& from, IpAddress& to);

// Sets the search switches, the ranges and the initial family selection
// from the availability results and the stored discovery settings. False
// when the host's language library, which names their key, could not be
// loaded: the settings then read as their defaults.
bool InitSearchScope(DiscoveryRunState& state);

// The major version of the running system (on this platform the kernel's
// release number before its first dot); 0 when it cannot be read.
int SystemMajorVersion();

// True when `module` holds a loaded configuration (it has products or a key).
bool ModuleLoaded(const LDDM::CDiscoveryModule* module);

// The newer-OS test a run makes before its threads start: whether IPv6
// discovery runs on a system of major version `systemMajor`. A module-
// identified host with a loaded module needs a version above the module's
// check value "OSVERSION" (absent or not a number: 0); one without a module
// always runs it; every other host needs a version above 5. `loadedModule`
// is the host's loaded module configuration (null: none loaded).
bool Ipv6OsSupported(std::int32_t appType, const LDDM::CDiscoveryModule* loadedModule, int systemMajor);

// The same test as the dialogs that offer IPv6 address fields (discovery
// settings, manual selection) make it, with `module` as the host's module
// configuration: there a module-identified host without a loaded module
// gets no IPv6.
bool Ipv6OsOffered(std::int32_t appType, const LDDM::CDiscoveryModule* module, int systemMajor);

}  // namespace engine
