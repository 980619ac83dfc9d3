// SPDX-License-Identifier: Apache-2.0
// The Advanced button (control 3) of the discovery dialog: runs the exchange with the
// discovery settings dialog (dialogs/discovery_settings/advanced_settings.h) on the
// dialog's run state and device list. Fits CDiscoveryLocal::m_onAdvanced:
//
//   dialog.m_onAdvanced = discovery_dialog::OnAdvancedSettings;
#pragma once

#include "dialogs/discovery_settings/advanced_settings.h"

class CDiscoveryLocal;

namespace discovery_dialog {

void OnAdvancedSettings(CDiscoveryLocal& dialog);
// As above, with the settings dialog run by `run` (see SettingsDialogRunner).
bool RunAdvancedSettings(CDiscoveryLocal& dialog, const discovery_settings::SettingsDialogRunner& run);

}  // namespace discovery_dialog
