// SPDX-License-Identifier: Apache-2.0
// The SNMP settings exports called in-process: the dialog's inputs (both
// versions allowed, application type, owner and placement), what the calls
// leave in the process-wide application type, and the argument and printer
// checks of the driver-host calls in their order.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QWidget>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include "dialogs/snmp_settings/snmp_settings_dialog.h"
#include "exports/discovery.h"
#include "store/snmp_settings_store.h"
#include "tests/exports/exports_test_support.h"
#include "util/host_context.h"
#include "util/language_library.h"

namespace {

using exports_test::DialogWatcher;
using exports_test::ModuleFacts;
using exports_test::OnExportDialog;

// What the settings dialog an export opened was given.
struct SeenDialog {
  bool shown = false;
  int bothAllowed = -1;
  QWidget* owner = nullptr;
  bool fullLayout = false;
  std::optional<ui::Point> placement;
  store::SnmpSettingsRecord locations;  // where the dialog files its settings
};

void RecordOnOpen(SeenDialog& seen, int closeWith = ui::IDCANCEL) {
  OnExportDialog(
      [&seen](QDialog& dialog) {
        auto* settings = ui_test::DialogAs<CSNMPSettingsDlg>(&dialog);
        ASSERT_NE(settings, nullptr);
        seen.shown = true;
        seen.bothAllowed = settings->SettingsRecord().m_bBothAllowed;
        seen.owner = dialog.parentWidget();
        seen.fullLayout = settings->IsFullCommunityLayout();
        seen.placement = settings->Placement();
        seen.locations = settings->SettingsRecord();
      },
      closeWith);
}

class SettingsExports : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("USER", "tester");
    ASSERT_NE(ui_test::App(), nullptr);
    g_nAppType = 0;
    exports_test::ForgetModuleChecks();
    ModuleFacts facts;
    facts.snmp = "v1:v2:v3";
    facts.communitySwitch = true;
    facts.communityValue = "Community";
    module_ = env_.root() + "/host.bin";
    exports_test::WriteModuleFile(module_, facts);
    garbage_ = env_.root() + "/garbage.bin";
    testing_support::WriteFile(garbage_, "not a module");
  }

  // No export shows a message box of its own, and these dialogs have no cause to.
  void TearDown() override { EXPECT_EQ(boxes_.count, 0); }

  testing_support::TempEnvironment env_;
  exports_test::MessageBoxes boxes_;
  std::string module_, garbage_;
};

TEST_F(SettingsExports, ApplicationHostDialogTakesItsInputsAndLeavesTheAppType) {
  struct Case {
    int snmpV3;
    int closeWith;
    int result;
    int bothAllowed;
  };
  for (const Case& c : std::vector<Case>{{0, ui::IDCANCEL, 0, 0}, {1, ui::IDOK, 1, 1}, {0x100, ui::IDCANCEL, 0, 0}}) {
    SCOPED_TRACE(c.snmpV3);
    g_nAppType = 163;
    SeenDialog seen;
    RecordOnOpen(seen, c.closeWith);
    EXPECT_EQ(CallSNMPSettingsDlg(129, c.snmpV3), c.result);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.bothAllowed, c.bothAllowed);
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_EQ(g_nAppType, 163);
    // The dialog files the settings as the host the call names (129: "RV"),
    // not as the process's application type.
    store::SnmpSettingsRecord expected;
    util::LanguageLibrary strings(util::kDefaultLibrary);
    store::ComputeLocations(expected, util::CurrentHostContext(129), strings.handle());
    EXPECT_EQ(seen.locations.m_strRegistryKey, expected.m_strRegistryKey);
    EXPECT_EQ(seen.locations.m_strGeneratedIDFilePath, expected.m_strGeneratedIDFilePath);
  }
}

// An explicit code with a row, called while the process is a module host
// (a module export ran before), files its settings under the row's part and
// then the module's; called before any module export, under the row's part
// alone. Both orders of the calls, as hosts make them. The module's part
// used to be left off.
TEST_F(SettingsExports, ExplicitCodeInAModuleHostAddsTheModulesPartAfterTheRows) {
  ModuleFacts facts;
  facts.key = "TWAIN";
  facts.settingsString = 216;
  const std::string module = env_.root() + "/twain.bin";
  exports_test::WriteModuleFile(module, facts);
  util::LanguageLibrary strings(util::kDefaultLibrary);
  const std::string row = strings.text(223), part = strings.text(216);
  const std::string rowOnly = env_.home() + row + row + ".id", withModule = env_.home() + row + row + part + part + ".id";

  const auto explicitCall = [] {
    SeenDialog seen;
    RecordOnOpen(seen);
    CallSNMPSettingsDlg(141, 1);
    return seen.locations.m_strGeneratedIDFilePath;
  };
  const auto moduleCall = [&] {
    SeenDialog seen;
    RecordOnOpen(seen);
    CallSNMPSettingsDlgEx(module.c_str(), "/lang");
    EXPECT_EQ(g_nAppType, -1);
  };
  g_nAppType = 0;
  EXPECT_EQ(explicitCall(), rowOnly) << "explicit first";
  moduleCall();
  EXPECT_EQ(explicitCall(), withModule) << "after the module call";
  moduleCall();
  EXPECT_EQ(explicitCall(), withModule) << "module first, again";
  g_nAppType = 0;
}

