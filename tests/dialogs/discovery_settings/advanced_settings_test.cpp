// SPDX-License-Identifier: Apache-2.0
// The Advanced exchange headless: what it hands to the settings dialog, the
// first-use defaults (also when the dialog is cancelled), and what comes
// back on OK.
#include "dialogs/discovery_settings/advanced_settings.h"

#include "store/snmp_settings_store.h"
#include "tests/dialogs/discovery_settings/settings_dialog_qt_support.h"
#include "ui/qt/ip_address_edit.h"

namespace {

using namespace settings_test;
using engine::FamilySelection;

// Returns the flags of the first list that are not in the second, in their original order. The
// flags are pointers to members, so comparing them tells which field is meant, not whether it is
// set.
std::vector<FamilySelection::Flag> Except(const std::vector<FamilySelection::Flag>& all,
                                          const std::vector<FamilySelection::Flag>& off) {
  std::vector<FamilySelection::Flag> on;
  for (auto flag : all)
    if (std::find(off.begin(), off.end(), flag) == off.end()) on.push_back(flag);
  return on;
}

// The discovery dialog's side: its run state, its list and its language.
class AdvancedTest : public SettingsDialogTest {
 protected:
  AdvancedTest() : owner_(ui::DialogTemplate{1, 0, "", 100, 100, "MS Shell Dlg", 8, {}}) {
    owner_.SetLanguageLibrary(std::make_unique<util::LanguageLibrary>(util::kDefaultLibrary));
    const DiscoverySettingsValues v = Values(141);
    state_.m_nAppType = 141;
    state_.bTcpIpSearch = v.bTcpIpSearch;
    state_.bIpv4Search = v.bIpv4Search;
    state_.bIpv6Search = v.bIpv6Search;
    state_.bTcpIpAvailable = v.bTcpIpAvailable;
    state_.bIpv4Available = v.bIpv4Available;
    state_.bIpv6Available = v.bIpv6Available;
    state_.ipSubnetMask = v.ipSubnetMask;
    state_.ipLocalAddress = v.ipLocalAddress;
    state_.ipRangeFrom = v.ipRangeFrom;
    state_.ipRangeTo = v.ipRangeTo;
    AddRow("V1/V2 printer", "10.1.2.9", "V1/V2");
  }

  void AddRow(const char* name, const char* address, const char* version) {
    engine::DiscoveredDevice device;
    device.strName = name;
    device.strAddress = address;
    device.nSnmpVersion = std::string(version) == "V3" ? 3 : 1;
    devices_.Append(device, version);
  }

  // Owner, state and list are handed over as pointers, so the exchange changes the fixture's own
  // objects. The advancedUsed flag is copied, which is why its new value has to come back in the
  // outcome.
  discovery_settings::AdvancedSettingsTarget Target() {
    discovery_settings::AdvancedSettingsTarget target;
    target.owner = &owner_;
    target.state = &state_;
    target.devices = &devices_;
    target.advancedUsed = advancedUsed_;
    return target;
  }

  // Runs the exchange as the discovery dialog does and keeps its outcome
  // where the dialog keeps it; true when the settings dialog ended with OK.
  bool Run(const discovery_settings::SettingsDialogRunner& run) {
    const discovery_settings::AdvancedSettingsOutcome outcome = discovery_settings::RunAdvancedSettings(Target(), run);
    advancedUsed_ = outcome.advancedUsed;
    // The outcome may carry no value here, in which case the earlier one stays.
    if (outcome.idFileUnchanged) idFileUnchanged_ = *outcome.idFileUnchanged;
    return outcome.confirmed;
  }

