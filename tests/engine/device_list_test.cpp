// SPDX-License-Identifier: Apache-2.0
// The device list model: what its observer hears lets a view mirror it row
// for row, whatever removes rows.
#include "engine/device_list.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::DeviceList;

engine::DiscoveredDevice Device(const std::string& name, int version) {
  engine::DiscoveredDevice device;
  device.strName = name;
  device.strAddress = "10.0.0." + name;
  device.nSnmpVersion = version;
  return device;
}

// Applies each change the model reports to a plain list of names, as a view
// does, and compares it with the model's rows after every step.
TEST(DeviceList, AViewThatFollowsItsChangesMirrorsItRowForRow) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> rows;  // name, version
    std::function<void(DeviceList&)> change;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"the v3 rows go, wherever they are", {{"1", 3}, {"2", 1}, {"3", 3}, {"4", 3}, {"5", 1}, {"6", 3}},
       [](DeviceList& list) { list.RemoveVersion(3); }, {"2", "5"}},
      {"the v1 rows go", {{"1", 1}, {"2", 1}, {"3", 3}}, [](DeviceList& list) { list.RemoveVersion(1); }, {"3"}},
      {"one row, and a row past the end changes nothing", {{"1", 1}, {"2", 3}, {"3", 1}},
       [](DeviceList& list) {
         list.Remove(1);
         list.Remove(2);
         list.Remove(-1);
       },
       {"1", "3"}},
      {"emptied, then filled again", {{"1", 1}, {"2", 3}},
       [](DeviceList& list) {
         list.Clear();
         list.Append(Device("7", 1), "V1/V2");
       },
       {"7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceList list;
    std::vector<std::string> view;
    list.SetObserver([&](DeviceList::Change change, int row) {
      switch (change) {
        case DeviceList::Change::kAppended:
          view.insert(view.begin() + row, list.At(row).device.strName);
          break;
        case DeviceList::Change::kRemoved:
          view.erase(view.begin() + row);
          break;
        case DeviceList::Change::kCleared:
          view.clear();
          break;
      }
    });
    for (const auto& [name, version] : c.rows) list.Append(Device(name, version), version == 3 ? "V3" : "V1/V2");
    c.change(list);
    std::vector<std::string> model;
    for (const DeviceList::Row& row : list.Rows()) model.push_back(row.device.strName);
    EXPECT_EQ(model, c.left);
    EXPECT_EQ(view, model);
  }
}

}  // namespace
