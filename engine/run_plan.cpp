// SPDX-License-Identifier: Apache-2.0
// Planning a discovery run (see run_plan.h).
#include "engine/run_plan.h"

#include "engine/broadcast_query.h"
#include "engine/local_network.h"
#include "engine/run_preparation.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"

namespace engine {

namespace {

// The host's stored SNMP version, ID file and credentials.
void ReadStoredSnmp(const util::HostContext& host, util::HLANG language, RunPlan& plan) {
  int code = 0;
  std::string idFile;
  const bool moduleHost = host.appType == util::kModuleIdentified;
  if ((!moduleHost || ModuleLoaded(host.module)) && store::ReadDiscoverySnmpSettings(host, code, idFile)) {
    plan.idFilePath = idFile.substr(0, kRunIdFilePathLength);
    if (store::IsVersionCode(code)) plan.versionCode = code;
  }
  if (store::UsesSnmpV3(plan.versionCode))
    plan.credentials.bIdValid = store::ReadIdFile(plan.idFilePath, plan.credentials, host, language);
}

// The passes of each transport, as the scope and the newer-OS test allow.
void SchedulePasses(const util::HostContext& host, bool shortPassesOnly, RunPlan& plan) {
  const RunScope& s = plan.scope;
  const Passes searched = shortPassesOnly ? Passes::kShortOnly : Passes::kAll;
  auto set = [&](Transport transport, bool on) {
    plan.passes[static_cast<std::size_t>(transport)] = on ? searched : Passes::kNone;
  };
  set(Transport::kIpx, s.bIpxAvailable && s.bIpxSearch);
  set(Transport::kIpv4, s.bTcpIpAvailable && s.bTcpIpSearch && s.bIpv4Search);
  set(Transport::kIpv6, s.bTcpIpAvailable && s.bTcpIpSearch && s.bIpv6Available && s.bIpv6Search && RunsIpv6(host));
}

}  // namespace

bool RunPlan::Sends(Transport transport, bool shortPass) const {
  switch (PassesOf(transport)) {
    case Passes::kNone: return false;
    case Passes::kShortOnly: return shortPass && transport != Transport::kIpx;
    case Passes::kAll: return true;
  }
  return false;
}

bool RunPlan::IncludesVersion(int version) const { return store::IncludesVersion(versionCode, version); }

PlannedRun PlanRun(const util::HostContext& host, const RunScope& scope, const FamilySelection& families,
                   const PlanOptions& options) {
  PlannedRun planned;
  planned.community = options.snmp ? options.snmp->community : RunCommunity(host);
  FamilySelection selection = families;
  ApplyModuleSelection(host, selection);
  if (!selection.SearchesControllers() && !selection.AnyProductFamily()) {
    planned.refusal = RunRefusal::kNothingToSearch;
    return planned;
  }
  if (!scope.bTcpIpSearch && !scope.bIpxSearch) {
    planned.refusal = RunRefusal::kNoTransport;
    return planned;
  }

  RunPlan& plan = planned.plan.emplace();
  plan.host = host;
  plan.language = options.language;
  plan.scope = scope;
  plan.families = selection;
  plan.community = planned.community;
  if (options.snmp) {
    plan.versionCode = options.snmp->versionCode;
    plan.credentials = options.snmp->credentials;
    if (!plan.community.empty()) plan.requestCommunity = CutText(plan.community);
    plan.shortPassCommunity = plan.fullPassCommunity = plan.requestCommunity.value_or(store::kDefaultCommunity);
  } else {
    ReadStoredSnmp(host, options.language, plan);
    plan.requestCommunity = RequestCommunity(host.appType, host.module, plan.community);
    plan.fullPassCommunity = PassCommunity(host.appType, host.module, plan.community);
    // The short pass's community goes by the process-wide host (a dialog
    // may run with a code of its own).
    plan.shortPassCommunity = PassCommunity(host.processAppType, host.module, plan.community);
  }

  plan.requestTimeout = store::ReadRequestTimeout(host.appType, host.module, options.language);
  SchedulePasses(host, options.shortPassesOnly, plan);
  const bool anyFullPass = plan.Sends(Transport::kIpx, false) || plan.Sends(Transport::kIpv4, false) ||
                           plan.Sends(Transport::kIpv6, false);
  if (anyFullPass) plan.broadcastTimeout = store::ReadBroadcastTimeout(options.language);
  return planned;
}

}  // namespace engine
