// SPDX-License-Identifier: Apache-2.0
// The exports that must show nothing, called in-process as a host calls them,
// on every system: the application types that are refused (and what they
// leave in the process-wide state), the guard held by another process, a
// module file that cannot be read, the preparation calls, the argument and
// printer checks of the driver-host calls, in their order, and module paths
// in the host's own encoding.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exports/discovery.h"
#include "exports/export_steps.h"
#include "tests/exports/dialog_watcher.h"
#include "tests/exports/guard_holder_process.h"
#include "tests/exports/host_encoding.h"
#include "tests/exports/host_fixtures.h"
#include "tests/support/temp_environment.h"
#include "util/host_context.h"

namespace {

using exports_test::DialogWatcher;
using exports_test::ModuleFacts;

using ExportsWithoutDialog = exports_test::HostTest;

// Calls the exports in-process and checks what the return value alone does not tell: that no
// dialog opened, and what was left in the process-wide state. Each table row first puts g_nAppType
// at a known value, creates a DialogWatcher before the call because it sees dialogs only while it
// lives, then makes the call and compares. Since refusals and successes can share the result 0,
// g_nAppType or the SNMPv3 flag shows how far a call got.
TEST_F(ExportsWithoutDialog, RefusedApplicationTypesStoreBothArgumentsAndShowNothing) {
  struct Case {
    int appType, snmpV3;
    std::uint8_t storedFlag;
  };
  // The second argument is stored as its low byte: 0x101 becomes 1 and 0x100 becomes 0. The
  // expected flags alternate 1, 0, 1, 0, 1, so from the second row on a missed store would show
  // the previous row's value.
  for (const Case& c : std::vector<Case>{{129, 1, 1}, {0, 0, 0}, {142, 0x101, 1}, {-2, 0x100, 0}, {164, 1, 1}}) {
    SCOPED_TRACE(c.appType);
    g_nAppType = 77;
    DialogWatcher watcher;
    EXPECT_EQ(DoNetworkDiscovery(c.appType, c.snmpV3), 0);
    EXPECT_FALSE(watcher.shown());
    EXPECT_EQ(g_nAppType, c.appType);
    EXPECT_EQ(g_bSnmpV3Support, c.storedFlag);
  }
}

TEST_F(ExportsWithoutDialog, GuardHeldByAnotherProcessRefusesWithoutShowing) {
  exports_test::GuardHolder holder(exports::DiscoveryGuardName());
  // Without this check a holder that failed to start would leave the guard free, and type -1 would
  // then open a dialog.
  ASSERT_TRUE(holder.held());
  DialogWatcher watcher;
  EXPECT_EQ(DoNetworkDiscovery(-1, 0), 0);
  EXPECT_FALSE(watcher.shown());
  EXPECT_EQ(g_nAppType, -1);
}

TEST_F(ExportsWithoutDialog, GuardIsNamedByTheLanguageLibrary) {
  // The holder test takes the name from this same function, so it would pass under another name
  // too; the literal here pins it.
  EXPECT_EQ(exports::DiscoveryGuardName(), "DiscoveryGuard");
}

TEST_F(ExportsWithoutDialog, ModuleHostWithoutReadableModuleFileGetsNoDialog) {
  const std::string garbage = GarbageFile();
  const std::string missing = env_.root() + "/missing.bin";
  // The cast gives all three elements the type const char*, which the braced list needs to deduce
  // its element type; a bare nullptr would not compile.
  for (const char* file : {garbage.c_str(), missing.c_str(), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(file ? file : "NULL");
    g_nAppType = 130;
    DialogWatcher watcher;
    EXPECT_EQ(DoNetworkDiscoveryEx(file), 0);
    EXPECT_FALSE(watcher.shown());
    EXPECT_EQ(g_nAppType, 130);
  }
}

TEST_F(ExportsWithoutDialog, PreparationCallsLoadTheModuleAndShowNothing) {
  const std::string good = ModuleFile({});
  const std::string bad = GarbageFile();
  constexpr int kBefore = 152;
  struct Case {
    const char* name;
    std::function<int()> call;
    int result;
    int appTypeAfter;
  };
  // A null folder is refused although the module is good, and g_nAppType stays 152 as after a
  // failed load. The three calls without a module path return 1, 1 and 0 and leave it alone too.
  const std::vector<Case> cases = {
      {"InstallerEx loads", [&] { return DoNetworkDiscoveryInstallerEx(good.c_str(), "/usr/share/lang"); }, 1, -1},
      {"InstallerEx without folder", [&] { return DoNetworkDiscoveryInstallerEx(good.c_str(), nullptr); }, 0, kBefore},
      {"InstallerEx bad module", [&] { return DoNetworkDiscoveryInstallerEx(bad.c_str(), "/lang"); }, 0, kBefore},
      {"InstallerEx no module", [&] { return DoNetworkDiscoveryInstallerEx(nullptr, "/lang"); }, 0, kBefore},
      {"RhEx loads", [&] { return DoNetworkDiscoveryRhEx(&env_, nullptr, good.c_str()); }, 1, -1},
      {"RhEx bad module", [&] { return DoNetworkDiscoveryRhEx(nullptr, nullptr, bad.c_str()); }, 0, kBefore},
      {"Installer", [] { return DoNetworkDiscoveryInstaller(); }, 1, kBefore},
      {"Rh", [] { return DoNetworkDiscoveryRh(); }, 1, kBefore},
      {"Fax", [] { return DoNetworkDiscoveryFax(); }, 0, kBefore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_nAppType = kBefore;
    DialogWatcher watcher;
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(g_nAppType, c.appTypeAfter);
    EXPECT_FALSE(watcher.shown());
  }
}

TEST_F(ExportsWithoutDialog, DriverHostCallsCheckArgumentsInOrderThenThePrinter) {
  ModuleFacts facts;
  facts.snmp = "v1:v2:v3";  // tells whether the call went as far as the load
  facts.communityValue = "Community";
  const std::string good = ModuleFile(facts);
  const std::string bad = GarbageFile();
  exports_test::FakePrinters printers({{"office", "Community=private"}, {"bare", "media=a4"}});
  char office[] = "office", bare[] = "bare", unknown[] = "nosuch";
  const char* port = "socket://198.18.0.2";
  const char* ini = "/etc/host.ini";
  struct Case {
    const char* name;
    std::function<int()> call;
    int result;
    bool loadsModule;
  };
  // Rows with several bad arguments fix the order: with both the printer and the INI path null the
  // result is -600, so missing arguments are found before the printer gives -546. A bad module
  // with a known printer returns 0 just as a good one does, which is why loadsModule is compared
  // separately.
  const std::vector<Case> cases = {
      {"PD no module path", [&] { return DoNetworkDiscoveryPDEx(nullptr, port, nullptr, ini); }, -600, false},
      {"PD no port", [&] { return DoNetworkDiscoveryPDEx(good.c_str(), nullptr, office, ini); }, -600, false},
      {"PD no INI path", [&] { return DoNetworkDiscoveryPDEx(good.c_str(), port, nullptr, nullptr); }, -600, false},
      {"PD no printer", [&] { return DoNetworkDiscoveryPDEx(good.c_str(), port, nullptr, ini); }, -546, false},
      {"PD unknown printer", [&] { return DoNetworkDiscoveryPDEx(good.c_str(), port, unknown, ini); }, -546, false},
      {"PD printer with community", [&] { return DoNetworkDiscoveryPDEx(good.c_str(), port, office, ini); }, 0, true},
      {"PD printer without community", [&] { return DoNetworkDiscoveryPDEx(good.c_str(), port, bare, ini); }, 0, true},
      {"PD bad module", [&] { return DoNetworkDiscoveryPDEx(bad.c_str(), port, office, ini); }, 0, false},
      {"Fax no module path", [&] { return DoNetworkDiscoveryFaxEx(nullptr, nullptr, nullptr); }, -600, false},
      {"Fax no port", [&] { return DoNetworkDiscoveryFaxEx(good.c_str(), nullptr, nullptr); }, -600, false},
      {"Fax no printer", [&] { return DoNetworkDiscoveryFaxEx(good.c_str(), port, nullptr); }, -546, false},
      {"Fax printer", [&] { return DoNetworkDiscoveryFaxEx(good.c_str(), port, bare); }, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag outlives a call: without this, the bad-module row, which follows two rows that load
    // a v1:v2:v3 module, could still read true.
    exports_test::ForgetModuleChecks();
    g_nAppType = 130;
    DialogWatcher watcher;
    EXPECT_EQ(c.call(), c.result);
    // Unlike the preparation calls, these leave the type at 130 even when the module loads.
    EXPECT_EQ(g_nAppType, 130);
    EXPECT_FALSE(watcher.shown());
    EXPECT_EQ(exports::ModuleSupportsSnmpV3(), c.loadsModule);
  }
}

// A host passes a path as its system's texts are: on Windows in the ANSI
// code page, so a folder with a letter beyond ASCII ("Müller") must reach the
// file system as that letter, not as a byte taken for broken UTF-8.
TEST_F(ExportsWithoutDialog, ModulePathInTheHostsEncodingLoads) {
  const std::string file = ModuleFile({}, "M\xC3\xBCller.bin");
  const std::string hostPath = exports_test::AsHostText(file);
  g_nAppType = 130;
  EXPECT_EQ(DoNetworkDiscoveryInstallerEx(hostPath.c_str(), "lang"), 1) << hostPath;
  // Checked before the next call, because a successful GetPrinterAddressEx sets -1 as well and
  // would hide a missing store here.
  EXPECT_EQ(g_nAppType, -1);
  EXPECT_EQ(GetPrinterAddressEx(nullptr, 0, hostPath.c_str()).nResult, 1);
}

}  // namespace
