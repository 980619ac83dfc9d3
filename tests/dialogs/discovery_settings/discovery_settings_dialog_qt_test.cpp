// SPDX-License-Identifier: Apache-2.0
// The discovery settings dialog's behaviours that only the Qt backend on
// Linux has to show: the opened product list's size, scroll bars and keys,
// the SNMP settings dialog found as Qt's top modal window, the Qt help
// engine, clicks aimed by Qt's style metrics, the names that Qt's
// accessibility interface gives screen readers, and addresses typed over
// the stored range of the IPv4 address controls.
#include <QKeyEvent>
#include <QPushButton>

#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "tests/dialogs/discovery_settings/settings_dialog_qt_support.h"
#include "ui/help_launcher.h"

namespace {

using namespace settings_test;

void Key(QWidget* target, Qt::Key key) { QTest::keyClick(target, key); }

// The ID of the control that has the focus (a field of an IPv4 control
// counts as the control).
int FocusedControl(const ui::CDialog& dialog) { return ui_test::ControlIdOf(ui::WidgetOf(dialog)->focusWidget()); }

TEST_F(SettingsDialogTest, OpenedListTakesSpaceArrowsAndClosesOnTab) {
  CLocalDiscoveryCfgDlg dialog(Values(141));
  ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    QListWidget* list = ProductList(d);
    const int closedHeight = list->height();
    EXPECT_EQ(d.ListButtonBitmap(), discovery_settings::kBitmapListClosed);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    Click(&d, ids::kListButton);
    ASSERT_TRUE(d.IsListOpen());
    EXPECT_EQ(list->height(), static_cast<int>(closedHeight * 4.5));
    EXPECT_FALSE(d.IsItemVisible(ids::kIpx)) << "the opened list covers the IPX box";
    EXPECT_EQ(d.ListButtonBitmap(), discovery_settings::kBitmapListOpen);
    EXPECT_EQ(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(list->currentRow(), -1);
    ui_test::SaveScreenshot(&d, "discovery_settings_list_open");

    list->setFocus();
    Key(list, Qt::Key_Space);  // nothing selected: nothing flips
    EXPECT_EQ(Rows(d)[0].second, true);
    Key(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(FocusedControl(d), ids::kOk) << "an arrow gives the focus to OK";
    Key(ui::WidgetOf(d)->focusWidget(), Qt::Key_Space);  // consumed: flips row 0, OK is not pressed
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible());
    EXPECT_EQ(Rows(d)[0].second, false);
    Key(ui::WidgetOf(d)->focusWidget(), Qt::Key_Down);
    Key(ui::WidgetOf(d)->focusWidget(), Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1) << "stays on the last row";
    Key(ui::WidgetOf(d)->focusWidget(), Qt::Key_Up);
    Key(ui::WidgetOf(d)->focusWidget(), Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 0) << "stays on row 0";

    Key(ui::WidgetOf(d)->focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(d.IsListOpen());
    EXPECT_EQ(list->height(), closedHeight);
    EXPECT_TRUE(d.IsItemVisible(ids::kIpx));
    EXPECT_EQ(d.ListButtonBitmap(), discovery_settings::kBitmapListClosed);
    EXPECT_EQ(Rows(d)[0].second, false) << "the flipped check survives closing";

    for (int round = 0; round < 5; ++round) {
      Click(&d, ids::kListButton);
      Click(&d, ids::kListButton);
    }
    EXPECT_EQ(list->height(), closedHeight) << "opening and closing keeps the list's height";
    ui_test::SaveScreenshot(&d, "discovery_settings_closed");
    Click(&d, ids::kOk);
  });
  EXPECT_FALSE(dialog.Values().families.bSearch28);
  EXPECT_TRUE(dialog.Values().families.bSearch29);
}

TEST_F(SettingsDialogTest, SnmpSettingsButtonOpensTheSnmpSettingsDialogWithBothVersions) {
  CLocalDiscoveryCfgDlg dialog(Values(141));
  ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    bool opened = false;
    ui_test::OnNextModal(
        [&](QDialog& snmp) {
          opened = ui_test::DialogAs<CSNMPSettingsDlg>(&snmp) != nullptr;
          ASSERT_NE(ui::FindControl(&snmp, snmp_settings::ids::kVersionBoth), nullptr);
          EXPECT_TRUE(ui::FindControl(&snmp, snmp_settings::ids::kVersionBoth)->isEnabled())
              << "SNMPv1/v2c and v3 together are allowed";
        },
        &d);
    Click(&d, ids::kSnmpSettings);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(ui::WidgetOf(d)->isVisible());
  });
}

TEST_F(SettingsDialogTest, HelpAndF1OpenContext1003) {
  std::vector<std::string> pages;
  ui::SetEngineLookupForTesting([&pages] {
    return ui::HelpEngine([&pages](const std::string& page) {
      pages.push_back(page);
      return true;
    });
  });
  CLocalDiscoveryCfgDlg dialog(Values(141));
  ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    Click(&d, ids::kHelp);
    Key(ui_test::Control(&d, ids::kTcpIp), Qt::Key_F1);
    EXPECT_TRUE(d.IsHelpOpen());
    EXPECT_NE(d.HelpWindow(), 0);
  });
  ui::SetEngineLookupForTesting({});
  ASSERT_EQ(pages.size(), 2u);
  for (const std::string& page : pages) EXPECT_TRUE(page.ends_with("/" + Text(185) + "/1003.html")) << page;
}

