// SPDX-License-Identifier: Apache-2.0
// The discovery dialog with the keyboard and a screen reader: Tab follows
// the layout and the device list has a name.
#include "dialogs/discovery/discovery_dialog.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

TEST(DiscoveryDialogKeyboard, TabFollowsTheLayoutAndTheListIsNamed) {
  ASSERT_NE(ui_test::App(), nullptr);
  testing_support::TempEnvironment env;
  MessageBoxRecorder boxes;
  BrowserRecorder browser;
  g_nAppType = 141;
  CDiscoveryLocal dialog;
  dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
  dialog.m_workerBackend = FakeNetwork(dialog, {}, /*holdUntilStopped=*/false);
  ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
    using Stop = ui_test::FocusStop;
    // The list is the dialog's first control, with no text before it: the
    // dialog's title names it. OK waits for a chosen row.
    EXPECT_EQ(ui_test::WalkWithTab(&d, ids::kIdDeviceList),
              (std::vector<Stop>{{ids::kIdDeviceList, ui::WidgetOf(d)->windowTitle()},
                                 {ids::kIdStartStop, ""},
                                 {ids::kIdAdvanced, ""},
                                 {ids::kIdManualSelection, ""},
                                 {ids::kIdCancel, ""},
                                 {ids::kIdHelp, ""}}));
    EXPECT_FALSE(ui::WidgetOf(d)->windowTitle().isEmpty());
  });
  g_nAppType = 0;
}

}  // namespace
