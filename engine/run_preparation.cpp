// SPDX-License-Identifier: Apache-2.0
// What a front end learns when it opens, and the run rules it shares with
// the planning of a run.
#include "engine/run_preparation.h"

#include "engine/local_network.h"
#include "module/module_model.h"
#include "store/snmp_settings_store.h"

namespace engine {

void DetectLocalNetwork(const util::HostContext& host, RunScope& scope) {
  CheckInstalledProtocols(scope);
  // This only ever clears the switch, so for a host that is offered IPX the result of the protocol
  // check stands.
  if (!IpxOffered(host)) scope.bIpxAvailable = false;
  // Without IPv4 the mask is reset, so no mask from an earlier detection stays in the scope.
  if (scope.bIpv4Available)
    GetSubnetMask(scope);
  else
    scope.ipSubnetMask = IpAddress("0.0.0.0");
}

bool DetectSearchScope(const util::HostContext& host, DiscoveryRunState& state) {
  // The host fields are stored first because InitSearchScope gets only the state, not the host
  // context.
  state.m_nAppType = host.appType;
  state.m_pModule = host.module;
  DetectLocalNetwork(host, state);
  return InitSearchScope(state);
}

void UseLocalSubnet(RunScope& scope) {
  scope.bUseLocalSubnet = true;
  ComputeSubnetRange(scope.ipSubnetMask, scope.ipLocalAddress, scope.ipRangeFrom, scope.ipRangeTo);
}

bool IpxOffered(const util::HostContext& host) {
  // The null test must come before the module is asked.
  return host.appType == util::kModuleIdentified && host.module && host.module->GetCheckValue("IPX") != "NO";
}

std::string RunCommunity(const util::HostContext& host) {
  return store::HostChecksCommunity(host.appType, host.module) ? store::ReadCommNameFromIniFile() : host.community;
}

void ApplyModuleSelection(const util::HostContext& host, FamilySelection& families) {
  if (host.appType != util::kModuleIdentified) return;
  if (ModuleLoaded(host.module)) families.controllerSearch = ControllerSearch::kOn;
  // Runs even when no module is loaded, and leaves the four controller flags as they were.
  for (auto flag : FamilySelection::ProductFamilyFlags()) families.*flag = false;
}

bool RunsIpv6(const util::HostContext& host) {
  // A module that is not loaded is passed as null.
  return Ipv6OsSupported(host.appType, ModuleLoaded(host.module) ? host.module : nullptr, SystemMajorVersion());
}

}  // namespace engine