  ui::CDialog owner_;
  engine::DiscoveryRunState state_;
  engine::DeviceList devices_;
  bool advancedUsed_ = false;
  std::uint8_t idFileUnchanged_ = 1;
};

TEST_F(AdvancedTest, FirstUseDefaultsStayWhenTheDialogIsCancelled) {
  struct Case {
    std::int32_t appType;
    std::vector<FamilySelection::Flag> on;  // every other flag is off
    engine::ControllerSearch controllerSearch;
  };
  const std::vector<FamilySelection::Flag> all(FamilySelection::ExchangeOrder().begin(),
                                               FamilySelection::ExchangeOrder().end());
  const Case cases[] = {
      {141, {&FamilySelection::bSearch28, &FamilySelection::bSearch29, &FamilySelection::bSearch32,
             &FamilySelection::bSearch33, &FamilySelection::bSearch34}, engine::ControllerSearch::kOn},
      {163, {&FamilySelection::bSearch28, &FamilySelection::bSearch29, &FamilySelection::bSearch33,
             &FamilySelection::bSearch34}, engine::ControllerSearch::kOn},
      {-1, Except(all, {&FamilySelection::bSearchQX7735, &FamilySelection::bSearchQX7745, &FamilySelection::bSearchRM2}),
       engine::ControllerSearch::kOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appType);
    if (c.appType == -1) {
      UseModule();
      AddProduct("1.3.6.1.4.1.1129.2.3.15", 0, 181, true, true);
    }
    state_.m_nAppType = c.appType;
    state_.families.controllerSearch = engine::ControllerSearch::kAtStart;
    for (auto flag : all) state_.families.*flag = true;
    FamilySelection handedIn;
    const bool confirmed = Run([&](CLocalDiscoveryCfgDlg& d) {
      handedIn = d.Values().families;
      return ui::IDCANCEL;
    });
    EXPECT_FALSE(confirmed);
    for (auto flag : all) {
      const bool expected = std::find(c.on.begin(), c.on.end(), flag) != c.on.end();
      EXPECT_EQ(state_.families.*flag, expected);
      EXPECT_EQ(handedIn.*flag, expected) << "the dialog opens with the defaults";
    }
    EXPECT_EQ(state_.families.controllerSearch, c.controllerSearch);
    EXPECT_FALSE(advancedUsed_) << "the defaults apply again next time";
    EXPECT_EQ(devices_.Count(), 1) << "the list is untouched";
    ClearModule();
  }
}

TEST_F(AdvancedTest, OkBringsBackTheChoicesAndTheRange) {
  const bool confirmed = Run([&](CLocalDiscoveryCfgDlg& dialog) {
    return ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [](CLocalDiscoveryCfgDlg& d) {
      SettingsContext::Click(&d, ids::kRange);
      SettingsContext::Click(&d, ids::kIpv6);
      ui_test::ControlAs<ui::IpAddressEdit>(&d, ids::kIpv4From)->setText("10.1.2.20");
      ui_test::ControlAs<ui::IpAddressEdit>(&d, ids::kIpv4To)->setText("10.1.2.40");
      ProductList(d)->item(1)->setCheckState(Qt::Unchecked);
      SettingsContext::Click(&d, ids::kOk);
    });
  });
  ASSERT_TRUE(confirmed);
  EXPECT_TRUE(advancedUsed_);
  EXPECT_FALSE(state_.bUseLocalSubnet);
  EXPECT_EQ(std::string(state_.ipRangeFrom.get_printable()), "10.1.2.20");
  EXPECT_EQ(std::string(state_.ipRangeTo.get_printable()), "10.1.2.40");
  EXPECT_TRUE(state_.bIpv4Search);
  EXPECT_FALSE(state_.bIpv6Search);
  EXPECT_TRUE(state_.families.bSearch28);
  EXPECT_FALSE(state_.families.bSearch29);
  EXPECT_FALSE(state_.families.SearchesControllers()) << "no controller kind is searched";
  EXPECT_EQ(devices_.Count(), 1) << "an application host keeps its V1/V2 rows";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(AdvancedTest, ControllerSearchNeedsAControllerAndATransport) {
  struct Case {
    bool controller, tcpIp, ipx;
    bool searching;
  };
  const Case cases[] = {
      {true, true, false, true}, {true, false, true, true}, {true, false, false, false}, {false, true, true, false}};
  advancedUsed_ = true;  // no first-use defaults
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.controller << c.tcpIp << c.ipx);
    Run([&](CLocalDiscoveryCfgDlg& d) {
      DiscoverySettingsValues& v = d.MutableValues();
      v.families.bSearchRM2 = c.controller;
      v.bTcpIpSearch = c.tcpIp;
      v.bIpxSearch = c.ipx;
      return ui::IDOK;
    });
    EXPECT_EQ(state_.families.SearchesControllers(), c.searching);
  }
}

TEST_F(AdvancedTest, WithoutTheLanguageLibraryNothingOpens) {
  owner_.SetLanguageLibrary(nullptr);
  // The defaults of host 141 would clear this flag, so finding it still set at the end shows they
  // were not applied.
  state_.families.bSearchQX7735 = true;
  bool ran = false;
  Run([&](CLocalDiscoveryCfgDlg&) {
    ran = true;
    return ui::IDOK;
  });
  EXPECT_FALSE(ran);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, util::kLoadFailedText);
  EXPECT_TRUE(state_.families.bSearchQX7735) << "no first-use defaults either";
  EXPECT_FALSE(advancedUsed_);
}

// A host whose language library words the version labels its own way: the
// rows the exchange keeps or drops are chosen by the SNMP version each row
// was added with, never by the label it shows.
TEST_F(AdvancedTest, RowsGoByTheirVersionWhateverTheLabelSays) {
  struct Case {
    const char* what;
    bool communityChanged;
    std::vector<std::string> rowsLeft;
  };
  const Case cases[] = {
      // The v3 row's device cannot answer: the host has no ID file.
      {"same community", false, {"v1 printer"}},
      {"community changed in the dialog", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LDDM::CDiscoveryModule& module = UseModule({}, {{"SNMPCOMMNAME", 1}});
    module.LangDLLPath32 = "WordedLabelsLang.dll";
    AddProduct("1.3.6.1.4.1.1129.2.3.15", 0, 181, true, true);
    owner_.SetLanguageLibrary(std::make_unique<util::LanguageLibrary>(module.LangDLLPath32));
    ASSERT_TRUE(owner_.HasLanguage());
    const std::string v1Label = owner_.LoadString(strings::kV1V2Label);
    const std::string v3Label = owner_.LoadString(strings::kV3Label);
    ASSERT_EQ(v3Label, "SNMP version 3");
    state_.m_nAppType = util::kModuleIdentified;
    store::WriteCommNameToIniFile("first");
    devices_.Clear();
    engine::DiscoveredDevice v1, v3;
    v1.strName = "v1 printer";
    v1.strAddress = "198.18.0.9";
    v3.strName = "v3 printer";
    v3.strAddress = "198.18.0.10";
    v3.nSnmpVersion = 3;
    devices_.Append(v1, v1Label);
    devices_.Append(v3, v3Label);

    const bool confirmed = Run([&](CLocalDiscoveryCfgDlg& dialog) {
      return ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) {
        if (c.communityChanged) store::WriteCommNameToIniFile("second");
        SettingsContext::Click(&d, ids::kOk);
      });
    });
    ASSERT_TRUE(confirmed);
    std::vector<std::string> left;
    for (int row = 0; row < devices_.Count(); ++row) left.push_back(devices_.At(row).device.strName);
    EXPECT_EQ(left, c.rowsLeft);
    ClearModule();
  }
}

}  // namespace
