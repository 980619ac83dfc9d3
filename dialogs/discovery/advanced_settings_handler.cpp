// SPDX-License-Identifier: Apache-2.0
// The discovery dialog's side of the Advanced exchange: its members as the
// exchange's target.
#include "dialogs/discovery/advanced_settings_handler.h"

#include "dialogs/discovery/discovery_dialog.h"

namespace discovery_dialog {

bool RunAdvancedSettings(CDiscoveryLocal& dialog, const discovery_settings::SettingsDialogRunner& run) {
  discovery_settings::AdvancedSettingsTarget target;
  target.owner = &dialog;
  target.state = &dialog.Session();
  target.devices = &dialog.m_devices;
  target.advancedUsed = dialog.Session().m_bAdvancedUsed;
  target.printer = dialog.m_hPrinter;
  target.iniPath = dialog.m_szIniPath;
  const discovery_settings::AdvancedSettingsOutcome outcome = discovery_settings::RunAdvancedSettings(target, run);
  dialog.Session().m_bAdvancedUsed = outcome.advancedUsed;
  if (outcome.idFileUnchanged) dialog.Session().m_bIdFileUnchanged = *outcome.idFileUnchanged;
  return outcome.confirmed;
}

void OnAdvancedSettings(CDiscoveryLocal& dialog) { RunAdvancedSettings(dialog, {}); }

}  // namespace discovery_dialog
