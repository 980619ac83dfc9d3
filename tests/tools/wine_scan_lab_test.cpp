// SPDX-License-Identifier: Apache-2.0
// `discovery.exe scan` of the Windows build under Wine in the device lab's
// workstation lists the same rows as this build's `discovery scan` in the
// same lab: IPv4 and IPv6 devices, the link-local ones with the zone as
// Windows writes it (the interface's number), over SNMPv1 and, once the
// host's settings ask for it, SNMPv3 with an ID file. The Windows host
// settings are the Wine prefix's own (its registry, %APPDATA%,
// C:\ProgramData). Skipped without a Windows build of the tool
// (scripts/run-windows-tests.sh) or Wine.
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/lab/device_lab.h"
#include "tests/lab/lab_printer_module.h"
#include "tests/lab/wine_program.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"

namespace {

constexpr const char* kTool = "discovery.exe";
constexpr const char* kShortTimeout = "[BroadcastTimeout]\nTimeoutValue=3\n";
// Where the lab module's host keeps its SNMP settings (it names no settings
// string of its own).
constexpr const char* kHostSnmpKey = "HKCU\\Software\\Discovery\\SNMP";

std::vector<lab::LabDevice> LabPrinters(std::size_t count) {
  std::vector<lab::LabDevice> devices = lab::Devices(count);
  for (lab::LabDevice& device : devices) device.model = "Lab printer";
  return devices;
}

std::vector<lab::LabDevice> V1Printers() {
  std::vector<lab::LabDevice> devices = LabPrinters(3);
  devices[2].ipv4 = false;  // one reached over IPv6 only
  return devices;
}

// Printers that answer SNMPv1 and SNMPv3, SNMPv3 only or SNMPv1 only, over
// IPv4 and IPv6 or over IPv6 alone.
std::vector<lab::LabDevice> MixedVersionPrinters() {
  std::vector<lab::LabDevice> devices = LabPrinters(4);
  devices[1].community = "private";  // answers no "public" request
  devices[2].v3Users = {};
  devices[2].ipv4 = false;
  devices[3].community = "private";
  devices[3].ipv4 = false;
  return devices;
}

// The arguments that seal an ID file for the lab user shaaes, and its
// passwords as `idfile create --password-stdin` reads them.
constexpr const char* kIdFileArguments = "--user shaaes --auth SHA --priv AES --password-stdin";
std::string IdFilePasswords() { return std::string(lab::kAuthPassword) + "\n" + lab::kPrivPassword + "\n"; }

std::multiset<std::string> Rows(const std::string& output) {
  std::multiset<std::string> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
    if (end > start) rows.insert(output.substr(start, end - start));
  return rows;
}

// A row as the Windows tool prints it: a link-local address's zone is the
// interface's number.
std::string WindowsRow(std::string row) {
  const std::size_t tab = row.find('\t');
  const std::size_t end = row.find('\t', tab + 1);
  const std::string address = row.substr(tab + 1, end - tab - 1);
  return row.replace(tab + 1, address.size(), lab::WindowsZoned(address));
}

// The host's settings before a scan, on each side: the Linux tool's
// environment, and the Wine prefix (already made).
struct HostSetup {
  lab::IdFiles idFiles = lab::IdFiles::kNotOpened;
  std::function<void(const testing_support::TempEnvironment&)> onLinux = [](const auto&) {};
  std::function<void(const lab::WinePrefix&)> onWindows = [](const auto&) {};
};

// Scans with both tools for the lab module's host, each side's host set up
// by `setup`, and compares the rows.
void CompareScans(std::size_t rowCount, const HostSetup& setup) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.machineDir() + "/DiscoveryTimeout.ini", kShortTimeout);
  const std::string module = env.root() + "/host.bin";
  lab::SaveLabPrinterModule(module, "NC", setup.idFiles);
  setup.onLinux(env);

  const auto start = std::chrono::steady_clock::now();
  const testing_support::ProgramResult linuxScan =
      testing_support::RunProgram({testing_support::BinaryDir() + "/discovery", "scan", "--module", module});
  const double linuxSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(linuxScan.exitCode, 0) << linuxScan.err;
  const std::multiset<std::string> linuxRows = Rows(linuxScan.out);
  ASSERT_EQ(linuxRows.size(), rowCount) << linuxScan.out << linuxScan.err;

  lab::WinePrefix wine;
  ASSERT_EQ(wine.Run(kTool, "--help").exitCode, 0);  // makes the prefix
  testing_support::WriteFile(wine.path() + "/drive_c/ProgramData/DiscoveryTimeout.ini", kShortTimeout);
  setup.onWindows(wine);
  const lab::WineRun windows = wine.Run(kTool, "scan --module '" + lab::WinePath(module) + "'");
  EXPECT_EQ(windows.exitCode, 0);
  std::multiset<std::string> expected;
  for (const std::string& row : linuxRows) expected.insert(WindowsRow(row));
  EXPECT_EQ(windows.lines, expected);
  std::printf("[ wine-lab ] scan: Linux %zu rows in %.1f s, Windows under Wine %zu rows in %.1f s\n", linuxRows.size(),
              linuxSeconds, windows.lines.size(), windows.seconds);
}

