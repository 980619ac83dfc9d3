// SPDX-License-Identifier: Apache-2.0
// A discovery run as a value: everything a run reads, decided once when it
// is planned. PlanRun builds the plan of a host's run from the scope and the
// families the front end holds and the host's stored SNMP settings (or the
// front end's own, in the options); the worker threads read only the plan,
// and nothing changes it while they run. A front end that lets the user
// change the scope between runs (the discovery dialog's Advanced button)
// plans its next run anew.
//
//   engine::PlannedRun planned = engine::PlanRun(host, state, state.families, engine::PlanOptions(language));
//   if (!planned.plan) ... nothing to search (planned.refusal says why)
//   engine::DiscoveryWorker worker(*planned.plan, sink);
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/discovery_sink.h"
#include "engine/run_state.h"
#include "store/id_file.h"
#include "store/snmp_settings_store.h"
#include "store/timeout_settings.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace engine {

// Longest stored ID file path a run uses; a longer one is cut.
constexpr std::size_t kRunIdFilePathLength = 254;

// The SNMPv3 credentials of a run, as the cipher library's DecryptIDFile
// returns them, and whether the ID file could be read. Wiped when cleared or
// destroyed.
struct RunCredentials : store::V3Credentials {
  bool bIdValid = false;

  void clear() {
    bIdValid = false;
    V3Credentials::clear();
  }
};

// Which broadcast passes a run sends on a transport.
enum class Passes {
  kNone,       // the transport is not searched
  kShortOnly,  // the 3-second short passes alone (IPX has none)
  kAll,        // the short and the full passes
};

struct RunPlan {
  // The host of the run and the front end's language library (null: none
  // loaded; the run then queries no device).
  util::HostContext host;
  util::HLANG language = nullptr;
  // What the machine offers and what is searched; the families after the
  // module selection of a module-identified host.
  RunScope scope;
  FamilySelection families;

  // SNMP versions of the run: 1, 3 or 13 (version 1 work first), the ID file
  // the credentials came from, and the credentials (bIdValid false: no
  // SNMPv3 device is queried).
  int versionCode = store::kCodeV1V2c;
  std::string idFilePath;
  RunCredentials credentials;

  // The run's community (the user's stored one for a host that checks it).
  std::string community;
  // The community of the device GETs (none: the library's default) and of
  // the short and full broadcast passes.
  std::optional<std::string> requestCommunity;
  std::string shortPassCommunity = store::kDefaultCommunity;
  std::string fullPassCommunity = store::kDefaultCommunity;

  // Seconds a device GET waits, and a full broadcast pass listens.
  int requestTimeout = store::kDefaultRequestTimeout;
  int broadcastTimeout = store::kDefaultBroadcastTimeout;

  // The passes of each transport (indexed by Transport).
  std::array<Passes, 3> passes{Passes::kNone, Passes::kNone, Passes::kNone};

  // Addresses, in the form rows show them (DiscoveredDevice::strAddress),
  // that the run does not query although they answer: a front end that runs
  // again within one listing leaves out what it listed already. Called on
  // the query thread; none: every address is queried.
  std::function<bool(const std::string& address)> skipAddress;

  Passes PassesOf(Transport transport) const { return passes[static_cast<std::size_t>(transport)]; }
  bool Searches(Transport transport) const { return PassesOf(transport) != Passes::kNone; }
  // Whether the run sends a short (or full) pass on `transport`.
  bool Sends(Transport transport, bool shortPass) const;
  // Whether the run makes passes and queries of `version` (1 or 3).
  bool IncludesVersion(int version) const;
  bool IsModuleIdentified() const { return host.appType == util::kModuleIdentified; }
};

// What a front end with SNMP settings of its own (a print backend's
// machine settings) wants instead of the host's stored ones: PlanRun then
// reads no SNMP setting, no community and no ID file.
struct OwnSnmpSettings {
  int versionCode = store::kCodeV1V2c;  // 1, 3 or 13
  std::string community;         // of the passes and GETs; empty: "public" and the library's default
  RunCredentials credentials;    // for SNMPv3
};

struct PlanOptions {
  explicit PlanOptions(util::HLANG frontEndLanguage = nullptr) : language(frontEndLanguage) {}

  util::HLANG language;  // the front end's language library
  std::optional<OwnSnmpSettings> snmp;
  // Only the 3-second short passes, no full pass: for a caller that must
  // finish within a few seconds.
  bool shortPassesOnly = false;
};

// Why a run cannot start.
enum class RunRefusal {
  kNone,             // the run can start
  kNothingToSearch,  // no controller kind and no product family selected
  kNoTransport,      // neither TCP/IP nor IPX is to be searched
};

struct PlannedRun {
  RunRefusal refusal = RunRefusal::kNone;
  // The run's community, also when the run is refused. A front end that
  // keeps the process-wide context (the dialog) stores it in
  // g_strCommunityName, which hosts and other dialogs read.
  std::string community;
  std::optional<RunPlan> plan;  // none when refused

  bool CanRun() const { return plan.has_value(); }
};

// Plans a run of `host` over `scope` (as DetectSearchScope and any later
// change by the user left it) for `families`: the community (RunCommunity),
// the module selection (ApplyModuleSelection) and the check that something
// is to be searched; when it is, the newer-OS test, the host's SNMP version
// code (1 when none is stored or the host is a module-identified one without
// a loaded module), the stored ID file path and, for a version 3 or 13 run,
// the credentials read from that file, the request time-out, the broadcast
// time-out (read only when a full pass is sent) and the passes of each
// transport. `options` may replace the stored SNMP settings and drop the
// full passes.
PlannedRun PlanRun(const util::HostContext& host, const RunScope& scope, const FamilySelection& families,
                   const PlanOptions& options);

}  // namespace engine
