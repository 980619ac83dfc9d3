// SPDX-License-Identifier: Apache-2.0
// The discovery settings dialog's product list as the Qt backend makes it,
// for the tests of what only that backend shows.
#pragma once

#include <QListWidget>

#include "tests/dialogs/discovery_settings/settings_dialog_support.h"
#include "tests/support/dialog_test_support.h"

namespace settings_test {

inline QListWidget* ProductList(const CLocalDiscoveryCfgDlg& dialog) {
  return ui_test::ControlAs<QListWidget>(&dialog, ids::kProductList);
}

}  // namespace settings_test
