// SPDX-License-Identifier: Apache-2.0
// The device list model.
#include "engine/device_list.h"

namespace engine {

int DeviceList::Append(DiscoveredDevice device, std::string versionLabel) {
  rows_.push_back({std::move(device), std::move(versionLabel)});
  const int row = Count() - 1;
  Notify(Change::kAppended, row);
  return row;
}

void DeviceList::Remove(int row) {
  if (row < 0 || row >= Count()) return;
  rows_.erase(rows_.begin() + row);
  Notify(Change::kRemoved, row);
}

void DeviceList::RemoveVersion(int version) {
  // From the end, so that each removal names the row's index as it was
  // then and the observer's mirror stays in step.
  for (int row = Count() - 1; row >= 0; --row)
    if (rows_[static_cast<size_t>(row)].device.nSnmpVersion == version) Remove(row);
}

void DeviceList::Clear() {
  rows_.clear();
  Notify(Change::kCleared, -1);
}

}  // namespace engine
