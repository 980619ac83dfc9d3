// SPDX-License-Identifier: Apache-2.0
// The Manual Selection flow against real agents of the device lab: a host
// dialog with the discovery dialog's device list runs the flow, a script
// types into the real manual selection dialog, and the test checks the rows,
// the messages, the ID files and the community the flow leaves.
#include "dialogs/manual_selection/manual_selection_flow.h"

#include <functional>

#include <QTimer>

#include "dialogs/manual_selection/manual_selection_dialog.h"
#include "dialogs/manual_selection/manual_selection_layout.h"
#include "store/snmp_settings_store.h"
#include "tests/dialogs/manual_selection/manual_test_qt_support.h"
#include "tests/lab/device_lab.h"
#include "ui/qt/ip_address_edit.h"
#include "util/address_text.h"

namespace {

namespace ids = manual_selection::ids;
using manual_test::ManualContext;
using store::V3Credentials;
using testing_support::ReadFile;


// One list row as text, its fields in the order of columns 0 to 3. The defaulted comparison takes
// all four strings exactly, so an expected row also fixes the letter case, the version text and
// the location.
struct Row {
  std::string name, address, version, location;
  bool operator==(const Row&) const = default;
};

// GoogleTest finds this through argument-dependent lookup and prints rows with it when a
// comparison fails, so it has to stay in the namespace of Row.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.name << ", " << row.address << ", " << row.version << ", " << row.location << "}";
}

// The dialog the flow runs from (the discovery dialog's place).
class HostDialog : public ui::CDialog {
 public:
  HostDialog() : ui::CDialog(Template()) { SetLanguageLibrary(std::make_unique<util::LanguageLibrary>(util::kDefaultLibrary)); }

 private:
  static const ui::DialogTemplate& Template() {
    static const ui::DialogTemplate t = [] {
      ui::DialogTemplate dialogTemplate;
      dialogTemplate.id = 15010;
      dialogTemplate.width = 300;
      dialogTemplate.height = 160;
      return dialogTemplate;
    }();
    return t;
  }
};

// Plain values copied out of the dialogs, because the host dialog and its list are gone once
// RunFlow returns. The defaults describe a flow that opened nothing and added nothing.
struct FlowResult {
  bool added = false;
  bool manualOpened = false;
  std::vector<Row> rows;
  std::uint8_t idFileUnchanged = 0xFF;  // as the flow left it; 0xFF: untouched
};

// What the machine offers the flow.
struct Available {
  // The defaults offer everything, so a test names just what it takes away from the machine.
  bool tcpIp = true, ipv4 = true, ipv6 = true;
};

// Runs the flow from a host dialog listing `rows`. `type` fills the manual
// dialog when it opens; a dialog it leaves open is cancelled.
FlowResult RunFlow(const std::vector<Row>& rows, const std::function<void(CManualSelection&)>& type,
                   const Available& available = {}) {
  FlowResult result;
  HostDialog host;
  ui_test::RunModal<HostDialog>(host, [&](HostDialog& h) {
    engine::DeviceList list;
    for (const Row& row : rows) {
      engine::DiscoveredDevice device;
      device.strName = row.name;
      device.strAddress = row.address;
      device.nSnmpVersion = row.version == "V3" ? 3 : 1;
      device.strLocation = row.location;
      list.Append(device, row.version);
    }

    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      auto* manual = ui_test::DialogAs<CManualSelection>(ui_test::TopModalDialog(&h));
      if (!manual) return;
      watcher.stop();
      result.manualOpened = true;
      if (type) type(*manual);
      if (ui::WidgetOf(*manual)->isVisible()) manual->EndDialog(ui::IDCANCEL);
    });
    watcher.start();

    manual_selection::ManualSelectionTarget target;
    target.host = util::CurrentHostContext();
    target.owner = &h;
    target.devices = &list;
    target.tcpIpAvailable = available.tcpIp;
    target.ipv4Available = available.ipv4;
    target.ipv6Available = available.ipv6;
    const manual_selection::ManualSelectionOutcome outcome = manual_selection::RunManualSelection(target);
    result.added = outcome.added;
    if (outcome.idFileUnchanged) result.idFileUnchanged = *outcome.idFileUnchanged;
    watcher.stop();

    for (const engine::DeviceList::Row& row : list.Rows())
      result.rows.push_back({row.device.strName, row.device.strAddress, row.versionLabel, row.device.strLocation});
  });
  return result;
}

