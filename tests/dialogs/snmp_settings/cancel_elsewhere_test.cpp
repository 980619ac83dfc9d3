// SPDX-License-Identifier: Apache-2.0
// What the SNMP settings dialog confirmed, seen from the two dialogs that
// open it (discovery settings, manual selection): their Cancel puts back the
// credentials and the community they opened with, and never anything older.
// The real dialogs, driven by clicks, with the real cipher library and files
// in a temporary home.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "dialogs/discovery_settings/discovery_settings_dialog.h"
#include "dialogs/discovery_settings/discovery_settings_layout.h"
#include "dialogs/manual_selection/manual_selection_dialog.h"
#include "dialogs/manual_selection/manual_selection_layout.h"
#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "module/module_model.h"
#include "store/snmp_settings_store.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/host_dialog_support.h"

namespace {

namespace snmp_ids = snmp_settings::ids;

// The SNMP settings a user confirms: a community with SNMPv1/v2c, then
// SNMPv3 credentials (the manual selection dialog offers no "both").
struct Confirmed {
  std::string userName;
  std::string community;
};

// Fills an open SNMP settings dialog with the community or the credentials
// of `settings` and clicks OK.
void ConfirmSnmpSettings(QDialog& window, const Confirmed& settings, bool credentials) {
  using ui_test::HostDialogContext;
  ui::CDialog* dialog = ui::DialogOf(&window);
  ASSERT_NE(dialog, nullptr);
  if (credentials) {
    HostDialogContext::Click(dialog, snmp_ids::kVersionV3);
    HostDialogContext::Click(dialog, snmp_ids::kOptionUserName);
    HostDialogContext::SetText(dialog, snmp_ids::kUserName, settings.userName);
    HostDialogContext::SetText(dialog, snmp_ids::kAuthPassword, "authpass");
  } else {
    HostDialogContext::Click(dialog, snmp_ids::kVersionV1V2c);
    HostDialogContext::SetText(dialog, snmp_ids::kCommunityName, settings.community);
  }
  HostDialogContext::Click(dialog, snmp_ids::kOk);
}

// One dialog that opens the SNMP settings dialog: `run` shows it, and
// `script` runs while it is open; it returns how the dialog ended.
struct Opener {
  const char* name;
  int snmpSettingsButton;
  int cancelButton;
  std::function<int(std::function<void(QDialog&)> script)> run;
};

int RunDiscoverySettings(std::function<void(QDialog&)> script) {
  discovery_settings::DiscoverySettingsValues values;
  values.bTcpIpSearch = values.bIpv4Search = true;
  values.bTcpIpAvailable = values.bIpv4Available = true;
  values.bUseLocalSubnet = true;
  values.appType = g_nAppType;
  CLocalDiscoveryCfgDlg dialog(values);
  return ui_test::RunModal<CLocalDiscoveryCfgDlg>(dialog, [&](CLocalDiscoveryCfgDlg& d) { script(*ui::WidgetOf(d)); });
}

int RunManualSelection(std::function<void(QDialog&)> script) {
  CManualSelection dialog;
  dialog.m_bTcpIpAllowed = dialog.m_bIpv4Allowed = 1;
  return ui_test::RunModal<CManualSelection>(dialog, [&](CManualSelection& d) { script(*ui::WidgetOf(d)); });
}

const Opener kOpeners[] = {
    {"DiscoverySettings", discovery_settings::ids::kSnmpSettings, discovery_settings::ids::kCancel,
     RunDiscoverySettings},
    {"ManualSelection", manual_selection::ids::kSnmpSettings, manual_selection::ids::kCancel, RunManualSelection},
};

// When the user confirmed B: inside the dialog that is then cancelled, or in
// a dialog of its own before that one opened.
enum class Order { InsideThenCancel, BeforeOpening };

struct CancelCase {
  const Opener* opener;
  Order order;
  const char* expectedUser;
  const char* expectedCommunity;
};

std::string NameOf(const ::testing::TestParamInfo<CancelCase>& info) {
  return std::string(info.param.opener->name) +
         (info.param.order == Order::InsideThenCancel ? "ChangedInside" : "ChangedBefore");
}

class CancelElsewhere : public ::testing::TestWithParam<CancelCase>, public ui_test::HostDialogContext {
 protected:
  // A module host whose settings and community live in the settings file,
  // with SNMPv3 and the community field.
  CancelElsewhere() : HostDialogContext(util::kModuleIdentified) {
    LDDM::CDiscoveryModule& module = *LDDM::GetDiscoveryModule();
    module.ModuleKey = "FAX";
    module.LangDLLPath32 = util::kDefaultLibrary;
    module.GetResIDs()->SetResID("BLOWFISH", strings::kCipherLibrary);
    module.GetResIDs()->SetResID("SNMPCOMMNAME", 1);
  }
  ~CancelElsewhere() override {
    LDDM::CDiscoveryModule& module = *LDDM::GetDiscoveryModule();
    module.ModuleKey.clear();
    module.LangDLLPath32.clear();
    for (const char* key : {"BLOWFISH", "SNMPCOMMNAME"}) module.GetResIDs()->SetResID(key, -1);
  }

  // Confirms `settings` in an SNMP settings dialog opened by a settings
  // export for the current host.
  void ConfirmInOwnDialog(const Confirmed& settings) {
    for (const bool credentials : {false, true}) {
      CSNMPSettingsDlg dialog;
      dialog.SetApplicationType(g_nAppType);
      ASSERT_EQ(ui_test::RunModal<CSNMPSettingsDlg>(
                    dialog, [&](CSNMPSettingsDlg& d) { ConfirmSnmpSettings(*ui::WidgetOf(d), settings, credentials); }),
                ui::IDOK);
    }
  }

  std::string StoredUserName() const {
    const store::CipherLibrary cipher(Text(strings::kCipherLibrary));
    store::V3Credentials read;
    return cipher.DecryptIDFile(HostIdFile(), read) ? read.userName : "(unreadable)";
  }
};

TEST_P(CancelElsewhere, PutsBackWhatTheDialogOpenedWith) {
  const CancelCase& c = GetParam();
  ConfirmInOwnDialog({"user-a", "community-a"});
  if (c.order == Order::BeforeOpening) ConfirmInOwnDialog({"user-b", "community-b"});

  const int result = c.opener->run([&](QDialog& d) {
    if (c.order == Order::InsideThenCancel) {
      for (const bool credentials : {false, true}) {
        ui_test::OnNextModal(
            [&](QDialog& snmp) { ConfirmSnmpSettings(snmp, {"user-b", "community-b"}, credentials); }, &d);
        ui_test::Click(&d, c.opener->snmpSettingsButton);
      }
      ASSERT_EQ(StoredUserName(), "user-b") << "the SNMP settings dialog stored B";
      ASSERT_EQ(store::ReadCommNameFromIniFile(), "community-b");
    }
    ui_test::Click(&d, c.opener->cancelButton);
  });

  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(StoredUserName(), c.expectedUser);
  EXPECT_EQ(store::ReadCommNameFromIniFile(), c.expectedCommunity);
  EXPECT_TRUE(messages_.empty()) << messages_.front().text;
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, CancelElsewhere,
    ::testing::Values(CancelCase{&kOpeners[0], Order::InsideThenCancel, "user-a", "community-a"},
                      CancelCase{&kOpeners[0], Order::BeforeOpening, "user-b", "community-b"},
                      CancelCase{&kOpeners[1], Order::InsideThenCancel, "user-a", "community-a"},
                      CancelCase{&kOpeners[1], Order::BeforeOpening, "user-b", "community-b"}),
    NameOf);

}  // namespace
