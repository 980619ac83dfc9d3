// SPDX-License-Identifier: Apache-2.0
// Preparing a discovery run: the one place that decides what a run of a host
// searches and with which SNMP parameters, for every front end that runs one
// (the discovery dialog, `discovery scan`, a print backend). Nothing here
// needs a window; the host context comes in as values.
//
// A front end calls DetectSearchScope once, when it opens (the dialog lets
// the user change the scope afterwards), and PrepareRun each time a run is
// to start; PrepareRun says whether there is anything to search and, if so,
// leaves the run state ready for DiscoveryWorker::Start (or, in a session,
// DiscoverySession::StartWorker).
#pragma once

#include <cstdint>
#include <string>

#include "engine/run_state.h"
#include "util/host_context.h"

namespace engine {

// Longest stored ID file path a run uses; a longer one is cut.
constexpr std::size_t kRunIdFilePathLength = 254;

// Fills the availability switches, the local address, the subnet mask, the
// search switches, the ranges and the initial family selection of `state`
// for `host`: the local network as it is now and the host's stored discovery
// settings. IPX is offered only to a module-identified host whose module
// does not say "IPX" = "NO". False when the stored settings could not be
// read for want of the host's language library (the scope holds their
// defaults): the front end tells the user (store::kLoadFailedText).
[[nodiscard]] bool DetectSearchScope(const util::HostContext& host, DiscoveryRunState& state);

// Whether IPX is offered to `host` at all: only to a module-identified host
// whose module does not say "IPX" = "NO".
bool IpxOffered(const util::HostContext& host);

// Why a run cannot start.
enum class RunRefusal {
  kNone,             // the run can start
  kNothingToSearch,  // no controller kind and no product family selected
  kNoTransport,      // neither TCP/IP nor IPX is to be searched
};

// What PrepareRun decided.
struct PreparedRun {
  RunRefusal refusal = RunRefusal::kNone;
  // RunCommunity of the host, also left in the run state for the run's
  // requests. A front end that keeps the process-wide context (the dialog)
  // stores it in g_strCommunityName, which hosts and other dialogs read.
  std::string community;

  bool CanRun() const { return refusal == RunRefusal::kNone; }
};

// The community of module-identified hosts in effect for a run: the user's
// stored one for a host that checks its community, else the one `host` holds.
std::string RunCommunity(const util::HostContext& host);

// For a module-identified host: the controller switch of a loaded module and
// no product-family flags, since such hosts identify devices by the module's
// product table. Other hosts keep their selection.
void ApplyModuleSelection(const util::HostContext& host, DiscoveryRunState& state);

// The newer-OS test of a run of `host` on the running system: whether its
// threads run the IPv6 passes (Ipv6OsSupported with the host's module when
// one is loaded).
bool RunsIpv6(const util::HostContext& host);

// Prepares a run of `host` in `state`, whose scope DetectSearchScope (and
// any later change by the user) set: RunCommunity, ApplyModuleSelection and
// the check that something is to be searched; when it is, the newer-OS
// test, the host's SNMP version code (1 when none is stored or the host is a
// module-identified one without a loaded module), the stored ID file path
// and, for a version 3 or 13 run, the credentials read from that file
// (credentials.bIdValid false when it could not be read; the run goes on
// without SNMPv3 devices).
PreparedRun PrepareRun(const util::HostContext& host, DiscoveryRunState& state);

}  // namespace engine