// A script that types an IPv4 or IPv6 address, name and location and presses OK.
std::function<void(CManualSelection&)> Typing(const std::string& address, const std::string& name,
                                              const std::string& location = "Typed room",
                                              const std::function<void()>& meanwhile = {}) {
  return [=](CManualSelection& d) {
    if (util::IsIpv6Text(address)) {
      ManualContext::Click(&d, ids::kIpv6Choice);
      ManualContext::SetText(&d, ids::kIpv6Address, address);
    } else {
      manual_test::Ipv4Control(d)->setText(QString::fromStdString(address));
    }
    ManualContext::SetText(&d, ids::kName, name);
    ManualContext::SetText(&d, ids::kLocation, location);
    if (meanwhile) meanwhile();
    ManualContext::Click(&d, ids::kOk);
  };
}

// Only the user and the authentication password vary between tests. The codes 2 and 4 are those
// the SNMP settings dialog writes for the second authentication and the third privacy entry, as
// its generation tests show.
V3Credentials Credentials(const std::string& user, const std::string& authPassword = lab::kAuthPassword) {
  V3Credentials credentials;
  credentials.context = store::kGeneratedContext;
  credentials.userName = user;
  credentials.authPassword = authPassword;
  credentials.privPassword = lab::kPrivPassword;
  credentials.authProtocol = 2;  // SHA
  credentials.privProtocol = 4;  // AES
  return credentials;
}

// The discovery host's settings as typed credentials leave them: SNMPv3
// with the host ID file.
void UseSnmpV3(const ManualContext& context) {
  store::SnmpSettingsRecord record;
  record.m_nSNMPVersion = store::kVersionIndexV3;
  record.m_nSNMPV3Option = store::kOptionUserName;
  // Stores the path only. The test has to write the ID file itself, and a checkpoint too if it
  // wants one.
  record.m_strIDFilePath = context.HostIdFile();
  ASSERT_TRUE(store::WriteToIniFile(record, context.language_.handle()));
}

// One v3 row has an IPv4 and the other an IPv6 address, with the v1 row between them in the first
// test. Rows that vanish together are thus picked by version, not by address kind or position.
const Row kEarlierV3{"Earlier v3", "198.18.0.50", "V3", ""};
const Row kOtherEarlierV3{"Other v3", "2001:db8::50", "V3", ""};
const Row kEarlierV1{"Earlier v1", "198.18.0.51", "V1/V2", ""};

// ---------------------------------------------------------------------------
// SNMPv3 entries