// Check boxes and radio buttons wider than their texts take a click where
// the text ends and in the empty part beyond.
TEST_F(SettingsDialogTest, CheckBoxesAndRadiosTakeClicksAcrossTheirWholeWidth) {
  CLocalDiscoveryCfgDlg dialog(Values(141));
  ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    for (const int id : {ids::kIpv4, ids::kTcpIp}) {
      auto* box = ui_test::ControlAs<QAbstractButton>(&d, id);
      ASSERT_NE(box, nullptr);
      const double textEnd = (ui_test::TextEnd(&d, id) + 2.0) / box->width();
      ASSERT_LT(textEnd, 0.8) << id << " must be wider than its text for this test";
      for (const double where : {textEnd, 0.9, 0.99}) {
        SCOPED_TRACE(where);
        const bool before = box->isChecked();
        ui_test::ClickAcross(&d, id, where);
        EXPECT_NE(box->isChecked(), before) << id;
        ui_test::ClickAcross(&d, id, where);
        EXPECT_EQ(box->isChecked(), before) << id;
      }
    }
    // The range choice, clicked past its text, makes the range fields editable.
    ui_test::ClickAcross(&d, ids::kRange, 0.95);
    EXPECT_TRUE(d.IsRangeMode());
    EXPECT_TRUE(d.IsItemEnabled(ids::kIpv4From));
  });
}

// Tab follows the layout, and each input control has its label's name.
TEST_F(SettingsDialogTest, TabFollowsTheLayoutAndEveryFieldIsNamed) {
  DiscoverySettingsValues values = Values(141);
  values.bUseLocalSubnet = false;
  CLocalDiscoveryCfgDlg dialog(values);
  ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    using Stop = ui_test::FocusStop;
    // IPX is for module hosts only; the range radio is in the subnet radio's group.
    EXPECT_EQ(ui_test::WalkWithTab(&d, ids::kProductList),
              (std::vector<Stop>{{ids::kProductList, "Devices"},
                                 {ids::kListButton, ""},
                                 {ids::kTcpIp, ""},
                                 {ids::kRange, ""},
                                 {ids::kIpv4, ""},
                                 {ids::kIpv4From, "From"},
                                 {ids::kIpv4To, "To"},
                                 {ids::kIpv6, ""},
                                 {ids::kIpv6From, "From"},
                                 {ids::kIpv6To, "To"},
                                 {ids::kSnmpSettings, ""},
                                 {ids::kOk, ""},
                                 {ids::kCancel, ""},
                                 {ids::kHelp, ""}}));
  });
}

// ---------------------------------------------------------------------------
// Typing and pasting as users do

// Tabs from the focused control to control `id`; false when Tab never gets there.
bool TabTo(const ui::CDialog& d, int id) {
  for (int i = 0; i < 30; ++i) {
    if (dialog_driver::FocusedId(d) == id) return true;
    dialog_driver::Press(d, dialog_driver::Key::Tab);
  }
  return false;
}

// Enters `text` where the focus is: typed key by key, or pasted with Ctrl+V.
void Enter(const ui::CDialog& d, bool paste, const char* text) {
  if (paste)
    dialog_driver::PasteAtFocus(d, text);
  else
    dialog_driver::TypeAtFocus(d, text);
}

// The range fields show the stored range as the dialog opens; the user tabs
// to them and types or pastes over it, and OK returns what was entered.
// (Wine's IPv4 address control keeps a field's old digits when the cursor
// moves into it by a dot or a full field, so typing over it differs there.)
TEST_F(SettingsDialogTest, RangeFieldsTakeTypedAndPastedAddresses) {
  struct Case {
    const char* what;
    bool pasteFrom;
    const char* from;
    bool pasteTo;
    const char* to;
    const char* fromResult;
    const char* toResult;
  };
  const Case cases[] = {
      {"typed with three-digit groups", false, "198.18.0.1", false, "198.18.100.254", "198.18.0.1", "198.18.100.254"},
      {"typed without three-digit groups", false, "10.1.2.3", false, "10.1.2.9", "10.1.2.3", "10.1.2.9"},
      {"pasted", true, "198.18.0.1", true, "198.18.0.254", "198.18.0.1", "198.18.0.254"},
      {"typed, then pasted", false, "172.16.0.1", true, "172.16.255.254", "172.16.0.1", "172.16.255.254"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscoverySettingsValues values = Values(141);
    values.bUseLocalSubnet = false;
    values.bIpv6Search = false;
    CLocalDiscoveryCfgDlg dialog(values);
    const int result = dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
      ASSERT_EQ(d.GetItemText(ids::kIpv4From), "10.1.2.0");
      ASSERT_TRUE(TabTo(d, ids::kIpv4From));
      Enter(d, c.pasteFrom, c.from);
      dialog_driver::Press(d, dialog_driver::Key::Tab);
      ASSERT_EQ(dialog_driver::FocusedId(d), ids::kIpv4To);
      Enter(d, c.pasteTo, c.to);
      dialog_driver::Press(d, dialog_driver::Key::Enter);
    });
    EXPECT_TRUE(Messages().empty()) << Messages().front().text;
    ASSERT_EQ(result, ui::IDOK);
    EXPECT_EQ(dialog.Values().ipRangeFrom.get_printable(), std::string(c.fromResult));
    EXPECT_EQ(dialog.Values().ipRangeTo.get_printable(), std::string(c.toResult));
  }
}

}  // namespace
