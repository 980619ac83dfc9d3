// SPDX-License-Identifier: Apache-2.0
// Rows of a device list (the discovery dialog's list 1022): each row shows a
// device's five texts and keeps the device's SNMP version code as its own
// data, so that code which acts on "the SNMPv3 rows" asks the row, never the
// label shown, which the host's language library words as it likes.
#pragma once

#include <string>

#include "engine/discovered_device.h"
#include "ui/report_list.h"

namespace ui {

// Appends `device`: name, address, `versionLabel`, location and model in
// columns 0 to 4, its image, and its SNMP version (1 or 3) as the row's data.
// Returns the new row's index.
int AppendDeviceRow(ReportList& list, const engine::DiscoveredDevice& device, const std::string& versionLabel);

// The SNMP version a row was appended with; 0 for a row that carries none.
int DeviceRowVersion(const ReportList& list, int row);

// Deletes every row of SNMP version `version` (1 or 3).
void DeleteDeviceRowsOfVersion(ReportList& list, int version);

}  // namespace ui
