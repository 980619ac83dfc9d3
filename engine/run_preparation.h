// SPDX-License-Identifier: Apache-2.0
// What a front end that runs discoveries (the discovery dialog, `discovery
// scan`, a print backend) learns when it opens: what the machine offers and
// what the host searches; and the rules of a host's run that PlanRun
// (run_plan.h) and the front ends share. Nothing here needs a window; the
// host context comes in as values.
//
// A front end calls DetectSearchScope once, when it opens (the dialog lets
// the user change the scope afterwards), and PlanRun each time a run is to
// start.
#pragma once

#include <cstdint>
#include <string>

#include "engine/run_state.h"
#include "util/host_context.h"

namespace engine {

// What the machine offers to `host`: the availability switches, the local
// address and the subnet mask. IPX is offered only to a module-identified
// host whose module does not say "IPX" = "NO". Reads no settings.
void DetectLocalNetwork(const util::HostContext& host, RunScope& scope);

// DetectLocalNetwork, then the search switches, the ranges and the initial
// family selection of `state` for `host` from the host's stored discovery
// settings. False when the stored settings could not be read for want of the
// host's language library (the scope holds their defaults): the front end
// tells the user (store::kLoadFailedText).
[[nodiscard]] bool DetectSearchScope(const util::HostContext& host, DiscoveryRunState& state);

// Searches the local subnet: the IPv4 range is the subnet of the local
// address under the subnet mask.
void UseLocalSubnet(RunScope& scope);

// Whether IPX is offered to `host` at all: only to a module-identified host
// whose module does not say "IPX" = "NO".
bool IpxOffered(const util::HostContext& host);

// The community of module-identified hosts in effect for a run: the user's
// stored one for a host that checks its community, else the one `host` holds.
std::string RunCommunity(const util::HostContext& host);

// For a module-identified host: the controller switch of a loaded module and
// no product-family flags, since such hosts identify devices by the module's
// product table. Other hosts keep their selection.
void ApplyModuleSelection(const util::HostContext& host, FamilySelection& families);

// The newer-OS test of a run of `host` on the running system: whether its
// threads run the IPv6 passes (Ipv6OsSupported with the host's module when
// one is loaded).
bool RunsIpv6(const util::HostContext& host);

}  // namespace engine
