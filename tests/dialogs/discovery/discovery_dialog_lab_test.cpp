// SPDX-License-Identifier: Apache-2.0
// The discovery dialog against real agents in the device lab: a
// module-identified host runs a discovery, rows appear while it goes on,
// Stop ends it, a selected IPv6 row shows its bracketed link, and OK leaves
// the rows, the chosen device and the run's addresses where hosts read them.
#include <fstream>
#include <set>
#include <sstream>

#include <QLineEdit>

#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "dialogs/snmp_settings/snmp_settings_layout.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "resources/string_ids.h"
#include "store/discovery_results.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"
#include "tests/lab/device_lab.h"
#include "tests/support/dialog_test_support.h"

namespace {

using namespace discovery_test;

// Both tests script modal dialogs over lab agents and judge them by what is shown and stored. A
// builder function supplies each test's devices; the test then prepares a temporary environment,
// loads a module and sets the host type before a dialog opens. The first test copies the rows out
// of the running dialog just before OK and compares the settings file and registry with that copy.
// The second relies on order: the settings dialog must store the community before the discovery
// dialog runs. Both put g_nAppType back to 0 at their end, because it is global.
const char* const kEvilName = "Evil\n[Other]\nName0=forged";

// The third device's name holds line breaks. Written raw as Name2 it would give the lines
// "Name2=Evil", "[Other]" and "Name0=forged", that is, a second section and a second Name0, which
// the checks of the settings file would report.
std::vector<lab::LabDevice> LabDevices() {
  std::vector<lab::LabDevice> devices = lab::Devices(3);
  devices[2].name = kEvilName;
  return devices;
}

// Two colons are required because an IPv4 address followed by a port already has one.
bool IsIpv6Row(const std::string& address) { return std::count(address.begin(), address.end(), ':') >= 2; }

// Passes column 0 (name) and column 1 (address) of each row to `match` and returns the first row
// accepted, or -1. The result is a list index, valid only while the rows stay as they are.
int RowWith(const CDiscoveryLocal& d, const std::function<bool(const std::string& name, const std::string& address)>& match) {
  for (int r = 0; r < d.m_listDevices->GetItemCount(); ++r)
    if (match(d.m_listDevices->GetItemText(r, 0), d.m_listDevices->GetItemText(r, 1)))
      return r;
  return -1;
}

LAB_TEST(DiscoveryDialogLab, RunStopSelectAndOkOverRealAgents, LabDevices()) {
  testing_support::TempEnvironment env;
  // USER becomes the section name expected in the settings file, "[tester]".
  env.set("USER", "tester");
  // Eight-second full passes leave time to stop the run while it goes on.
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=8\n");
  ASSERT_NE(ui_test::App(), nullptr);
  const std::string lastDiscovered = "Software\\Discovery\\LastDiscovered";
  {
    // The inner scope releases this handle before the dialog runs and leaves the name `key` free
    // for the reading at the end.
    platform::RegKeyHolder key;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, lastDiscovered, key.out()), platform::ERROR_SUCCESS);
  }
  LoadModule();
  g_nAppType = -1;
  MessageBoxRecorder boxes;

  // These outlive the dialog's script, since the stored results are compared only after the dialog
  // has closed.
  std::vector<store::ResultRow> rowsAtOk;
  int selectedAtOk = -1;
  CDiscoveryLocal dialog;
  dialog.Session().m_nAppType = -1;
  dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
  // An ASSERT inside the script leaves only the lambda, not the test. A script that stops early
  // leaves selectedAtOk at -1, and the ASSERT_GE after the dialog then ends the test.
  const int result = ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
    ASSERT_TRUE(d.Session().bIpv4Available);
    ASSERT_TRUE(d.Session().bIpv6Available);
    ASSERT_TRUE(d.Session().bTcpIpSearch);
    ui_test::Click(&d, ids::kIdStartStop);
    ASSERT_TRUE(d.Session().IsDiscovering());

    // Rows come in while the run goes on: every device over IPv4, then IPv6 answers.
    const bool arrived = ui_test::WaitFor(
        [&] {
          const int ipv4 = RowWith(d, [](const std::string&, const std::string& a) { return a.rfind("198.18.", 0) == 0; });
          const int ipv6 = RowWith(d, [](const std::string&, const std::string& a) { return IsIpv6Row(a); });
          int ipv4Rows = 0;
          for (int r = 0; r < d.m_listDevices->GetItemCount(); ++r)
            if (!IsIpv6Row(d.m_listDevices->GetItemText(r, 1))) ++ipv4Rows;
          // A run that ends by itself also ends the wait, so a failure does not use up the whole
          // time limit; the assertion on IsDiscovering below tells the two outcomes apart.
          return !d.Session().IsDiscovering() || (ipv4 >= 0 && ipv6 >= 0 && ipv4Rows == 3);
        },
        60000);
    ASSERT_TRUE(arrived);
    ASSERT_TRUE(d.Session().IsDiscovering()) << "the run ended before Stop";
    ui_test::SaveScreenshot(&d, "discovery_dialog_lab_running");

    ui_test::Click(&d, ids::kIdStartStop);
    // Checked without waiting: the click on Stop must have ended the run by the time it returns.
    EXPECT_FALSE(d.Session().IsDiscovering());
    EXPECT_EQ(d.GetItemText(ids::kIdStatus), d.LoadString(strings::kStatusComplete));
    EXPECT_EQ(d.GetItemText(ids::kIdStartStop), d.LoadString(strings::kStart));
    // The run is over but no row is selected yet, so OK must still be disabled; selecting a row
    // below enables it.
    EXPECT_FALSE(d.IsItemEnabled(ids::kIdOk));

    const int ipv6Row = RowWith(d, [](const std::string&, const std::string& a) { return IsIpv6Row(a); });
    ASSERT_GE(ipv6Row, 0);
    const std::string ipv6Address = d.m_listDevices->GetItemText(ipv6Row, 1);
    d.m_listDevices->SelectRow(ipv6Row);
    // The brackets keep the colons of the address apart from the one before the port.
    EXPECT_EQ(d.GetItemText(ids::kIdDeviceLink), "http://[" + ipv6Address + "]:8080");
    EXPECT_TRUE(d.IsItemEnabled(ids::kIdOk));
    // The device answered: the module's product is marked found.
    EXPECT_TRUE(LDDM::GetDiscoveryModule()->Products.IsAnyFound());
    ui_test::SaveScreenshot(&d, "discovery_dialog_lab_ipv6_selected");

    // A device can have a row for each address family, so the name alone does not settle which row
    // is meant. Only the start of the name is compared, which leaves open how the list shows the
    // line breaks.
    const int evilRow = RowWith(d, [](const std::string& name, const std::string& a) {
      return name.find("Evil") == 0 && !IsIpv6Row(a);
    });
    ASSERT_GE(evilRow, 0);
    d.m_listDevices->SelectRow(evilRow);
    EXPECT_EQ(d.GetItemText(ids::kIdDeviceLink), "http://" + d.m_listDevices->GetItemText(evilRow, 1) + ":8080");
    // Copied before the click that closes the dialog. The list index must also be the index into
    // Rows(), as the checks below use it for both.
    rowsAtOk = d.Rows();
    selectedAtOk = evilRow;
    ui_test::Click(&d, ids::kIdOk);
  });
  EXPECT_EQ(result, ui::IDOK);
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes.calls.empty()) << boxes.calls.front().text;
  ASSERT_GE(selectedAtOk, 0);

  // The settings file: the user's section alone, with exactly these keys.
  const std::string file = env.home() + "/.config/discovery/discovery.ini";
  // Read line by line rather than through the profile functions, so that a stray line or an extra
  // section is seen as it stands in the file.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> sections;
  std::vector<std::string> keys;
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line.front() == '[') {
      sections.push_back(line);
      continue;
    }
    const auto equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << "a line that is not a key: " << line;
    keys.push_back(line.substr(0, equals));
    // A repeated key would overwrite its earlier value here, but `keys` holds both entries and the
    // comparison with expectedKeys fails.
    values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  EXPECT_EQ(sections, std::vector<std::string>{"[tester]"});
  std::vector<std::string> expectedKeys;
  // Five keys for each row, then five for the selection, in exactly this order: 4 rows would make
  // 25 keys.
  for (size_t i = 0; i < rowsAtOk.size(); ++i)
    for (const char* key : {"Address", "Name", "Location", "Model", "SNMP Version"}) expectedKeys.push_back(key + std::to_string(i));
  for (const char* key : {"Last Selected IP", "Last Selected Name", "Last Selected Location", "Last Selected Model",
                          "Last Selected SNMP Version"})
    expectedKeys.push_back(key);
  EXPECT_EQ(keys, expectedKeys);
  const store::ResultRow& chosen = rowsAtOk[static_cast<size_t>(selectedAtOk)];
  EXPECT_EQ(values["Last Selected IP"], chosen.address);
  EXPECT_EQ(values["Last Selected Name"], store::ProfileSafeText(chosen.name));
  // The bracketed text must survive inside the value: the name is made to fit on one line, not cut
  // at the line break.
  EXPECT_NE(values["Last Selected Name"].find("[Other]"), std::string::npos);
  EXPECT_EQ(values["Name" + std::to_string(selectedAtOk)], store::ProfileSafeText(chosen.name));

  // "LastDiscovered": the run's addresses, once each, in the order of the rows.
  std::vector<std::string> expectedAddresses;
  // Keeps the first occurrence of each address: rows with addresses A, B, A give A, B, expected
  // under the value names "0" and "1".
  for (const auto& row : rowsAtOk)
    if (std::find(expectedAddresses.begin(), expectedAddresses.end(), row.address) == expectedAddresses.end())
      expectedAddresses.push_back(row.address);
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, lastDiscovered, key.out()), platform::ERROR_SUCCESS);
  std::vector<std::string> stored;
  // The values are named 0, 1, 2 and so on; reading stops at the first missing number, so a gap
  // shows up as a list that is too short.
  for (size_t n = 0;; ++n) {
    std::string text;
    if (platform::RegGetString(key.get(), std::to_string(n), text) != platform::ERROR_SUCCESS) break;
    stored.push_back(text);
  }
  EXPECT_EQ(stored, expectedAddresses);
  g_nAppType = 0;
}

