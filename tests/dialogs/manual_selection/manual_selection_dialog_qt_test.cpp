// SPDX-License-Identifier: Apache-2.0
// The manual selection dialog's behaviours that only the Qt backend on Linux
// has to show: the SNMP settings dialog found as Qt's top modal window,
// clicks aimed by Qt's style metrics, and the names that Qt's accessibility
// interface gives screen readers.
#include <QAbstractButton>

#include "dialogs/manual_selection/manual_selection_dialog.h"
#include "dialogs/manual_selection/manual_selection_layout.h"
#include "tests/dialogs/manual_selection/manual_test_support.h"
#include "tests/support/dialog_test_support.h"

namespace {

namespace ids = manual_selection::ids;
using namespace manual_test;

TEST_F(ManualSelectionDialog, SnmpSettingsButtonOpensTheSettingsDialog) {
  CManualSelection dialog;
  Allow(dialog, kIpv4Only);
  int openedTemplate = 0;
  ui_test::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    ui_test::OnNextModal(
        [&](QDialog& settings) {
          if (auto* opened = ui_test::DialogAs<ui::CDialog>(&settings)) openedTemplate = opened->TemplateId();
        },
        &d);
    ui_test::Click(&d, ids::kSnmpSettings);
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible()) << "the manual dialog stays open";
  });
  EXPECT_EQ(openedTemplate, 3002);
}

// A radio button wider than its text takes a click where its text ends and
// in the empty part beyond, as the whole rectangle the layout gives it.
TEST_F(ManualSelectionDialog, RadioButtonsTakeClicksAcrossTheirWholeWidth) {
  CManualSelection dialog;
  Allow(dialog, kAll);
  ui_test::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    auto* ipv6 = ui_test::ControlAs<QAbstractButton>(&d, ids::kIpv6Choice);
    ASSERT_NE(ipv6, nullptr);
    const double textEnd = (ui_test::TextEnd(&d, ids::kIpv6Choice) + 2.0) / ipv6->width();
    ASSERT_LT(textEnd, 0.6) << "the radio must be wider than its text for this test";
    for (const double where : {textEnd, 0.75, 0.99}) {
      SCOPED_TRACE(where);
      ui_test::Click(&d, ids::kIpv4Choice);
      ASSERT_EQ(d.m_bIpv6Selected, 0);
      ui_test::ClickAcross(&d, ids::kIpv6Choice, where);
      EXPECT_TRUE(Checked(&d, ids::kIpv6Choice));
      EXPECT_EQ(d.m_bIpv6Selected, 1);
      EXPECT_TRUE(ui_test::IsEnabled(&d, ids::kIpv6Address));
    }
  });
}

// Tab follows the layout, and each input control has its label's name.
TEST_F(ManualSelectionDialog, TabFollowsTheLayoutAndEveryFieldIsNamed) {
  CManualSelection dialog;
  Allow(dialog, kAll);
  ui_test::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) {
    using Stop = ui_test::FocusStop;
    // The IPv6 radio is in the IPv4 radio's group: Tab visits the chosen one.
    EXPECT_EQ(ui_test::WalkWithTab(&d, ids::kIpv4Choice),
              (std::vector<Stop>{{ids::kIpv4Choice, ""},
                                 {ids::kIpv4Address, "IP Address"},
                                 {ids::kIpxNetwork, "IPX Address"},
                                 {ids::kIpxNode, "IPX Address"},
                                 {ids::kName, "Name"},
                                 {ids::kLocation, "Location"},
                                 {ids::kSnmpSettings, ""},
                                 {ids::kOk, ""},
                                 {ids::kCancel, ""}}));
    // The IPv6 field, off until IPv6 is chosen, has its name all the same.
    EXPECT_EQ(ui_test::AccessibleName(ui_test::Control(&d, ids::kIpv6Address)), "IP Address");
  });
}

}  // namespace
