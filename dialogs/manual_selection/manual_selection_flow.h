// SPDX-License-Identifier: Apache-2.0
// The Manual Selection button of the discovery dialog: the user types a
// device in the manual selection dialog, and the device is checked and
// appended to the device list as a row like the discovered ones.
//
//   1. no language library: its message; a list of 64 rows: message 47;
//   2. the manual selection dialog; anything but OK ends here, and so does
//      an OK that yields no address (nothing could be typed);
//   3. the same address and name already listed (without regard to case;
//      IPv6 compared in the full form): message 60, the community put back;
//   4. stored SNMP version 3: the device must answer a v3 request made with
//      the stored ID file's credentials (206 when the file cannot be read;
//      211 when the device does not answer, and the ID file comes back from
//      its checkpoint copy). When the credentials differ from the
//      checkpoint copy's, every SNMPv3 row goes and the checkpoint copy is
//      renewed;
//   5. other versions, for a module host that keeps a community: the device
//      must answer with the community (246 otherwise, the community put
//      back); a community changed since the dialog opened drops every
//      SNMPv1/v2c row;
//   6. the row: name, icon 2, address (IPv6 in its display form), the
//      version label (string 192 or 193), location; no model. Rows are
//      told apart by the SNMP version they keep (engine/device_list.h),
//      never by the label, which the language library words.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/device_list.h"
#include "util/host_context.h"

namespace ui {
class CDialog;
}  // namespace ui

namespace manual_selection {

inline constexpr int kMaxListedDevices = 64;

// What the flow works on: the host, the discovery dialog and its device list,
// and what the machine offers.
struct ManualSelectionTarget {
  util::HostContext host;                   // application type and module of the host
  ui::CDialog* owner = nullptr;             // message boxes; parent and placement of the manual dialog
  engine::DeviceList* devices = nullptr;
  bool tcpIpAvailable = false;
  bool ipv4Available = false;
  bool ipv6Available = false;
  bool ipxAvailable = false;                // used only by module hosts whose check "IPX" is not "NO"
};

// What the flow did besides changing the device list.
struct ManualSelectionOutcome {
  bool added = false;  // a row was appended
  // Set by the SNMPv3 check: 1 when the stored ID file holds the checkpoint
  // copy's credentials, 0 otherwise; none when no SNMPv3 check ran.
  std::optional<std::uint8_t> idFileUnchanged;
};

// Runs the Manual Selection button's flow.
ManualSelectionOutcome RunManualSelection(const ManualSelectionTarget& target);

}  // namespace manual_selection
