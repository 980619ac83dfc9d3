// SPDX-License-Identifier: Apache-2.0
// The discovery exports called in-process, as a host calls them: which
// application types open the dialog, what they leave in the process-wide
// state, the guard against a second discovery (in this process, in another
// one, after a crashed one), the SNMPv3 flag a module file gives, the
// preparation calls and the argument checks of the driver-host calls.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/discovery/discovery_dialog.h"
#include "exports/discovery.h"
#include "exports/export_steps.h"
#include "platform/profile.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"
#include "tests/exports/exports_test_support.h"
#include "tests/support/dialog_test_support.h"
#include "tests/support/run_program.h"
#include "util/host_context.h"

namespace {

using exports_test::ModuleFacts;
using exports_test::OnExportDialog;

class DiscoveryExports : public exports_test::HostTest {
 protected:
  void SetUp() override {
    ASSERT_NE(ui_test::App(), nullptr);
    HostTest::SetUp();
  }
};

TEST_F(DiscoveryExports, DiscoveryHostsRunTheDialogHoldingTheGuardAndReturnOne) {
  // Each round takes the guard again, so each also shows that the one
  // before released it.
  for (int appType : {141, 163, -1, 141}) {
    SCOPED_TRACE(appType);
    bool shown = false;
    OnExportDialog([&](QDialog& dialog) {
      auto* discovery = ui_test::DialogAs<CDiscoveryLocal>(&dialog);
      ASSERT_NE(discovery, nullptr);
      shown = true;
      EXPECT_EQ(discovery->Session().m_nAppType, appType);
      EXPECT_EQ(dialog.parentWidget(), nullptr);
      EXPECT_EQ(g_nAppType, appType);
      // A second discovery while this one is open is refused at once.
      EXPECT_EQ(DoNetworkDiscovery(appType, 0), 0);
    });
    EXPECT_EQ(DoNetworkDiscovery(appType, 0), 1);
    EXPECT_TRUE(shown);
  }
}

// DoNetworkDiscovery returns 1 after OK and after Cancel alike; a host tells
// them apart by a key of its own in the user's section, which OK takes away
// with the section it rewrites and Cancel leaves, beside the earlier result.
TEST_F(DiscoveryExports, OkRewritesTheUserSectionAndCancelLeavesTheHostsOwnKey) {
  const std::string file = env_.home() + "/.config/discovery/discovery.ini";
  struct Case {
    int button;
    bool keyStays;
  };
  for (const Case c : {Case{ui::IDOK, false}, Case{ui::IDCANCEL, true}}) {
    SCOPED_TRACE(c.button);
    testing_support::WriteFile(file, "[TESTER]\nLast Selected IP=198.18.0.9\nMy Host Pending=1\n");
    OnExportDialog(
        [&c](QDialog& dialog) {
          auto& discovery = *ui_test::DialogAs<CDiscoveryLocal>(&dialog);
          discovery.m_workerBackend = discovery_test::FakeNetwork(
              discovery, {{"Front desk laser", "198.18.0.2", "Hall", "Arc Laser 28"}}, /*holdUntilStopped=*/true);
          discovery_test::SearchIpv4Only(discovery);
          ui_test::Click(&dialog, discovery_dialog::kIdStartStop);
          ASSERT_TRUE(ui_test::WaitFor([&] { return discovery.m_listDevices->GetItemCount() == 1; }));
          discovery.m_listDevices->SelectRow(0);
          // Cancel waits for the run to stop; OK stops it itself.
          if (c.button == ui::IDCANCEL) ui_test::Click(&dialog, discovery_dialog::kIdStartStop);
        },
        c.button);
    EXPECT_EQ(DoNetworkDiscovery(141, 0), 1);
    const std::string missing = "-";
    EXPECT_EQ(platform::ReadProfileString(file, "tester", "My Host Pending", missing) != missing, c.keyStays);
    EXPECT_EQ(platform::ReadProfileString(file, "tester", "Last Selected IP", missing),
              c.keyStays ? "198.18.0.9" : "198.18.0.2");
  }
}

// The refused call returns 0 as a finished one does; `discovery call` and
// the trace say why. Both used to be silent (the trace named only the guard).
TEST_F(DiscoveryExports, RefusedSecondDiscoverySaysAnotherIsRunning) {
  exports_test::GuardHolder holder(exports::DiscoveryGuardName());
  ASSERT_TRUE(holder.held());
  env_.set("DISCOVERY_TRACE", "stderr");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  const testing_support::ProgramResult call =
      testing_support::RunProgram({testing_support::BinaryDir() + "/discovery", "call", "DoNetworkDiscovery", "141", "0"});
  EXPECT_EQ(call.exitCode, 0) << call.err;
  EXPECT_EQ(call.out.substr(0, call.out.find('\n')), "DoNetworkDiscovery returned 0");
  EXPECT_NE(call.err.find("discovery call: another discovery is running"), std::string::npos) << call.err;
  EXPECT_NE(call.err.find("[NEW_DISCOVERY] another discovery is running"), std::string::npos) << call.err;

  holder.Kill();
  const testing_support::ProgramResult refusedType =
      testing_support::RunProgram({testing_support::BinaryDir() + "/discovery", "call", "DoNetworkDiscovery", "129", "0"});
  EXPECT_EQ(refusedType.out.substr(0, refusedType.out.find('\n')), "DoNetworkDiscovery returned 0");
  EXPECT_EQ(refusedType.err.find("another discovery"), std::string::npos) << "refused for its type: " << refusedType.err;
}

TEST_F(DiscoveryExports, CrashedHolderDoesNotKeepTheGuard) {
  exports_test::GuardHolder holder(exports::DiscoveryGuardName());
  ASSERT_TRUE(holder.held());
  holder.Kill();
  bool shown = false;
  OnExportDialog([&](QDialog&) { shown = true; });
  EXPECT_EQ(DoNetworkDiscovery(-1, 0), 1);
  EXPECT_TRUE(shown);
}

TEST_F(DiscoveryExports, ModuleHostSnmpV3FlagFollowsTheExactSnmpValue) {
  struct Case {
    const char* name;
    std::optional<std::string> snmp;
    std::uint8_t flag;
  };
  for (const Case& c : std::vector<Case>{{"all three", "v1:v2:v3", 1},
                                         {"capitals", "V1:V2:V3", 0},
                                         {"first two", "v1:v2", 0},
                                         {"no key", std::nullopt, 0}}) {
    SCOPED_TRACE(c.name);
    exports_test::ForgetModuleChecks();
    ModuleFacts facts;
    facts.snmp = c.snmp;
    const std::string file = ModuleFile(facts);
    g_bSnmpV3Support = c.flag ? 0 : 1;
    std::optional<std::uint8_t> flagWhileOpen;
    OnExportDialog([&](QDialog& dialog) {
      flagWhileOpen = g_bSnmpV3Support;
      EXPECT_EQ(ui_test::DialogAs<CDiscoveryLocal>(&dialog)->Session().m_nAppType, -1);
    });
    EXPECT_EQ(DoNetworkDiscoveryEx(file.c_str()), 1);
    EXPECT_EQ(flagWhileOpen, c.flag);
    EXPECT_EQ(g_nAppType, -1);
  }
}

}  // namespace
