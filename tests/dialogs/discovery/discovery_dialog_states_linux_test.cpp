// SPDX-License-Identifier: Apache-2.0
// The discovery dialog in a network namespace of its own (Linux, root).
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "dialogs/discovery/discovery_dialog.h"
#include "tests/dialogs/discovery/discovery_dialog_support.h"

namespace {

using namespace discovery_test;

// In a network namespace of its own the process has no IPv4, IPv6 or IPX.
TEST(DiscoveryDialogNoNetwork, ManualSelectionIsDisabledWithoutAnyProtocol) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a network namespace of its own";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child writes the name of its temporary home into a file the parent
  // names (the child runs this body again from the top: it keeps the name).
  setenv("DISCOVERY_TEST_CHILD_HOME_NOTE", (testing::TempDir() + "child-home-" + std::to_string(getpid())).c_str(), 0);
  const std::string note = std::getenv("DISCOVERY_TEST_CHILD_HOME_NOTE");
  EXPECT_EXIT(
      {
        if (unshare(CLONE_NEWNET) != 0) std::_Exit(3);
        // _Exit runs no destructors: the home is removed before it.
        const int code = [&note] {
          testing_support::TempEnvironment env;
          if (!testing_support::WriteFile(note, env.root())) return 5;
          if (!dialog_driver::Prepare()) return 4;
          g_nAppType = 141;
          CDiscoveryLocal dialog;
          dialog.Session().families.controllerSearch = engine::ControllerSearch::kAtStart;
          bool disabled = false;
          bool noProtocol = false;
          dialog_driver::RunModal<CDiscoveryLocal>(dialog, [&](CDiscoveryLocal& d) {
            noProtocol = !d.Session().bIpv4Available && !d.Session().bIpv6Available && !d.Session().bIpxAvailable;
            disabled = !d.IsItemEnabled(ids::kIdManualSelection);
          });
          return noProtocol && disabled ? 0 : 1;
        }();
        std::_Exit(code);
      },
      ::testing::ExitedWithCode(0), "");
  const std::string childHome = testing_support::ReadFile(note);
  std::filesystem::remove(note);
  unsetenv("DISCOVERY_TEST_CHILD_HOME_NOTE");
  EXPECT_FALSE(childHome.empty());
  EXPECT_FALSE(std::filesystem::exists(childHome)) << "the child left its temporary home behind: " << childHome;
}

}  // namespace
