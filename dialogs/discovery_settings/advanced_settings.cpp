// SPDX-License-Identifier: Apache-2.0
// The Advanced button's exchange with the discovery settings dialog.
#include "dialogs/discovery_settings/advanced_settings.h"

#include "engine/identification.h"
#include "module/module_model.h"
#include "store/id_file.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "util/host_context.h"

namespace discovery_settings {

namespace {

// The defaults of the first use: the family defaults that the discovery
// dialog also applies when it opens; a module host searches for no
// controller kind until its settings say so.
void ApplyFirstUseDefaults(engine::DiscoveryRunState& state) {
  engine::ApplyFirstUseFamilyDefaults(state);
  if (state.IsModuleIdentified()) state.families.controllerSearch = engine::ControllerSearch::kOff;
}

// Rows found with earlier SNMPv3 credentials stay only while their device
// answers the host ID file's credentials.
void RecheckV3Rows(const AdvancedSettingsTarget& target, AdvancedSettingsOutcome& outcome) {
  engine::DeviceList& devices = *target.devices;
  int row = 0;
  while (row < devices.Count()) {
    const engine::DiscoveredDevice& device = devices.At(row).device;
    if (device.nSnmpVersion != 3) {
      ++row;
      continue;
    }
    if (!CSNMPRegistry(util::CurrentHostContext()).VerifyV3Credentials(device.strAddress)) {
      devices.Remove(row);  // the next row moves up into its place
      continue;
    }
    outcome.idFileUnchanged = 0;
    store::SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Save);
    ++row;
  }
}

}  // namespace

discovery_settings::DiscoverySettingsValues ValuesFromRunState(const engine::DiscoveryRunState& state) {
  discovery_settings::DiscoverySettingsValues values;
  values.Scope() = state.Scope();
  values.bTcpIpAvailable = state.bTcpIpAvailable;
  values.bIpxAvailable = state.bIpxAvailable;
  values.bIpv4Available = state.bIpv4Available;
  values.bIpv6Available = state.bIpv6Available;
  values.families = state.families;
  values.ipSubnetMask = state.ipSubnetMask;
  values.ipLocalAddress = state.ipLocalAddress;
  values.appType = state.m_nAppType;
  return values;
}

AdvancedSettingsOutcome RunAdvancedSettings(const AdvancedSettingsTarget& target, const SettingsDialogRunner& run) {
  engine::DiscoveryRunState& state = *target.state;
  AdvancedSettingsOutcome outcome;
  outcome.advancedUsed = target.advancedUsed;
  if (!target.owner->HasLanguage()) {
    target.owner->LanguageLibraryMissing();
    return outcome;
  }
  // The first-use defaults stay even when the dialog is cancelled.
  if (!target.advancedUsed) ApplyFirstUseDefaults(state);

  CLocalDiscoveryCfgDlg dialog(ValuesFromRunState(state), target.owner);
  dialog.SetPrinter(target.printer);
  dialog.SetIniPath(target.iniPath);
  const int result = run ? run(dialog) : dialog.DoModal();
  if (result != ui::IDOK) return outcome;
  const discovery_settings::DiscoverySettingsValues& chosen = dialog.Values();

  // On OK: rows found with older SNMPv3 credentials, the help, the choices.
  if (target.devices) RecheckV3Rows(target, outcome);
  if (dialog.IsHelpOpen() && ui::IsHelpWindow(dialog.HelpWindow())) ui::CloseHelpWindow(dialog.HelpWindow());
  // The choices: the scope (switches and ranges, whole) and the families;
  // the next run is planned from them.
  state.Scope() = chosen.Scope();
  state.families = chosen.families;
  // Rows found with the community the dialog opened with.
  int versionCode = 0;
  std::string idFilePath;
  store::ReadHostSnmpSettings(util::CurrentHostContext(state.m_nAppType), versionCode, idFilePath);
  if (versionCode != store::kCodeV3 && store::HostChecksCommunity(state.m_nAppType, LDDM::GetDiscoveryModule()) &&
      target.devices &&
      dialog.CommunityAtOpen() != store::ReadCommNameFromIniFile())
    target.devices->RemoveVersion(1);
  // Controllers are searched when one kind is chosen and a transport is on.
  const bool anyTransport = state.bTcpIpSearch || state.bIpxSearch;
  state.families.controllerSearch =
      state.families.AnyController() && anyTransport ? engine::ControllerSearch::kOn : engine::ControllerSearch::kOff;
  outcome.confirmed = true;
  outcome.advancedUsed = true;
  return outcome;
}

}  // namespace discovery_settings
