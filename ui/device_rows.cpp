// SPDX-License-Identifier: Apache-2.0
// Device rows: texts shown, the SNMP version kept as the row's data.
#include "ui/device_rows.h"

namespace ui {

int AppendDeviceRow(ReportListView& list, const engine::DiscoveredDevice& device, const QString& versionLabel) {
  const int row = list.InsertItem(list.GetItemCount(), QString::fromStdString(device.strName), device.Image());
  list.SetItemData(row, device.nSnmpVersion);
  list.SetItemText(row, engine::kColumnAddress, QString::fromStdString(device.strAddress));
  list.SetItemText(row, engine::kColumnVersion, versionLabel);
  list.SetItemText(row, engine::kColumnLocation, QString::fromStdString(device.strLocation));
  list.SetItemText(row, engine::kColumnModel, QString::fromStdString(device.strModel));
  return row;
}

int DeviceRowVersion(const ReportListView& list, int row) { return static_cast<int>(list.GetItemData(row)); }

void DeleteDeviceRowsOfVersion(ReportListView& list, int version) { list.DeleteItemsWithData(version); }

}  // namespace ui
