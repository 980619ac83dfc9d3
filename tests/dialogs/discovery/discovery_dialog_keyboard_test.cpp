// SPDX-License-Identifier: Apache-2.0
// The discovery dialog with the keyboard, on either toolkit backend: Tab
// follows the layout.
#include "dialogs/discovery/discovery_dialog.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

TEST_F(DiscoveryDialog, TabFollowsTheLayout) {
  CDiscoveryLocal dialog;
  Run(dialog, [&](CDiscoveryLocal& d) {
    // The list is the dialog's first control and has the focus as it
    // opens. OK waits for a chosen row.
    EXPECT_EQ(dialog_driver::FocusedId(d), ids::kIdDeviceList);
    EXPECT_EQ(TabStops(d, ids::kIdDeviceList), (std::vector<int>{ids::kIdDeviceList, ids::kIdStartStop, ids::kIdAdvanced,
                                                                  ids::kIdManualSelection, ids::kIdCancel, ids::kIdHelp}));
  });
}

}  // namespace
