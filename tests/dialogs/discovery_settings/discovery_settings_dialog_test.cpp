// SPDX-License-Identifier: Apache-2.0
// The discovery settings dialog driven as a user drives it, on either
// toolkit backend: what it shows for the values and the machine, its event
// rules, the product list's rows, the checks of OK and what OK returns,
// and Cancel.
#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "engine/local_network.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/discovery_settings/settings_dialog_support.h"

namespace {

using namespace settings_test;

TEST_F(SettingsDialogTest, WithoutUsableIpv6TheIpv6ControlsAreOffAndEmpty) {
  struct Case {
    const char* what;
    bool moduleHost;
    bool ipv6Available;
  };
  const Case cases[] = {
      {"machine without IPv6", false, false},
      {"module whose OSVERSION is not below the system's", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscoverySettingsValues values = Values(c.moduleHost ? -1 : 141);
    if (c.moduleHost) {
      UseModule({{"OSVERSION", std::to_string(engine::SystemMajorVersion())}});
      AddProduct("1.3.6.1.4.1.1129.2.3.15", 0, 181, true, true);
    }
    values.bIpv6Available = c.ipv6Available;
    values.bUseLocalSubnet = false;  // range mode: the IPv6 fields would show their texts
    values.strIpv6RangeFrom = "2001:db8::1";
    values.strIpv6RangeTo = "2001:db8::ff";
    CLocalDiscoveryCfgDlg dialog(values);
    EXPECT_FALSE(dialog.IsIpv6Usable() && c.moduleHost);
    const int result = dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
      for (int id : {ids::kIpv6, ids::kIpv6FromLabel, ids::kIpv6ToLabel})
        EXPECT_FALSE(d.IsItemEnabled(id)) << id;
      EXPECT_FALSE(d.IsDlgButtonChecked(ids::kIpv6));
      EXPECT_EQ(d.GetItemText(ids::kIpv6From), "");
      EXPECT_EQ(d.GetItemText(ids::kIpv6To), "");
      Click(&d, ids::kOk);
    });
    EXPECT_EQ(result, ui::IDOK);
    EXPECT_FALSE(dialog.Values().bIpv6Search);
    EXPECT_EQ(dialog.Values().strIpv6RangeFrom, "");
    ClearModule();
    g_nAppType = 141;
  }
  EXPECT_TRUE(Messages().empty());
}

// The dialog opens with its product list closed, every control in its
// place, and the user's machine's choices shown.
TEST_F(SettingsDialogTest, OpensWithTheListClosedAndLeavesAScreenshot) {
  CLocalDiscoveryCfgDlg dialog(Values(141));
  dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    EXPECT_FALSE(d.IsListOpen());
    EXPECT_EQ(d.ListButtonBitmap(), discovery_settings::kBitmapListClosed);
    EXPECT_EQ(Rows(d), (std::vector<std::pair<std::string, bool>>{{Text(181), true}, {Text(182), true}}));
    EXPECT_TRUE(d.IsDlgButtonChecked(ids::kTcpIp));
    EXPECT_TRUE(d.IsDlgButtonChecked(ids::kLocalSubnet));
    EXPECT_EQ(d.GetItemText(ids::kIpv4From), "10.1.2.0");
    EXPECT_EQ(d.GetItemText(ids::kIpv4To), "10.1.2.255");
    EXPECT_FALSE(dialog_driver::SaveScreenshot(d, "discovery_settings_opened").empty());
  });
}

