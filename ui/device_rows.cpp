// SPDX-License-Identifier: Apache-2.0
// Device rows: texts shown, the SNMP version kept as the row's data.
#include "ui/device_rows.h"

namespace ui {

int AppendDeviceRow(ReportList& list, const engine::DiscoveredDevice& device, const std::string& versionLabel) {
  const int row = list.InsertItem(list.GetItemCount(), device.strName, device.Image());
  list.SetItemData(row, device.nSnmpVersion);
  list.SetItemText(row, engine::kColumnAddress, device.strAddress);
  list.SetItemText(row, engine::kColumnVersion, versionLabel);
  list.SetItemText(row, engine::kColumnLocation, device.strLocation);
  list.SetItemText(row, engine::kColumnModel, device.strModel);
  return row;
}

int DeviceRowVersion(const ReportList& list, int row) { return static_cast<int>(list.GetItemData(row)); }

void DeleteDeviceRowsOfVersion(ReportList& list, int version) { list.DeleteItemsWithData(version); }

}  // namespace ui
