// SPDX-License-Identifier: Apache-2.0
// `discovery.exe scan` of the Windows build under Wine in the device lab's
// workstation lists the same rows as this build's `discovery scan` in the
// same lab: IPv4 and IPv6 devices, the link-local ones with the zone as
// Windows writes it (the interface's number). The Windows host settings are
// the Wine prefix's own (its registry, %APPDATA%, C:\ProgramData). Skipped
// without a Windows build of the tool (scripts/run-windows-tests.sh) or Wine.
#include <chrono>
#include <cstdio>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/lab/device_lab.h"
#include "tests/lab/lab_printer_module.h"
#include "tests/lab/wine_program.h"
#include "tests/support/temp_environment.h"

namespace {

constexpr const char* kTool = "discovery.exe";
constexpr const char* kShortTimeout = "[BroadcastTimeout]\nTimeoutValue=3\n";

std::vector<lab::LabDevice> LabPrinters() {
  std::vector<lab::LabDevice> devices = lab::Devices(3);
  for (lab::LabDevice& device : devices) device.model = "Lab printer";
  devices[2].ipv4 = false;  // one reached over IPv6 only
  return devices;
}

std::multiset<std::string> LinuxScan(const std::string& module, double& seconds) {
  const std::string command = testing_support::BinaryDir() + "/discovery scan --module '" + module + "' 2>/dev/null";
  std::multiset<std::string> lines;
  const auto start = std::chrono::steady_clock::now();
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (!text.empty()) lines.insert(text);
    }
    pclose(pipe);
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return lines;
}

// A row as the Windows tool prints it: a link-local address's zone is the
// interface's number.
std::string WindowsRow(std::string row) {
  const std::size_t tab = row.find('\t');
  const std::size_t end = row.find('\t', tab + 1);
  const std::string address = row.substr(tab + 1, end - tab - 1);
  return row.replace(tab + 1, address.size(), lab::WindowsZoned(address));
}

}  // namespace

static void WineScanBody(const lab::DeviceLab& lab) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", kShortTimeout);
  const std::string module = env.root() + "/host.bin";
  lab::SaveLabPrinterModule(module);

  double linuxSeconds = 0;
  const std::multiset<std::string> linuxRows = LinuxScan(module, linuxSeconds);
  ASSERT_EQ(linuxRows.size(), 5u);  // two devices on IPv4 and IPv6, one on IPv6

  lab::WinePrefix wine;
  ASSERT_EQ(wine.Run(kTool, "--help").exitCode, 0);  // makes the prefix
  testing_support::WriteFile(wine.path() + "/drive_c/ProgramData/DiscoveryTimeout.ini", kShortTimeout);
  const lab::WineRun windows = wine.Run(kTool, "scan --module '" + lab::WinePath(module) + "'");
  EXPECT_EQ(windows.exitCode, 0);
  std::multiset<std::string> expected;
  for (const std::string& row : linuxRows) expected.insert(WindowsRow(row));
  EXPECT_EQ(windows.lines, expected);
  std::printf("[ wine-lab ] scan: Linux %zu rows in %.1f s, Windows under Wine %zu rows in %.1f s\n", linuxRows.size(),
              linuxSeconds, windows.lines.size(), windows.seconds);
}

TEST(WineLab, ScanListsTheRowsOfTheLinuxScan) {
  if (std::string why = lab::WhyNoWindowsProgram(kTool); !why.empty()) GTEST_SKIP() << why;
  lab::RunLabTest(LabPrinters(), &WineScanBody);
}