TEST_F(SettingsDialogTest, Host163ListsFourRowsAndReturnsTheirChecks) {
  g_nAppType = 163;
  DiscoverySettingsValues values = Values(163);
  values.families.bSearch33 = true;
  values.families.bSearch34 = false;
  values.families.bSearch28 = true;
  values.families.bSearch29 = true;
  values.families.bSearch32 = true;  // carried through
  CLocalDiscoveryCfgDlg dialog(values);
  const int result = dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    const std::vector<std::pair<std::string, bool>> expected = {
        {Text(233), true}, {Text(234), false}, {Text(181), true}, {Text(182), true}};
    EXPECT_EQ(Rows(d), expected);
    d.SetRowChecked(ids::kProductList, 0, false);
    Click(&d, ids::kOk);
  });
  ASSERT_EQ(result, ui::IDOK);
  const auto& f = dialog.Values().families;
  EXPECT_FALSE(f.bSearch33) << "input 27 comes back as 0";
  EXPECT_FALSE(f.bSearch34);
  EXPECT_TRUE(f.bSearch28);
  EXPECT_TRUE(f.bSearch29);
  EXPECT_TRUE(f.bSearch32);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsDialogTest, LocalSubnetShowsTheSubnetRangeDisabledAndReturnsIt) {
  DiscoverySettingsValues values = Values(141);
  values.ipSubnetMask = IpAddress("255.255.0.0");
  values.ipLocalAddress = IpAddress("192.168.10.20");
  values.ipRangeFrom = IpAddress("10.0.0.1");  // an earlier range, replaced by the subnet
  values.ipRangeTo = IpAddress("10.0.0.9");
  CLocalDiscoveryCfgDlg dialog(values);
  const int result = dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(ids::kLocalSubnet));
    EXPECT_EQ(d.GetItemText(ids::kIpv4From), "192.168.0.0");
    EXPECT_EQ(d.GetItemText(ids::kIpv4To), "192.168.255.255");
    for (int id : {ids::kIpv4From, ids::kIpv4To, ids::kIpv6From, ids::kIpv6To}) EXPECT_FALSE(d.IsItemEnabled(id)) << id;
    Click(&d, ids::kOk);
  });
  ASSERT_EQ(result, ui::IDOK);
  EXPECT_TRUE(dialog.Values().bUseLocalSubnet);
  EXPECT_EQ(dialog.Values().ipRangeFrom.get_printable(), std::string("192.168.0.0"));
  EXPECT_EQ(dialog.Values().ipRangeTo.get_printable(), std::string("192.168.255.255"));
}

TEST_F(SettingsDialogTest, RangeAndSubnetChoicesEnableTheFieldsTheyUse) {
  CLocalDiscoveryCfgDlg dialog(Values(141));
  dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    Click(&d, ids::kRange);
    EXPECT_TRUE(d.IsRangeMode());
    for (int id : {ids::kIpv4From, ids::kIpv4To, ids::kIpv6From, ids::kIpv6To}) EXPECT_TRUE(d.IsItemEnabled(id)) << id;
    SetText(&d, ids::kIpv6From, "2001:db8::1");
    Click(&d, ids::kIpv4);  // IPv4 off: its fields go, IPv6 stays
    EXPECT_FALSE(d.IsItemEnabled(ids::kIpv4From));
    EXPECT_TRUE(d.IsItemEnabled(ids::kIpv6From));
    Click(&d, ids::kLocalSubnet);
    EXPECT_FALSE(d.IsRangeMode());
    EXPECT_EQ(d.GetItemText(ids::kIpv6From), "") << "the subnet choice erases the IPv6 range";
    for (int id : {ids::kIpv4From, ids::kIpv4To, ids::kIpv6From, ids::kIpv6To}) EXPECT_FALSE(d.IsItemEnabled(id)) << id;
    Click(&d, ids::kTcpIp);  // TCP/IP off: nothing of it can be chosen
    for (int id : {ids::kLocalSubnet, ids::kRange, ids::kIpv4, ids::kIpv6}) EXPECT_FALSE(d.IsItemEnabled(id)) << id;
    EXPECT_FALSE(d.IsItemEnabled(ids::kIpx)) << "IPX is offered to module hosts only";
  });
}

