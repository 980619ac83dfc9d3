// SPDX-License-Identifier: Apache-2.0
// The Advanced button of the real discovery dialog in the device lab: a real
// run fills the list, the discovery settings dialog is confirmed, and the
// rows and the next Start show what the exchange did.
#include <QLineEdit>

#include "dialogs/discovery/advanced_settings_handler.h"
#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/discovery_layout.h"
#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "resources/string_ids.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/discovery_settings/settings_dialog_qt_support.h"
#include "tests/lab/device_lab.h"

namespace {

using namespace settings_test;
namespace dd = discovery_dialog;

const std::string kPrefix = "1.3.6.1.4.1.1129.2.3.";
constexpr const char* kOnlyFirstUser = "onlyfirst";

// Two printers of families 28 and 29 (the families hosts 141 and 163 look
// for); only the first knows the SNMPv3 user "onlyfirst".
std::vector<lab::LabDevice> FamilyPrinters() {
  std::vector<lab::LabDevice> devices = lab::Devices(2);
  devices[0].name = "Printer 28";
  devices[0].sysObjectId = kPrefix + "28.1";
  devices[0].model = "Lab printer 28";
  devices[1].name = "Printer 29";
  devices[1].sysObjectId = kPrefix + "29.1";
  devices[1].model = "Lab printer 29";
  lab::V3User md5none;
  md5none.name = "md5none";
  lab::V3User onlyFirst;
  onlyFirst.name = kOnlyFirstUser;
  for (auto& device : devices) device.v3Users = {md5none};
  devices[0].v3Users.push_back(onlyFirst);
  return devices;
}

store::V3Credentials Credentials(const char* user) {
  store::V3Credentials c;
  c.context = store::kGeneratedContext;
  c.userName = user;
  c.authPassword = lab::kAuthPassword;
  c.authProtocol = 1;
  c.privProtocol = 1;
  return c;
}

// The lab host: short broadcast passes; an application host also needs a
// product table that lets the lab's models pass.
class LabContext : public SettingsContext {
 public:
  explicit LabContext(std::int32_t appType) {
    testing_support::WriteFile(env_.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
    g_nAppType = appType;
    if (appType != -1) {
      LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
      auto gate = module->Products.CreateProduct();
      gate->Key = "Lab";
      gate->Enabled = 1;
      gate->Checked = 1;
      module->Products.AddProduct(std::move(gate));
    }
  }
};

// Starts a run and waits for its end; returns the rows' version labels.
std::vector<std::string> RunDiscovery(CDiscoveryLocal& d) {
  d.Session().bIpv6Search = false;  // IPv4 is enough here, and quicker
  ui_test::Click(&d, dd::kIdStartStop);
  EXPECT_TRUE(d.Session().IsDiscovering());
  EXPECT_TRUE(ui_test::WaitFor([&] { return !d.Session().IsDiscovering(); }, 60000)) << "the run did not end";
  std::vector<std::string> labels;
  for (int row = 0; row < d.m_listDevices->GetItemCount(); ++row)
    labels.push_back(d.m_listDevices->GetItemText(row, 2));
  return labels;
}

// Runs the discovery settings dialog through the Advanced button with `script`.
void ClickAdvanced(CDiscoveryLocal& d, const std::function<void(CLocalDiscoveryCfgDlg&)>& script) {
  ui_test::OnNextModal(
      [&](QDialog& opened) {
        auto* settings = ui_test::DialogAs<CLocalDiscoveryCfgDlg>(&opened);
        ASSERT_NE(settings, nullptr) << "Advanced opens the discovery settings dialog";
        script(*settings);
      },
      &d);
  ui_test::Click(&d, dd::kIdAdvanced);
}

LAB_TEST(AdvancedLab, EverythingSwitchedOffMakesTheNextStartDoNothing, FamilyPrinters()) {
  LabContext context(141);
  CDiscoveryLocal dialog;
  ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
    ASSERT_EQ(RunDiscovery(d).size(), 2u);
    // The dialog itself refuses an empty choice (111); an answer that switches
    // every controller kind and product family off stands in for it here.
    ASSERT_TRUE(discovery_dialog::RunAdvancedSettings(d, [](CLocalDiscoveryCfgDlg& settings) {
      for (auto flag : engine::FamilySelection::ExchangeOrder()) settings.MutableValues().families.*flag = false;
      return ui::IDOK;
    }));
    EXPECT_FALSE(d.Session().families.SearchesControllers());
    const std::string status = d.GetItemText(dd::kIdStatus);
    ui_test::Click(&d, dd::kIdStartStop);
    EXPECT_FALSE(d.Session().IsDiscovering()) << "no run starts";
    EXPECT_EQ(d.m_listDevices->GetItemCount(), 0) << "the list is emptied";
    EXPECT_EQ(d.GetItemText(dd::kIdStatus), status);
    EXPECT_EQ(d.GetItemText(dd::kIdStartStop), d.LoadString(strings::kStart));
  });
}

