// SPDX-License-Identifier: Apache-2.0
// The Advanced button of the discovery dialog: what it hands to the
// discovery settings dialog, the defaults of the first use, and what it does
// with the answer.
//
//   1. no language library: its message, nothing else;
//   2. first use: the controller flags QX7735, QX7745, RM2 off, and by host:
//      module hosts stop the controller search; hosts 141 and 163 look for
//      families 28 and 29 (163 also 33 and 34) and nothing else (141 keeps
//      32, 33, 34 as they are), with the controller search on;
//   3. the settings dialog; anything but OK ends here;
//   4. every SNMPv3 row whose device does not answer the host ID file's
//      credentials goes; a device that answers renews the checkpoint copy;
//   5. the settings dialog's help is closed;
//   6. the search scope (switches and ranges) and the twenty family flags
//      come back;
//   7. a community-checking module host whose community changed in the
//      dialog (and whose SNMP version is not 3) loses every SNMPv1/v2c row;
//   8. the controller search is on exactly when a controller flag is on and
//      TCP/IP or IPX is searched;
//   9. the button counts as used.
// Rows are told apart by the SNMP version they keep (engine/device_list.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/discovery_settings/discovery_settings_dialog.h"
#include "engine/device_list.h"
#include "engine/run_state.h"

namespace discovery_settings {

// What the exchange works on: the discovery dialog's run state and list.
struct AdvancedSettingsTarget {
  ui::CDialog* owner = nullptr;             // messages; parent of the settings dialog
  engine::DiscoveryRunState* state = nullptr;
  engine::DeviceList* devices = nullptr;    // the rows the dialog lists
  bool advancedUsed = false;                // confirmed before: no first-use defaults
  void* printer = nullptr;                  // handed on to the settings dialog
  std::string iniPath;
};

// What the exchange did besides changing the run state and the list.
struct AdvancedSettingsOutcome {
  bool confirmed = false;     // the settings dialog ended with OK
  bool advancedUsed = false;  // the exchange counts as used from now on
  // 0 when an SNMPv3 row's device answered the host ID file (the checkpoint
  // copy was renewed); none otherwise.
  std::optional<std::uint8_t> idFileUnchanged;
};

// Runs the settings dialog modally and returns its result. The default
// calls DoModal(); tests and automation may drive it otherwise.
using SettingsDialogRunner = std::function<int(CLocalDiscoveryCfgDlg&)>;

// The values the discovery settings dialog opens with.
discovery_settings::DiscoverySettingsValues ValuesFromRunState(const engine::DiscoveryRunState& state);

// Runs the Advanced button's exchange.
AdvancedSettingsOutcome RunAdvancedSettings(const AdvancedSettingsTarget& target, const SettingsDialogRunner& run = {});

}  // namespace discovery_settings