// OK refuses and keeps the dialog open, with the message of each case.
TEST_F(SettingsDialogTest, OkRefusesWithTheMessageOfEachCase) {
  struct Case {
    const char* what;
    std::function<void(CLocalDiscoveryCfgDlg&)> act;
    int text, caption;
    unsigned icon;
    int focus;
  };
  const Case cases[] = {
      {"IPv6 range end below its start",
       [](CLocalDiscoveryCfgDlg& d) {
         Click(&d, ids::kRange);
         SetText(&d, ids::kIpv6From, "2001:db8::10");
         SetText(&d, ids::kIpv6To, "2001:db8::1");
       },
       138, 26, ui::MB_ICONWARNING, ids::kIpv6From},
      {"IPv6 range of the all-zero address",
       [](CLocalDiscoveryCfgDlg& d) {
         Click(&d, ids::kRange);
         SetText(&d, ids::kIpv6From, "::");
         SetText(&d, ids::kIpv6To, "0:0:0:0:0:0:0:0");
       },
       137, 46, ui::MB_ICONERROR, ids::kIpv6From},
      {"IPv4 range end below its start",
       [](CLocalDiscoveryCfgDlg& d) {
         Click(&d, ids::kRange);
         Click(&d, ids::kIpv6);
         d.SetItemText(ids::kIpv4From, "10.1.2.200");
         d.SetItemText(ids::kIpv4To, "10.1.2.20");
       },
       24, 26, ui::MB_ICONWARNING, ids::kIpv4From},
      {"TCP/IP and IPX both off", [](CLocalDiscoveryCfgDlg& d) { Click(&d, ids::kTcpIp); }, 98, 46,
       ui::MB_ICONERROR, ids::kOk},
      {"TCP/IP without IPv4 or IPv6",
       [](CLocalDiscoveryCfgDlg& d) {
         Click(&d, ids::kIpv4);
         Click(&d, ids::kIpv6);
       },
       136, 46, ui::MB_ICONERROR, ids::kOk},
      {"no product row checked",
       [](CLocalDiscoveryCfgDlg& d) {
         d.SetRowChecked(ids::kProductList, 0, false);
         d.SetRowChecked(ids::kProductList, 1, false);
       },
       111, 46, ui::MB_ICONERROR, ids::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearMessages();
    CLocalDiscoveryCfgDlg dialog(Values(141));
    dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
      c.act(d);
      Click(&d, ids::kOk);
      EXPECT_TRUE(dialog_driver::IsOpen(d)) << "the dialog stays open";
      ASSERT_EQ(Messages().size(), 1u);
      ExpectLastMessage(c.text, c.caption, c.icon);
      EXPECT_EQ(dialog_driver::FocusedId(d), c.focus);
    });
  }
}

TEST_F(SettingsDialogTest, NoProductChosenLeavesTheModuleProductAsItWas) {
  UseModule();
  LDDM::COID* product = AddProduct("1.3.6.1.4.1.1129.2.3.15", 0, 181, true, true);
  CLocalDiscoveryCfgDlg dialog(Values(-1));
  dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    ASSERT_EQ(Rows(d), (std::vector<std::pair<std::string, bool>>{{Text(181), true}}));
    d.SetRowChecked(ids::kProductList, 0, false);
    Click(&d, ids::kOk);
    EXPECT_TRUE(dialog_driver::IsOpen(d));
    EXPECT_TRUE(d.IsListOpen()) << "the list opens to show what is missing";
  });
  ExpectLastMessage(111, 46, ui::MB_ICONERROR);
  EXPECT_TRUE(product->Checked) << "the product keeps its Checked flag";
}

TEST_F(SettingsDialogTest, ModuleHostsChooseProductsThroughTheProductTable) {
  UseModule({}, {{"FIND", -1}});
  LDDM::COID* first = AddProduct("1.3.6.1.4.1.1129.2.3.15", 0, 181, true, false);
  LDDM::COID* second = AddProduct("1.3.6.1.4.1.1129.2.3.16", 2, 182, true, true);  // row 1 shows priority 2
  AddProduct("1.3.6.1.4.1.1129.2.3.17", 1, 233, false, true);                      // disabled: no row
  DiscoverySettingsValues values = Values(-1);
  values.bIpxAvailable = true;
  values.families.bSearch32 = true;
  CLocalDiscoveryCfgDlg dialog(values);
  const int result = dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    ASSERT_EQ(Rows(d), (std::vector<std::pair<std::string, bool>>{{Text(181), false}, {Text(182), true}}));
    EXPECT_TRUE(d.IsItemEnabled(ids::kIpx)) << "module hosts may search IPX";
    d.SetRowChecked(ids::kProductList, 0, true);
    d.SetRowChecked(ids::kProductList, 1, false);
    Click(&d, ids::kOk);
  });
  ASSERT_EQ(result, ui::IDOK);
  EXPECT_TRUE(first->Checked);
  EXPECT_FALSE(second->Checked);
  engine::FamilySelection returned = dialog.Values().families;
  EXPECT_TRUE(returned.bSearch32) << "carried through";
  returned.bSearch32 = false;
  EXPECT_FALSE(returned.AnyController() || returned.AnyProductFamily()) << "module hosts get the family flags as 0";
}