// A community typed in the SNMP settings dialog is the one the discovery
// sends, for a host whose settings live in the registry (JOBWATCH, the
// sample module) and for one whose settings live in the settings file (WIA).
// The agent answers only "lab".
std::vector<lab::LabDevice> DeviceAnsweringLab() {
  std::vector<lab::LabDevice> devices = lab::Devices(1);
  devices[0].community = "lab";
  devices[0].ipv6 = false;
  return devices;
}

LAB_TEST(DiscoveryDialogLab, SendsTheCommunityTypedInTheSnmpSettingsDialog, DeviceAnsweringLab()) {
  // Each module gets its own environment, so the second pass cannot succeed on a community stored
  // by the first.
  for (const char* moduleKey : {"JOBWATCH", "WIA"}) {
    SCOPED_TRACE(moduleKey);
    testing_support::TempEnvironment env;
    env.set("USER", "tester");
    // Three seconds is the shortest value ReadBroadcastTimeout accepts; this run is left to finish
    // by itself, so a longer one would only slow the test.
    testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", "[BroadcastTimeout]\nTimeoutValue=3\n");
    ASSERT_NE(ui_test::App(), nullptr);
    LoadModule(moduleKey);
    g_nAppType = -1;
    MessageBoxRecorder boxes;

    CSNMPSettingsDlg settings;
    settings.SetApplicationType(-1);
    ASSERT_EQ(ui_test::RunModal<CSNMPSettingsDlg>(settings,
                                                  [](CSNMPSettingsDlg& d) {
                                                    ASSERT_TRUE(d.HasCommunityField());
                                                    // SNMP v1 and v2c are the versions that carry a
                                                    // community name, so one of them has to be chosen
                                                    // for the typed text to matter.
                                                    ui_test::Click(&d, snmp_settings::ids::kVersionV1V2c);
                                                    auto* field = ui_test::ControlAs<QLineEdit>(&d, snmp_settings::ids::kCommunityName);
                                                    ASSERT_NE(field, nullptr);
                                                    field->setText(QStringLiteral("lab"));
                                                    ui_test::Click(&d, snmp_settings::ids::kOk);
                                                  }),
              ui::IDOK);

    CDiscoveryLocal dialog;
    dialog.Session().m_nAppType = -1;
    dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
    ui_test::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
      SearchIpv4Only(d);
      ui_test::Click(&d, ids::kIdStartStop);
      ASSERT_TRUE(ui_test::WaitFor([&] { return !d.Session().IsDiscovering(); }, 60000));
      // The row itself is the proof: with any other community the agent stays silent and no row
      // with its address appears.
      EXPECT_GE(RowWith(d, [&](const std::string&, const std::string& a) { return a == lab.DeviceIpv4(0); }), 0)
          << "the device answers only the typed community";
      ui_test::Click(&d, ids::kIdCancel);
    });
    EXPECT_TRUE(boxes.calls.empty()) << boxes.calls.front().text;
  }
  g_nAppType = 0;
}

}  // namespace
