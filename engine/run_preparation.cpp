// SPDX-License-Identifier: Apache-2.0
// Preparing a discovery run for the dialog, the command-line tool and any
// other front end: the scope when the front end opens, the SNMP parameters
// each time a run starts.
#include "engine/run_preparation.h"

#include "engine/local_network.h"
#include "module/module_model.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"

namespace engine {

bool DetectSearchScope(const util::HostContext& host, DiscoveryRunState& state) {
  state.m_nAppType = host.appType;
  state.m_pModule = host.module;
  CheckInstalledProtocols(state);
  if (!IpxOffered(host)) state.bIpxAvailable = false;
  if (state.bIpv4Available)
    GetSubnetMask(state);
  else
    state.ipSubnetMask = IpAddress("0.0.0.0");
  return InitSearchScope(state);
}

bool IpxOffered(const util::HostContext& host) {
  return host.appType == util::kModuleIdentified && host.module && host.module->GetCheckValue("IPX") != "NO";
}

std::string RunCommunity(const util::HostContext& host) {
  return store::HostChecksCommunity(host.appType, host.module) ? store::ReadCommNameFromIniFile() : host.community;
}

void ApplyModuleSelection(const util::HostContext& host, DiscoveryRunState& state) {
  if (host.appType != util::kModuleIdentified) return;
  if (ModuleLoaded(host.module)) state.m_bControllerSearch = kControllerSearchOn;
  for (auto flag : FamilySelection::ProductFamilyFlags()) state.families.*flag = false;
}

bool RunsIpv6(const util::HostContext& host) {
  return Ipv6OsSupported(host.appType, ModuleLoaded(host.module) ? host.module : nullptr, SystemMajorVersion());
}

PreparedRun PrepareRun(const util::HostContext& host, DiscoveryRunState& state) {
  PreparedRun prepared;
  state.m_nAppType = host.appType;
  state.m_pModule = host.module;
  state.m_nProcessAppType = host.processAppType;
  const bool moduleHost = host.appType == util::kModuleIdentified;
  const bool moduleLoaded = ModuleLoaded(host.module);
  prepared.community = RunCommunity(host);
  state.m_strCommunity = prepared.community;
  ApplyModuleSelection(host, state);

  if (state.m_bControllerSearch == 0 && !state.families.AnyProductFamily()) {
    prepared.refusal = RunRefusal::kNothingToSearch;
    return prepared;
  }
  if (!state.bTcpIpSearch && !state.bIpxSearch) {
    prepared.refusal = RunRefusal::kNoTransport;
    return prepared;
  }

  // The SNMP parameters of the run.
  state.nVersionChoice = store::kCodeV1V2c;
  state.credentials.clear();
  state.m_szIDFilePath.clear();
  state.bIpv6Os = RunsIpv6(host);

  int code = 0;
  std::string idFile;
  const bool read = (!moduleHost || moduleLoaded) && store::ReadDiscoverySnmpSettings(host, code, idFile);
  if (read) {
    state.m_szIDFilePath = idFile.substr(0, kRunIdFilePathLength);
    if (store::IsVersionCode(code)) state.nVersionChoice = code;
  }
  if (store::UsesSnmpV3(state.nVersionChoice))
    state.credentials.bIdValid = store::ReadIdFile(state.m_szIDFilePath, state.credentials, host, state.m_hLangLib);
  return prepared;
}

}  // namespace engine
