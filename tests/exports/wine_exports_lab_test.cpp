// SPDX-License-Identifier: Apache-2.0
// Discovery.dll driven as a Windows user drives it, in the device lab: a
// Windows host (discovery_host_windows.exe, the Windows build) under Wine in
// the lab's workstation, on an X display of the test's own (Xvfb), calls
// DoNetworkDiscoveryEx; its player presses Alt+S where the focus is, clicks
// the first row once the run has ended and confirms with Enter; the host then
// reads the "Last Selected" keys back from the settings file
// (GetPrivateProfileStringA) and the found addresses from the registry
// (HKCU\Software\Discovery\LastDiscovered). Skipped without the Windows
// build (scripts/run-windows-tests.sh), Wine or Xvfb.
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/exports/chosen_lab_device.h"
#include "tests/exports/host_fixtures.h"
#include "tests/lab/device_lab.h"
#include "tests/lab/wine_program.h"
#include "tests/support/temp_environment.h"

namespace {

constexpr const char* kHost = "discovery_host_windows.exe";

std::vector<lab::LabDevice> HostDevices() {
  std::vector<lab::LabDevice> devices = lab::Devices(2);
  for (lab::LabDevice& device : devices) device.v3Users.clear();
  return devices;
}

// A private X display for the Wine programs (scripts/wine-display.sh).
class XDisplay {
 public:
  explicit XDisplay(const std::string& state) : state_(state) {
    if (Script("start") != 0) return;
    std::ifstream file(state_ + "/display");
    std::string number;
    if (std::getline(file, number) && !number.empty()) display_ = ":" + number;
  }
  ~XDisplay() { Script("stop"); }
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  const std::string& display() const { return display_; }

 private:
  int Script(const std::string& action) const {
    return std::system(
        ("'" + testing_support::SourceDir() + "/scripts/wine-display.sh' " + action + " '" + state_ + "'").c_str());
  }
  std::string state_;
  std::string display_;
};

}  // namespace

static void PickBody(const lab::DeviceLab& lab) {
  testing_support::TempEnvironment env;
  exports_test::ModuleFacts facts;
  facts.snmp = "v1:v2";
  const std::string module = env.root() + "/host.bin";
  exports_test::WriteModuleFile(module, facts);

  XDisplay x(env.root() + "/x");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  // Every Wine program of the prefix, its desktop process first, on that display.
  env.set("DISCOVERY_WINE_DISPLAY", x.display());
  lab::WinePrefix wine;
  ASSERT_EQ(wine.Run(kHost, "").exitCode, 2);  // makes the prefix: the usage
  testing_support::WriteFile(wine.path() + "/drive_c/ProgramData/DiscoveryTimeout.ini",
                             "[BroadcastTimeout]\r\nTimeoutValue=3\r\n");
  // The key of the found addresses, as the host's installer makes it (the library opens keys, never creates them).
  ASSERT_EQ(wine.RunWineProgram("reg", "add 'HKCU\\Software\\Discovery\\LastDiscovered' /f").exitCode, 0);

  const lab::WineRun host = wine.Run(
      kHost, "'" + lab::WinePath(lab::WindowsBinaryDir() + "/Discovery.dll") + "' '" + lab::WinePath(module) + "'");
  ASSERT_EQ(host.exitCode, 0) << host.output;

  // What the host printed: the row it clicked, the result, what it read back.
  std::map<std::string, std::string> said;
  std::set<std::string> lastDiscovered;
  std::istringstream lines(host.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    if (line.rfind("LastDiscovered ", 0) == 0)
      lastDiscovered.insert(line.substr(equals + 1));
    else
      said[line.substr(0, equals)] = line.substr(equals + 1);
  }
  EXPECT_EQ(said["result"], "1");
  ASSERT_FALSE(said["chosen"].empty()) << host.output;
  // The chosen row is one of the lab's devices, with its own texts.
  exports_test::ExpectLastSelectedIsTheChosenLabDevice(lab, said);
  // The run's addresses in the registry: every device over IPv4, the chosen row's among them.
  for (std::size_t i = 0; i < lab.size(); ++i)
    EXPECT_TRUE(lastDiscovered.count(lab.DeviceIpv4(i))) << lab.DeviceIpv4(i);
  EXPECT_TRUE(lastDiscovered.count(said["chosen"])) << said["chosen"];
}

TEST(WineLab, DiscoveryDllPicksARowAsAUserDoesAndTheHostReadsItBack) {
  if (std::string why = lab::WhyNoWindowsProgram(kHost); !why.empty()) GTEST_SKIP() << why;
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  lab::RunLabTest(HostDevices(), &PickBody);
}
