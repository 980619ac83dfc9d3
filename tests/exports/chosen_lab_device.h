// SPDX-License-Identifier: Apache-2.0
// What a host that picked a row in the device lab read back afterwards: the
// row it chose is one of the lab's devices, and the "Last Selected" keys
// carry that device's own texts.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/lab/device_lab.h"

namespace exports_test {

// `said`: the host's "key=value" lines; "chosen" is the address of the row
// it clicked, the other keys are those it read back.
inline void ExpectLastSelectedIsTheChosenLabDevice(const lab::DeviceLab& lab,
                                                   const std::map<std::string, std::string>& said) {
  auto value = [&](const std::string& key) {
    const auto it = said.find(key);
    return it == said.end() ? std::string() : it->second;
  };
  const std::string chosen = value("chosen");
  EXPECT_EQ(value("Last Selected IP"), chosen);
  const std::optional<std::size_t> device = lab.DeviceAt(chosen);
  ASSERT_TRUE(device) << "the chosen row is no lab device: " << chosen;
  EXPECT_EQ(value("Last Selected Name"), lab.device(*device).name);
  EXPECT_EQ(value("Last Selected Model"), lab.device(*device).model);
  EXPECT_EQ(value("Last Selected Location"), lab.device(*device).location);
  EXPECT_EQ(value("Last Selected SNMP Version"), "V1/V2");
}

}  // namespace exports_test
