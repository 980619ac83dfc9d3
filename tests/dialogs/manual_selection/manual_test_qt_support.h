// SPDX-License-Identifier: Apache-2.0
// The manual selection dialog's IPv4 address control as the Qt backend makes
// it, for the tests that speak Qt.
#pragma once

#include "dialogs/manual_selection/manual_selection_layout.h"
#include "tests/dialogs/manual_selection/manual_test_support.h"
#include "tests/support/dialog_test_support.h"
#include "ui/qt/ip_address_edit.h"

namespace manual_test {

inline ui::IpAddressEdit* Ipv4Control(const CManualSelection& dialog) {
  return ui_test::ControlAs<ui::IpAddressEdit>(&dialog, manual_selection::ids::kIpv4Address);
}

}  // namespace manual_test
