// SPDX-License-Identifier: Apache-2.0
// The devices a discovery dialog lists, in list order: each row is the
// device as the engine found it (its SNMP version code included) and the
// label its version column shows. The dialog's list view shows this model;
// code that acts on "the SNMPv3 rows" or on a row's address asks the model,
// never the texts on the screen.
//
// One observer (the view) hears of every change, after it is made, so that
// it can mirror the model row for row.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/discovered_device.h"

namespace engine {

class DeviceList {
 public:
  struct Row {
    DiscoveredDevice device;
    std::string versionLabel;  // the version column's text ("V1/V2", a language string)
  };
  enum class Change { kAppended, kRemoved, kCleared };
  // `row`: the row appended or removed (rows after a removed one move up); -1 for kCleared.
  using Observer = std::function<void(Change change, int row)>;

  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  int Count() const { return static_cast<int>(rows_.size()); }
  const Row& At(int row) const { return rows_.at(static_cast<size_t>(row)); }
  const std::vector<Row>& Rows() const { return rows_; }

  // Appends a row; returns its index.
  int Append(DiscoveredDevice device, std::string versionLabel);
  // Removes row `row`; no effect past the end.
  void Remove(int row);
  // Removes every row of SNMP version `version` (1 or 3).
  void RemoveVersion(int version);
  void Clear();

 private:
  void Notify(Change change, int row) const {
    if (observer_) observer_(change, row);
  }

  std::vector<Row> rows_;
  Observer observer_;
};

}  // namespace engine