TEST_F(SettingsExports, ModuleHostFormsCheckFolderAndModuleFirst) {
  struct Case {
    const char* name;
    std::function<int()> call;
  };
  const std::vector<Case> cases = {
      {"Ex without folder", [&] { return CallSNMPSettingsDlgEx(module_.c_str(), nullptr); }},
      {"Ex bad module", [&] { return CallSNMPSettingsDlgEx(garbage_.c_str(), "/lang"); }},
      {"Ex1 without folder", [&] { return CallSNMPSettingsDlgEx1(module_.c_str(), nullptr, nullptr); }},
      {"Ex1 bad module", [&] { return CallSNMPSettingsDlgEx1(garbage_.c_str(), nullptr, "/lang"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_nAppType = 130;
    DialogWatcher watcher;
    EXPECT_EQ(c.call(), 0);
    EXPECT_FALSE(watcher.shown());
    EXPECT_EQ(g_nAppType, 130);
  }
}

TEST_F(SettingsExports, ModuleHostDialogAllowsBothVersionsFromTheModule) {
  SeenDialog seen;
  RecordOnOpen(seen);
  EXPECT_EQ(CallSNMPSettingsDlgEx(module_.c_str(), "/lang"), 0);
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.bothAllowed, 1);
  EXPECT_EQ(g_nAppType, -1);
  ASSERT_TRUE(seen.fullLayout);
  EXPECT_EQ(seen.placement, (ui::Point{150, 150}));;
}

TEST_F(SettingsExports, OwnerWindowOwnsTheDialogAndPlacesIt) {
  QWidget host;
  host.setGeometry(320, 240, 400, 300);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  void* handle = reinterpret_cast<void*>(host.winId());

  SeenDialog owned;
  RecordOnOpen(owned);
  EXPECT_EQ(CallSNMPSettingsDlgEx1(module_.c_str(), handle, "/lang"), 0);
  EXPECT_EQ(owned.owner, &host);
  ASSERT_TRUE(owned.fullLayout);
  EXPECT_EQ(owned.placement, (ui::Point{host.frameGeometry().x(), host.frameGeometry().y()}));

  SeenDialog unowned;
  RecordOnOpen(unowned);
  EXPECT_EQ(CallSNMPSettingsDlgEx1(module_.c_str(), nullptr, "/lang"), 0);
  EXPECT_EQ(unowned.owner, nullptr);
  EXPECT_EQ(unowned.placement, (ui::Point{0, 0}));;

  // A handle that is no window of this process: no owner, (0, 0).
  SeenDialog foreign;
  RecordOnOpen(foreign);
  exports_test::FakePrinters printers(std::map<std::string, std::string>{{"office", "Community=private"}});
  EXPECT_EQ(CallSNMPSettingsDlgPDEx1(module_.c_str(), const_cast<char*>("office"), reinterpret_cast<void*>(0x7fff0001),
                                     "/etc/host.ini"),
            0);
  EXPECT_TRUE(foreign.shown);
  EXPECT_EQ(foreign.owner, nullptr);
  EXPECT_EQ(foreign.placement, (ui::Point{0, 0}));;
}

TEST_F(SettingsExports, DriverHostCallsCheckInOrderAndRunTheDialog) {
  const std::string longValue(400, 'c');
  exports_test::FakePrinters printers(
      {{"office", "Community=private"}, {"bare", "media=a4"}, {"long", "Community=" + longValue}});
  char office[] = "office", bare[] = "bare", longOne[] = "long", unknown[] = "nosuch";
  const char* ini = "/etc/host.ini";
  const char* bin = module_.c_str();
  struct Case {
    const char* name;
    std::function<int()> call;
    int result;
    bool shown;
    int bothAllowed;  // when shown
  };
  const std::vector<Case> cases = {
      {"FaxEx1 no path, no printer", [&] { return CallSNMPSettingsDlgFaxEx1(nullptr, nullptr, nullptr); }, -600, false, 0},
      {"FaxEx1 no printer", [&] { return CallSNMPSettingsDlgFaxEx1(bin, nullptr, nullptr); }, -546, false, 0},
      {"FaxEx1 unknown printer", [&] { return CallSNMPSettingsDlgFaxEx1(bin, unknown, nullptr); }, -546, false, 0},
      {"FaxEx1 with community", [&] { return CallSNMPSettingsDlgFaxEx1(bin, office, nullptr); }, 0, true, 0},
      {"FaxEx1 without community", [&] { return CallSNMPSettingsDlgFaxEx1(bin, bare, nullptr); }, 0, true, 0},
      {"FaxEx1 long community", [&] { return CallSNMPSettingsDlgFaxEx1(bin, longOne, nullptr); }, 0, true, 0},
      {"FaxEx1 bad module", [&] { return CallSNMPSettingsDlgFaxEx1(garbage_.c_str(), office, nullptr); }, -600, false, 0},
      {"FaxEx no printer", [&] { return CallSNMPSettingsDlgFaxEx(bin, nullptr); }, -546, false, 0},
      {"FaxEx", [&] { return CallSNMPSettingsDlgFaxEx(bin, bare); }, 0, true, 0},
      {"PDEx1 no INI before no printer", [&] { return CallSNMPSettingsDlgPDEx1(bin, nullptr, nullptr, nullptr); }, -600, false, 0},
      {"PDEx1 no printer", [&] { return CallSNMPSettingsDlgPDEx1(bin, nullptr, nullptr, ini); }, -546, false, 0},
      {"PDEx1", [&] { return CallSNMPSettingsDlgPDEx1(bin, bare, nullptr, ini); }, 0, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_nAppType = 130;
    SeenDialog seen;
    std::optional<DialogWatcher> unexpected;  // catches a dialog the case should not open
    if (c.shown)
      RecordOnOpen(seen, ui::IDOK);
    else
      unexpected.emplace();
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(seen.shown, c.shown);
    if (c.shown) {
      EXPECT_EQ(seen.bothAllowed, c.bothAllowed);
      EXPECT_EQ(g_nAppType, -1);
    } else {
      EXPECT_FALSE(unexpected->shown());
      EXPECT_EQ(g_nAppType, 130);
    }
  }
}

// With the print server out of reach a driver host's printer may be fine:
// the handle is "unreadable", not "invalid", and no dialog opens.
TEST_F(SettingsExports, UnreachablePrintServerMakesTheHandleUnreadableNotInvalid) {
  env_.set("CUPS_SERVER", env_.runtimeDir() + "/no-cupsd.sock");
  cupsSetServer(nullptr);  // CUPS keeps the server it was first told
  char office[] = "office";
  DialogWatcher unexpected;
  EXPECT_EQ(CallSNMPSettingsDlgFaxEx(module_.c_str(), office), -600);
  EXPECT_EQ(CallSNMPSettingsDlgPDEx1(module_.c_str(), office, nullptr, "/etc/host.ini"), -600);
  EXPECT_FALSE(unexpected.shown());
}

// Runs `call` on a thread of its own and returns what it returned. A call
// that has not come back after 20 seconds is stuck in a dialog no one can
// close: the test fails and ends the process, whose other thread cannot be
// joined.
int OnOtherThread(std::function<int()> call) {
  auto done = std::make_shared<std::promise<int>>();
  std::future<int> result = done->get_future();
  std::thread([call = std::move(call), done] { done->set_value(call()); }).detach();
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the export did not return";
    std::fflush(stdout);
    std::_Exit(1);
  }
  return result.get();
}

// Qt makes and runs widgets only on the application's thread: a call from
// another thread gets the export's failure result and shows nothing, and the
// discovery guard it took is free again afterwards.
TEST_F(SettingsExports, CallsOffTheApplicationThreadShowNothingAndFail) {
  exports_test::FakePrinters printers(std::map<std::string, std::string>{{"office", "Community=private"}});
  const std::string bin = module_;
  struct Case {
    const char* name;
    std::function<int()> call;
    int result;
  };
  const std::vector<Case> cases = {
      {"DoNetworkDiscovery", [] { return DoNetworkDiscovery(141, 0); }, 0},
      {"CallSNMPSettingsDlg", [] { return CallSNMPSettingsDlg(129, 1); }, 0},
      {"CallSNMPSettingsDlgEx", [bin] { return CallSNMPSettingsDlgEx(bin.c_str(), "/lang"); }, 0},
      {"CallSNMPSettingsDlgEx1", [bin] { return CallSNMPSettingsDlgEx1(bin.c_str(), nullptr, "/lang"); }, 0},
      {"CallSNMPSettingsDlgFaxEx",
       [bin] { return CallSNMPSettingsDlgFaxEx(bin.c_str(), const_cast<char*>("office")); }, -600},
      {"CallSNMPSettingsDlgPDEx1",
       [bin] { return CallSNMPSettingsDlgPDEx1(bin.c_str(), const_cast<char*>("office"), nullptr, "/etc/host.ini"); },
       -600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OnOtherThread(c.call), c.result);
    EXPECT_EQ(ui_test::TopModalDialog(), nullptr);
  }
  bool shown = false;
  OnExportDialog([&](QDialog&) { shown = true; });
  EXPECT_EQ(DoNetworkDiscovery(141, 0), 1);
  EXPECT_TRUE(shown);
}

}  // namespace
