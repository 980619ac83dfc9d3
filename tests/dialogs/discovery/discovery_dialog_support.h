// SPDX-License-Identifier: Apache-2.0
// Shared pieces of the discovery dialog tests: a private home with the
// language library, recorders for message boxes and the browser, a fake
// network for runs that must not touch a real one, the enable table, and the
// device list as the user sees it. The dialog is driven through
// dialog_driver (either toolkit backend).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/discovery_layout.h"
#include "engine/broadcast_query.h"
#include "module/module_model.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/open_recorder.h"
#include "tests/support/temp_environment.h"
#include "ui/help_launcher.h"
#include "ui/message_box.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace discovery_test {

namespace ids = discovery_dialog;

using dialog_driver::MessageBoxRecorder;
using BrowserRecorder = ui_test::OpenRecorder;

// Records the pages handed to the help engine while it lives (the engine
// that hands them on to the browser is the backend's, tested with it).
struct HelpRecorder {
  std::vector<std::string> pages;
  HelpRecorder() {
    ui::SetEngineLookupForTesting([this] {
      return ui::HelpEngine([this](const std::string& page) {
        pages.push_back(page);
        return true;
      });
    });
  }
  ~HelpRecorder() { ui::SetEngineLookupForTesting(nullptr); }
  HelpRecorder(const HelpRecorder&) = delete;
  HelpRecorder& operator=(const HelpRecorder&) = delete;
};

// The device list as the user sees it: its number of rows, a row's texts.
inline int ShownRows(const CDiscoveryLocal& dialog) { return dialog_driver::ListRowCount(dialog, ids::kIdDeviceList); }
inline std::string ShownText(const CDiscoveryLocal& dialog, int row, int column) {
  const std::vector<std::string> texts = dialog_driver::ListRowTexts(dialog, ids::kIdDeviceList, row);
  return column < static_cast<int>(texts.size()) ? texts[column] : std::string();
}
inline void ClickRow(const CDiscoveryLocal& dialog, int row) { dialog_driver::ClickListRow(dialog, ids::kIdDeviceList, row); }

// The controls that Tab visits from control `first` round to it again, as
// a user's Tab presses go (at most `most` of them); `first` is reached with
// Tab too.
inline std::vector<int> TabStops(const ui::CDialog& dialog, int first, int most = 40) {
  std::vector<int> stops;
  for (int i = 0; i < most && dialog_driver::FocusedId(dialog) != first; ++i)
    dialog_driver::Press(dialog, dialog_driver::Key::Tab);
  for (int i = 0; i < most; ++i) {
    const int id = dialog_driver::FocusedId(dialog);
    if (id == 0 || (!stops.empty() && id == first)) break;
    stops.push_back(id);
    dialog_driver::Press(dialog, dialog_driver::Key::Tab);
  }
  return stops;
}

// A device the fake network reports.
struct FakeDevice {
  std::string name, address, location, model;
  int version = 1;
};

// Reports `devices` from the first IPv4 broadcast of a run, then (with
// `holdUntilStopped`) keeps the run going until it is stopped. Nothing is
// sent anywhere.
inline engine::WorkerBackend FakeNetwork(CDiscoveryLocal& dialog, std::vector<FakeDevice> devices,
                                            bool holdUntilStopped) {
  auto reported = std::make_shared<std::atomic<bool>>(false);
  engine::WorkerBackend backend;
  backend.ipv4 = [&dialog, devices, holdUntilStopped, reported](int, UdpAddressCollection&, const engine::PassInfo&,
                                                                 const std::string&, std::stop_token stop) {
    if (!reported->exchange(true))
      for (const FakeDevice& d : devices)
        engine::AddDiscoveredDevice(dialog.Session().RunReports(), d.name, d.address, d.location, d.model, false,
                                    d.version);
    while (holdUntilStopped && !stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
  };
  backend.ipv6 = [](int, UdpAddressCollection&, const engine::PassInfo&, const std::string&, std::stop_token) { return 0; };
  backend.ipx = [](int, GenAddressCollection&, const engine::PassInfo&, const std::string&, std::stop_token) { return 0; };
  backend.query = [](const std::string&, int, std::stop_token) {};
  return backend;
}

// Makes a run search IPv4 only, whatever this machine offers.
inline void SearchIpv4Only(CDiscoveryLocal& dialog) {
  dialog.Session().bTcpIpAvailable = dialog.Session().bIpv4Available = true;
  dialog.Session().bTcpIpSearch = dialog.Session().bIpv4Search = true;
  dialog.Session().bIpv6Search = dialog.Session().bIpxSearch = false;
}

// One row of the enable table.
struct ControlStates {
  bool startStop, advanced, manual, ok, cancel, link, closeBox;
  int status;       // language string shown in 208
  int buttonText;   // language string shown on 301
};

inline void ExpectStates(const CDiscoveryLocal& d, const ControlStates& e, const char* state) {
  SCOPED_TRACE(state);
  EXPECT_EQ(d.IsItemEnabled(ids::kIdStartStop), e.startStop);
  EXPECT_EQ(d.IsItemEnabled(ids::kIdAdvanced), e.advanced);
  EXPECT_EQ(d.IsItemEnabled(ids::kIdManualSelection), e.manual);
  EXPECT_EQ(d.IsItemEnabled(ids::kIdOk), e.ok);
  EXPECT_EQ(d.IsItemEnabled(ids::kIdCancel), e.cancel);
  EXPECT_EQ(d.IsItemEnabled(ids::kIdDeviceLink), e.link);
  EXPECT_EQ(d.IsCloseBoxEnabled(), e.closeBox);
  EXPECT_EQ(d.GetItemText(ids::kIdStatus), d.LoadString(e.status));
  EXPECT_EQ(d.GetItemText(ids::kIdStartStop), d.LoadString(e.buttonText));
}

// The module configuration of a module-identified host whose product is
// the lab's default device (sysObjectID ...2.3.15.1, model "Lab model").
// Checks are set on top with SetCheckValue. The module key decides where the
// host's SNMP settings live; the registry entries are those of the sample
// module.
inline void LoadModule(const std::string& moduleKey = "NC") {
  LDDM::CDiscoveryModule* module = LDDM::GetDiscoveryModule();
  module->Products.RemoveAllProducts();
  const std::string xml = R"(<DISCOVERY><Module Key=")" + moduleKey +
                          R"("><TYPEx32bit><LangDLLPath32>DSCLANG.dll</LangDLLPath32></TYPEx32bit>
      <GenericResIDs><ResID ID="SNMPCOMMNAME" Val="1"/><ResID ID="BLOWFISH" Val="224"/><ResID ID="HELP" Val="185"/>
        <ResID ID="DISCOVERY_REG_BASE" Val="183"/><ResID ID="JOBWATCH_REG_PATH" Val="217"/>
        <ResID ID="RM3_REG_BASE" Val="184"/></GenericResIDs>
      <Products><Product ID="1.3.6.1.4.1.1129.2.3.15" ModelType="1" DriverTypes="PCL" SupportedDriversResIDs="181" Enabled="TRUE" DefChecked="TRUE" Checked="TRUE" Found="FALSE"
        Priority="0" Family="2" Key="Lab"><SpecificResIDs><ResID ID="FIND" Val="181"/></SpecificResIDs></Product></Products>
      <Checks><Check ID="IPX" Val="NO"/></Checks></Module></DISCOVERY>)";
  ASSERT_EQ(module->LoadFromXMLText(xml), 0);
}

