// SPDX-License-Identifier: Apache-2.0
// The discovery dialog for a screen reader, through Qt's accessibility
// interface: the device list, with no text before it, is named by the
// dialog's title.
#include "dialogs/discovery/discovery_dialog.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"
#include "tests/support/dialog_test_support.h"

namespace {

using namespace discovery_test;

TEST_F(DiscoveryDialog, TheDeviceListIsNamedByTheDialogsTitle) {
  CDiscoveryLocal dialog;
  Run(dialog, [&](CDiscoveryLocal& d) {
    const QString title = ui::WidgetOf(d)->windowTitle();
    EXPECT_FALSE(title.isEmpty());
    EXPECT_EQ(ui_test::AccessibleName(ui_test::Control(&d, ids::kIdDeviceList)), title);
  });
}

}  // namespace
