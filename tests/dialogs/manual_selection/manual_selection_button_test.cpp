// SPDX-License-Identifier: Apache-2.0
// The Manual Selection button of the real discovery dialog in the device
// lab: the typed device is verified by SNMPv3 and lands in the dialog's own
// device list, after the rows found with other credentials are gone.
#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/discovery_layout.h"
#include "dialogs/manual_selection/manual_selection_dialog.h"
#include "dialogs/manual_selection/manual_selection_layout.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/manual_selection/manual_test_qt_support.h"
#include "tests/lab/device_lab.h"
#include "ui/qt/ip_address_edit.h"

namespace {

using manual_test::ManualContext;

// Runs the discovery dialog against one lab device and follows a typed address from the Manual
// Selection button into the device list. An ID file with another user's credentials and an SNMPv3
// settings record are stored before the dialog opens. Inside it, a row is added by hand, the
// nested dialog rewrites the ID file and is accepted, and the list is then read back.
LAB_TEST(ManualSelectionButton, AddsTheVerifiedDeviceToTheDiscoveryList, lab::Devices(1)) {
  ManualContext context;
  store::V3Credentials credentials;
  credentials.context = store::kGeneratedContext;
  credentials.userName = "md5des";
  credentials.authPassword = lab::kAuthPassword;
  credentials.privPassword = lab::kPrivPassword;
  credentials.authProtocol = 1;
  credentials.privProtocol = 2;
  // A copy that differs only in the user name, so the later rewrite of the ID file is a real
  // change of credentials.
  store::V3Credentials earlierCredentials = credentials;
  earlierCredentials.userName = "someone-else";
  context.WriteIdFile(context.HostIdFile(), earlierCredentials);
  store::SnmpSettingsRecord record;
  record.m_nSNMPVersion = store::kVersionIndexV3;
  record.m_nSNMPV3Option = store::kOptionUserName;
  record.m_strIDFilePath = context.HostIdFile();
  ASSERT_TRUE(store::WriteToIniFile(record, context.language_.handle()));

  CDiscoveryLocal dialog;
  dialog.Session().m_nAppType = g_nAppType;
  ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
    ASSERT_TRUE(d.Session().bIpv4Available);
    engine::DiscoveredDevice earlier;
    earlier.strName = "Found with the old credentials";
    earlier.strAddress = "198.18.0.99";
    earlier.nSnmpVersion = 3;
    d.AddDeviceRow(earlier);
    ASSERT_EQ(d.m_listDevices->GetItemCount(), 1);

    // Registered before the click, because the nested dialog runs modally and the click returns
    // only once it has closed.
    ui_test::OnNextModal(
        [&](QDialog& opened) {
          auto* manual = ui_test::DialogAs<CManualSelection>(&opened);
          ASSERT_NE(manual, nullptr);
          EXPECT_TRUE(manual->m_bIpv4Allowed);
          // What the SNMP settings dialog opened from here would store.
          context.WriteIdFile(context.HostIdFile(), credentials);
          manual_test::Ipv4Control(*manual)->setText(QString::fromStdString(lab.DeviceIpv4(0)));
          ManualContext::SetText(manual, manual_selection::ids::kName, "Typed printer");
          ManualContext::Click(manual, manual_selection::ids::kOk);
        },
        &d);
    ui_test::Click(&d, discovery_dialog::kIdManualSelection);

    // The count is one again although a device was added: the earlier row went and the typed one
    // took its place.
    ASSERT_EQ(d.m_listDevices->GetItemCount(), 1);
    EXPECT_EQ(d.m_listDevices->GetItemText(0, 0), "Typed printer");
    EXPECT_EQ(d.m_listDevices->GetItemText(0, 1), lab.DeviceIpv4(0));
    EXPECT_EQ(d.m_listDevices->GetItemText(0, 2), "V3");
    // Zero records that the ID file changed while the nested dialog was open.
    EXPECT_EQ(d.Session().m_bIdFileUnchanged, 0);
  });
  context.ExpectOnlyMessage(0);
}

}  // namespace
