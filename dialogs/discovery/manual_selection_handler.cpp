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
  target.tcpIpAvailable = session_.bTcpIpAvailable;
  target.ipv4Available = session_.bIpv4Available;
  target.ipv6Available = session_.bIpv6Available;
  target.ipxAvailable = session_.bIpxAvailable;
  const manual_selection::ManualSelectionOutcome outcome = manual_selection::RunManualSelection(target);
  if (outcome.idFileUnchanged) session_.m_bIdFileUnchanged = *outcome.idFileUnchanged;
}
