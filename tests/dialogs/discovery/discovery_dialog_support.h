// SPDX-License-Identifier: Apache-2.0
// Shared pieces of the discovery dialog tests: a private home with the
// language library, recorders for message boxes and the browser, a fake
// network for runs that must not touch a real one, and the enable table.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/discovery/discovery_dialog.h"
#include "dialogs/discovery/discovery_layout.h"
#include "engine/broadcast_query.h"
#include "module/module_model.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/open_recorder.h"
#include "tests/support/temp_environment.h"
#include "ui/message_box.h"
#include "ui/qt/image_list_qt.h"
#include "ui/qt/list_view.h"
#include "util/host_context.h"

namespace discovery_test {

namespace ids = discovery_dialog;

using ui_test::MessageBoxRecorder;

// The dialog's device list as the Qt widget a user sees.
inline ui::ReportListView* DeviceList(const CDiscoveryLocal& dialog) {
  return ui_test::ControlAs<ui::ReportListView>(&dialog, ids::kIdDeviceList);
}

using BrowserRecorder = ui_test::OpenRecorder;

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

}  // namespace discovery_test