TEST_F(SettingsDialogTest, SnmpSettingsButtonFollowsTheModuleAndTheV3Flag) {
  struct Case {
    const char* what;
    bool module;
    const char* snmpSupport;
    int communityResource;
    std::uint8_t v3Support;
    bool shown;
  };
  const Case cases[] = {
      {"application host with SNMPv3", false, "", -1, 1, true},
      {"application host without SNMPv3", false, "", -1, 0, false},
      // The flag is the low byte the host passed: only 1 turns SNMPv3 on.
      {"application host passing another byte", false, "", -1, 2, false},
      {"module host that keeps a community", true, "", 1, 0, true},
      {"module host without community or SNMPv3", true, "", 0, 0, false},
      {"module host that switches SNMP settings off", true, "OFF", 1, 1, false},
      {"module host with a lower-case off", true, "off", -1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.module) {
      UseModule({{"SNMP_SUPPORT", c.snmpSupport}}, {{"SNMPCOMMNAME", c.communityResource}});
      AddProduct("1.3.6.1.4.1.1129.2.3.15", 0, 181, true, true);
    }
    g_bSnmpV3Support = c.v3Support;
    CLocalDiscoveryCfgDlg dialog(Values(c.module ? -1 : 141));
    dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(
        dialog, [&](CLocalDiscoveryCfgDlg& d) { EXPECT_EQ(d.IsItemVisible(ids::kSnmpSettings), c.shown); });
    ClearModule();
    g_nAppType = 141;
  }
}

TEST_F(SettingsDialogTest, CancelPutsBackTheCheckpointCopyAndTheCommunity) {
  store::WriteCommNameToIniFile("at-open");
  store::V3Credentials confirmed;
  confirmed.context = "MFP";
  confirmed.userName = "confirmed-user";
  confirmed.authPassword = "confirmed-pass";
  WriteIdFile(CheckpointFile(), confirmed);
  CLocalDiscoveryCfgDlg dialog(Values(141));
  const int result = dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    // What an SNMP settings dialog opened from here would have stored.
    store::WriteCommNameToIniFile("changed");
    store::V3Credentials changed = confirmed;
    changed.userName = "changed-user";
    WriteIdFile(HostIdFile(), changed);
    Click(&d, ids::kCancel);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "at-open");
  EXPECT_EQ(testing_support::ReadFile(HostIdFile()), testing_support::ReadFile(CheckpointFile()));
}

TEST_F(SettingsDialogTest, OkKeepsTheHostIdFileAsTheCheckpointCopy) {
  store::V3Credentials credentials;
  credentials.context = "MFP";
  credentials.userName = "new-user";
  credentials.authPassword = "new-pass";
  WriteIdFile(HostIdFile(), credentials);
  CLocalDiscoveryCfgDlg dialog(Values(141));
  const int result =
      dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) { Click(&d, ids::kOk); });
  EXPECT_EQ(result, ui::IDOK);
  ASSERT_FALSE(testing_support::ReadFile(CheckpointFile()).empty());
  EXPECT_EQ(testing_support::ReadFile(HostIdFile()), testing_support::ReadFile(CheckpointFile()));
}

TEST_F(SettingsDialogTest, WithoutTheLanguageLibraryOnlyCancelWorks) {
  UseModule();
  LDDM::GetDiscoveryModule()->LangDLLPath32 = "NoSuchLanguage.dll";
  CLocalDiscoveryCfgDlg dialog(Values(-1));
  const int result = dialog_driver::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
    ASSERT_EQ(Messages().size(), 1u) << "the opening reports the missing library";
    // The controls keep the template's own captions.
    EXPECT_EQ(d.GetItemText(ids::kHelp), "Help");
    EXPECT_EQ(d.GetItemText(ids::kIpx), "Enable &IPX/SPX Search");
    Click(&d, ids::kListButton);
    EXPECT_FALSE(d.IsListOpen());
    Click(&d, ids::kOk);
    EXPECT_TRUE(dialog_driver::IsOpen(d));
    Click(&d, ids::kCancel);
  });
  EXPECT_EQ(result, ui::IDCANCEL);
  ASSERT_EQ(Messages().size(), 3u);
  for (const auto& message : Messages()) {
    EXPECT_EQ(message.text, util::kLoadFailedText);
    EXPECT_EQ(message.caption, "");
  }
}

}  // namespace