// The dialog as a host opens it (the process's host type is an
// application's), in a private home, with message boxes and the browser
// recorded.
class DiscoveryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_driver::Prepare());
    g_nAppType = 141;
  }
  void TearDown() override { g_nAppType = 0; }

  // Opens the dialog as the discovery export does and runs `script` in it.
  int Run(CDiscoveryLocal& dialog, std::function<void(CDiscoveryLocal&)> script) {
    dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
    return dialog_driver::RunModal<CDiscoveryLocal>(dialog, std::move(script));
  }

  testing_support::TempEnvironment env;
  MessageBoxRecorder boxes;
  BrowserRecorder browser;
};

// The keys OK writes for `rows` rows, in the order it writes them.
inline std::vector<std::string> NumberedKeys(int rows) {
  std::vector<std::string> keys;
  for (int i = 0; i < rows; ++i)
    for (const char* key : {"Address", "Name", "Location", "Model", "SNMP Version"}) keys.push_back(key + std::to_string(i));
  return keys;
}

inline const std::vector<std::string> kLastSelectedKeys = {"Last Selected IP", "Last Selected Name",
                                                           "Last Selected Location", "Last Selected Model",
                                                           "Last Selected SNMP Version"};

// The settings file as an earlier OK left it: more rows and a selection in
// the user's section, the community, and another section.
inline constexpr char kEarlierResults[] =
    "[other]\nkeep=1\n[tester]\nSNMPCommunityName=private\nAddress0=1.1.1.1\nAddress7=7.7.7.7\n"
    "Last Selected IP=1.1.1.1\n";

// String `number` of the default language library.
inline std::string Text(int number) { return util::LanguageLibrary(util::kDefaultLibrary).text(number); }

// A run of the dialog whose results OK writes to the settings file of the
// private home, for the user "tester".
class DiscoveryResults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_driver::Prepare());
    env.setUserName("tester");
    g_nAppType = 141;
  }
  void TearDown() override { g_nAppType = 0; }

  std::string SettingsFile() const { return env.home() + "/.config/discovery/discovery.ini"; }

  // Runs the dialog: a run over `devices`, then `afterRun`.
  int RunDialog(const std::vector<FakeDevice>& devices, std::int32_t appType,
                const std::function<void(CDiscoveryLocal&)>& afterRun) {
    g_nAppType = appType;
    CDiscoveryLocal dialog;
    dialog.Session().m_nAppType = appType;
    dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
    dialog.m_workerBackend = FakeNetwork(dialog, devices, false);
    return dialog_driver::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
      SearchIpv4Only(d);
      dialog_driver::Click(d, ids::kIdStartStop);
      ASSERT_TRUE(dialog_driver::WaitFor([&] { return !d.Session().IsDiscovering(); }));
      ASSERT_EQ(ShownRows(d), static_cast<int>(devices.size()));
      EXPECT_FALSE(d.IsItemEnabled(ids::kIdOk)) << "OK waits for a selected row";
      afterRun(d);
    });
  }

  testing_support::TempEnvironment env;
  MessageBoxRecorder boxes;
};

}  // namespace discovery_test
