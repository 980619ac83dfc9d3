// SPDX-License-Identifier: Apache-2.0
// The Manual Selection button (control 4): the manual entry flow with this dialog's
// device list and what the machine offers (see manual_selection_flow.h).
#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/manual_selection/manual_selection_flow.h"

void CDiscoveryLocal::OnManualSelection() {
  manual_selection::ManualSelectionTarget target;
  target.host = Host();
  target.owner = this;
  target.devices = &m_devices;
  target.tcpIpAvailable = bTcpIpAvailable;
  target.ipv4Available = bIpv4Available;
  target.ipv6Available = bIpv6Available;
  target.ipxAvailable = bIpxAvailable;
  const manual_selection::ManualSelectionOutcome outcome = manual_selection::RunManualSelection(target);
  if (outcome.idFileUnchanged) m_bIdFileUnchanged = *outcome.idFileUnchanged;
}