// The manual dialog takes the checkpoint when it opens; the SNMP settings
// dialog opened from it may then replace the host ID file ("meanwhile").
LAB_TEST(ManualSelectionFlow, V3EntryComparesCredentialsWithTheCheckpoint, lab::Devices(1)) {
  struct Case {
    const char* label;
    std::optional<std::string> userAtOpening;  // none: no host ID file when the dialog opens
    bool earlierV3RowsStay;
    std::uint8_t unchanged;
  };
  const Case cases[] = {
      {"credentials changed", "shades", false, 0},
      {"same credentials", "shaaes", true, 1},
      {"no checkpoint copy yet", std::nullopt, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ManualContext context;
    UseSnmpV3(context);
    if (c.userAtOpening) context.WriteIdFile(context.HostIdFile(), Credentials(*c.userAtOpening));
    const bool changed = c.userAtOpening != "shaaes";
    const auto meanwhile = [&] {
      if (changed) context.WriteIdFile(context.HostIdFile(), Credentials("shaaes"));
    };

    const FlowResult result =
        RunFlow({kEarlierV3, kEarlierV1, kOtherEarlierV3}, Typing(lab.DeviceIpv4(0), "Typed v3", "Room 7", meanwhile));
    context.ExpectOnlyMessage(0);
    EXPECT_TRUE(result.added);
    const Row typed{"Typed v3", lab.DeviceIpv4(0), "V3", "Room 7"};
    const std::vector<Row> expected = c.earlierV3RowsStay ? std::vector<Row>{kEarlierV3, kEarlierV1, kOtherEarlierV3, typed}
                                                          : std::vector<Row>{kEarlierV1, typed};
    EXPECT_EQ(result.rows, expected);
    EXPECT_EQ(result.idFileUnchanged, c.unchanged);
    // Sealing is randomised: equal bytes mean the file was copied.
    EXPECT_EQ(ReadFile(context.CheckpointFile()), ReadFile(context.HostIdFile()));
  }
}

LAB_TEST(ManualSelectionFlow, SilentV3DeviceRestoresTheIdFileFromItsCheckpoint, lab::Devices(1)) {
  ManualContext context;
  UseSnmpV3(context);
  context.WriteIdFile(context.HostIdFile(), Credentials("shaaes"));
  const std::string bytesAtOpening = ReadFile(context.HostIdFile());

  const FlowResult result = RunFlow({kEarlierV3}, Typing(lab.DeviceIpv4(0), "Typed v3", "Typed room", [&] {
                                      context.WriteIdFile(context.HostIdFile(), Credentials("shaaes", "not-the-password"));
                                    }));
  context.ExpectOnlyMessage(211);
  EXPECT_FALSE(result.added);
  EXPECT_EQ(result.rows, std::vector<Row>{kEarlierV3});
  EXPECT_EQ(result.idFileUnchanged, 0);
  EXPECT_EQ(ReadFile(context.HostIdFile()), bytesAtOpening);
}

LAB_TEST(ManualSelectionFlow, UnreadableIdFileAddsNoRow, lab::Devices(1)) {
  ManualContext context;
  UseSnmpV3(context);
  ASSERT_TRUE(testing_support::WriteFile(context.HostIdFile(), "not an ID file"));
  const FlowResult result = RunFlow({}, Typing(lab.DeviceIpv4(0), "Typed v3"));
  context.ExpectOnlyMessage(206);
  EXPECT_FALSE(result.added);
  EXPECT_TRUE(result.rows.empty());
}

// ---------------------------------------------------------------------------
// Duplicates and the full list

LAB_TEST(ManualSelectionFlow, LongIpv6FormOfAListedDeviceIsADuplicateUnderItsName, lab::Devices(1)) {
  ManualContext context;
  UseSnmpV3(context);
  context.WriteIdFile(context.HostIdFile(), Credentials("shaaes"));
  // With equal files the credentials count as unchanged, so the listed v3 row outlives the second
  // run, which does add a device.
  ASSERT_TRUE(store::CopyIdFile(context.HostIdFile(), context.CheckpointFile()));
  store::WriteCommNameToIniFile("public");
  // Ties the literal addresses below to the lab. With another address the typed text would name a
  // different device and no duplicate would arise.
  ASSERT_EQ(lab.DeviceIpv6Global(0), "2001:db8::2");
  const Row listed{"Lab device 1", "2001:db8::2", "V3", "Lab room 1"};
  const std::string longForm = "2001:0DB8:0000:0000:0000:0000:0000:0002";

  // Same address, same name in other letters: refused, and the community the
  // settings dialog may have changed meanwhile goes back.
  FlowResult result = RunFlow({listed}, Typing(longForm, "LAB DEVICE 1", "", [] {
                                store::WriteCommNameToIniFile("changed");
                              }));
  context.ExpectOnlyMessage(60);
  EXPECT_FALSE(result.added);
  EXPECT_EQ(result.rows, std::vector<Row>{listed});
  EXPECT_EQ(store::ReadCommNameFromIniFile(), "public");

  // Under another name the same device is verified over IPv6 and listed in
  // its display form.
  context.messages_.clear();
  result = RunFlow({listed}, Typing(longForm, "Second entry", "Upstairs"));
  context.ExpectOnlyMessage(0);
  EXPECT_TRUE(result.added);
  EXPECT_EQ(result.rows, (std::vector<Row>{listed, {"Second entry", "2001:db8::2", "V3", "Upstairs"}}));
}

LAB_TEST(ManualSelectionFlow, SameIpv4AndNameIsRefusedOtherNamesAreNot, lab::Devices(1)) {
  ManualContext context;  // no stored settings: rows are added without a check
  const Row listed{"Lab Device 1", lab.DeviceIpv4(0), "V1/V2", ""};
  FlowResult result = RunFlow({listed}, Typing(lab.DeviceIpv4(0), "lab device 1"));
  context.ExpectOnlyMessage(60);
  EXPECT_FALSE(result.added);

  context.messages_.clear();
  result = RunFlow({listed}, Typing(lab.DeviceIpv4(0), "Front desk", "Hall"));
  context.ExpectOnlyMessage(0);
  EXPECT_EQ(result.rows, (std::vector<Row>{listed, {"Front desk", lab.DeviceIpv4(0), "V1/V2", "Hall"}}));
}

LAB_TEST(ManualSelectionFlow, SixtyFourRowsKeepTheDialogClosed, lab::Devices(1)) {
  // 63 is the last count with room for one more, 64 is the limit itself, and 70 shows that a list
  // already beyond it is refused as well.
  for (const int listed : {63, 64, 70}) {
    SCOPED_TRACE(listed);
    ManualContext context;
    std::vector<Row> rows;
    // The last part of the address runs from 100 to at most 169 for 70 rows, so each stays a valid
    // and distinct IPv4 address.
    for (int i = 0; i < listed; ++i) rows.push_back({"Device " + std::to_string(i), "198.18.0." + std::to_string(100 + i), "V1/V2", ""});
    const FlowResult result = RunFlow(rows, Typing(lab.DeviceIpv4(0), "One more"));
    const bool full = listed >= manual_selection::kMaxListedDevices;
    EXPECT_EQ(result.manualOpened, !full);
    context.ExpectOnlyMessage(full ? 47 : 0);
    EXPECT_EQ(result.rows.size(), static_cast<std::size_t>(full ? listed : listed + 1));
  }
}

// A module host on a system it calls too old for IPv6, on a machine without
// IPv4, has no address kind to offer: OK gives no address and no row.
TEST(ManualSelectionFlowOffline, NoAddressKindAddsNoRow) {
  ManualContext context;
  context.UseModule("NC", {}, {{"OSVERSION", "99"}});
  const FlowResult result = RunFlow(
      {kEarlierV1},
      [](CManualSelection& d) {
        ManualContext::SetText(&d, ids::kName, "Nowhere");
        ManualContext::Click(&d, ids::kOk);
        EXPECT_TRUE(d.m_strAddress.empty());
        EXPECT_FALSE(ui::WidgetOf(d)->isVisible());
      },
      {.tcpIp = true, .ipv4 = false, .ipv6 = true});
  context.ExpectOnlyMessage(0);
  EXPECT_TRUE(result.manualOpened);
  EXPECT_FALSE(result.added);
  EXPECT_EQ(result.rows, std::vector<Row>{kEarlierV1});
}

// ---------------------------------------------------------------------------
// Hosts that check the community

std::vector<lab::LabDevice> CommunityDevice() {
  auto devices = lab::Devices(1);
  // The community the lab device is set up with; the cases below use others, "public" and "wrong",
  // to tell a changed community from an unanswered one.
  devices[0].community = "labcommunity";
  return devices;
}

LAB_TEST(ManualSelectionFlow, CommunityHostsListOnlyDevicesThatAnswer, CommunityDevice()) {
  struct Case {
    const char* label;
    std::string atOpening, typedMeanwhile;  // community when the dialog opens, and as the settings leave it
    int message;
    bool earlierV1RowStays;
    std::string communityAfter;
  };
  // A changed community that gets an answer drops the earlier v1 row and keeps the v3 one. One
  // without an answer shows 246, leaves both rows, and the community goes back from "wrong" to
  // "labcommunity".
  const Case cases[] = {
      {"community as it was", "labcommunity", "labcommunity", 0, true, "labcommunity"},
      {"community changed to one that answers", "public", "labcommunity", 0, false, "labcommunity"},
      {"community that gets no answer", "labcommunity", "wrong", 246, true, "labcommunity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ManualContext context;
    // UseModule first sets this entry to -1 and then applies the 1 given here, which makes the
    // host one that checks the community.
    context.UseModule("NC", {{"SNMPCOMMNAME", 1}}, {});
    store::WriteCommNameToIniFile(c.atOpening);
    const std::string typedCommunity = c.typedMeanwhile;
    const FlowResult result = RunFlow({kEarlierV1, kEarlierV3}, Typing(lab.DeviceIpv4(0), "Typed", "", [typedCommunity] {
                                        store::WriteCommNameToIniFile(typedCommunity);
                                      }));
    context.ExpectOnlyMessage(c.message);
    // Message 0 stands for success, so both the flag and the extra row at the end of the list
    // follow from it.
    EXPECT_EQ(result.added, c.message == 0);
    std::vector<Row> expected;
    if (c.earlierV1RowStays) expected.push_back(kEarlierV1);
    expected.push_back(kEarlierV3);
    if (c.message == 0) expected.push_back({"Typed", lab.DeviceIpv4(0), "V1/V2", ""});
    EXPECT_EQ(result.rows, expected);
    EXPECT_EQ(store::ReadCommNameFromIniFile(), c.communityAfter);
  }
}

}  // namespace