// Both hosts ask for SNMPv1 and SNMPv3 with an ID file that their own tool
// sealed: the settings go in with `reg`, the file with `idfile create`.
HostSetup BothVersionsWithIdFile() {
  HostSetup setup;
  setup.idFiles = lab::IdFiles::kOpened;
  setup.onLinux = [](const testing_support::TempEnvironment& env) {
    const std::string tool = testing_support::BinaryDir() + "/discovery";
    const std::string idFile = env.root() + "/host.id";
    const std::string passwords = IdFilePasswords();
    const testing_support::ProgramResult made = testing_support::RunProgram(
        {"/bin/sh", "-c", "exec \"$0\" idfile create \"$1\" " + std::string(kIdFileArguments), tool, idFile}, &passwords);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const std::vector<std::string>& reg :
         {std::vector<std::string>{"add", kHostSnmpKey}, {"set", kHostSnmpKey, "SNMPVersion", "--dword", "13"},
          {"set", kHostSnmpKey, "IDFilePath", "--sz", idFile}}) {
      std::vector<std::string> argv = {tool, "reg"};
      argv.insert(argv.end(), reg.begin(), reg.end());
      const testing_support::ProgramResult set = testing_support::RunProgram(argv);
      ASSERT_EQ(set.exitCode, 0) << set.err;
    }
  };
  setup.onWindows = [](const lab::WinePrefix& wine) {
    const std::string idFile = "C:\\users\\Public\\host.id";
    const lab::WineRun made = wine.Run(kTool, "idfile create '" + idFile + "' " + kIdFileArguments, IdFilePasswords());
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string key = std::string("'") + kHostSnmpKey + "'";
    ASSERT_EQ(wine.Run(kTool, "reg add " + key).exitCode, 0);
    ASSERT_EQ(wine.Run(kTool, "reg set " + key + " SNMPVersion --dword 13").exitCode, 0);
    ASSERT_EQ(wine.Run(kTool, "reg set " + key + " IDFilePath --sz '" + idFile + "'").exitCode, 0);
  };
  return setup;
}

}  // namespace

TEST(WineLab, ScanListsTheRowsOfTheLinuxScan) {
  if (std::string why = lab::WhyNoWindowsProgram(kTool); !why.empty()) GTEST_SKIP() << why;
  // Two devices on IPv4 and IPv6, one on IPv6.
  lab::RunLabTest(V1Printers(), [](const lab::DeviceLab&) { CompareScans(5, {}); });
}

TEST(WineLab, SnmpV3ScanWithAnIdFileListsTheRowsOfTheLinuxScan) {
  if (std::string why = lab::WhyNoWindowsProgram(kTool); !why.empty()) GTEST_SKIP() << why;
  // A row per address and version: the first device's two addresses answer
  // both versions, the second's and the fourth's SNMPv3 alone, the third's
  // one address SNMPv1 alone.
  lab::RunLabTest(MixedVersionPrinters(), [](const lab::DeviceLab&) { CompareScans(8, BothVersionsWithIdFile()); });
}