LAB_TEST(AdvancedLab, ChangedCommunityDropsTheV1V2Rows, lab::Devices(2)) {
  LabContext context(-1);
  LDDM::CDiscoveryModule& module = context.UseModule({{"IPX", "NO"}}, {{"SNMPCOMMNAME", 1}, {"HELP", 185}});
  module.ModuleKey = "FAX";  // keeps its community in the settings file
  context.AddProduct("1.3.6.1.4.1.1129.2.3.15", 0, 181, true, true)->Key = "Lab";
  ASSERT_EQ(module.GetResIDs()->GetResID("SNMPCOMMNAME"), 1);
  CDiscoveryLocal dialog;
  ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
    const auto labels = RunDiscovery(d);
    ASSERT_EQ(labels, (std::vector<std::string>{"V1/V2", "V1/V2"}));

    // Confirmed without a change of community: the rows stay.
    ClickAdvanced(d, [](CLocalDiscoveryCfgDlg& s) { SettingsContext::Click(&s, ids::kOk); });
    EXPECT_TRUE(d.Session().m_bAdvancedUsed);
    EXPECT_EQ(d.m_listDevices->GetItemCount(), 2);

    // The community changed through the SNMP settings dialog: every V1/V2 row goes.
    ClickAdvanced(d, [&](CLocalDiscoveryCfgDlg& s) {
      ASSERT_TRUE(s.IsItemVisible(ids::kSnmpSettings));
      ui_test::OnNextModal(
          [](QDialog& snmp) {
            auto* field = qobject_cast<QLineEdit*>(ui::FindControl(&snmp, snmp_settings::ids::kCommunityName));
            ASSERT_NE(field, nullptr) << "the community field of a community-checking host";
            field->setText("private");
            ui_test::Click(&snmp, snmp_settings::ids::kOk);
          },
          &s);
      SettingsContext::Click(&s, ids::kSnmpSettings);
      EXPECT_EQ(store::ReadCommNameFromIniFile(), "private");
      SettingsContext::Click(&s, ids::kOk);
    });
    EXPECT_EQ(d.m_listDevices->GetItemCount(), 0);
  });
}

LAB_TEST(AdvancedLab, V3RowsThatNoLongerAnswerDisappear, FamilyPrinters()) {
  LabContext context(141);
  context.WriteIdFile(SettingsContext::HostIdFile(), Credentials("md5none"));
  store::SnmpSettingsRecord record;
  record.m_nSNMPVersion = store::kVersionIndexV3;
  record.m_nSNMPV3Option = store::kOptionUserName;  // the host ID file, generated from typed credentials
  record.m_strIDFilePath = SettingsContext::HostIdFile();
  ASSERT_TRUE(store::WriteToIniFile(record, context.language_.handle()));

  CDiscoveryLocal dialog;
  ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
    ASSERT_EQ(RunDiscovery(d), (std::vector<std::string>{"V3", "V3"}));
    d.Session().m_bIdFileUnchanged = 1;
    ClickAdvanced(d, [&](CLocalDiscoveryCfgDlg& s) {
      // New credentials, as the SNMP settings dialog's OK would store them.
      context.WriteIdFile(SettingsContext::HostIdFile(), Credentials(kOnlyFirstUser));
      SettingsContext::Click(&s, ids::kOk);
    });
    ASSERT_EQ(d.m_listDevices->GetItemCount(), 1);
    EXPECT_EQ(d.m_listDevices->GetItemText(0, 0), "Printer 28") << "the device that knows the new user stays";
    EXPECT_EQ(d.Session().m_bIdFileUnchanged, 0);
  });
  EXPECT_EQ(testing_support::ReadFile(SettingsContext::HostIdFile()),
            testing_support::ReadFile(SettingsContext::CheckpointFile()));
}

}  // namespace
