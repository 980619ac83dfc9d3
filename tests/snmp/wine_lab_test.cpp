// SPDX-License-Identifier: Apache-2.0
// The Windows build's SNMP layer (tests/snmp/windows/snmp_probe.cpp) under
// Wine in the device lab's workstation, beside this Linux build's: the same
// broadcasts find the same devices (IPv4 limited broadcast, IPv6 all-nodes
// with each answer's zone, SNMPv1 and SNMPv3), and GETs read them over every
// transport and SNMPv3 protocol. Wine's server makes the program's sockets,
// so each test gives Wine a prefix of its own whose server starts here, in
// the workstation, and ends with the test: nothing is sent outside the lab.
// Skipped without a Windows build (scripts/run-windows-tests.sh makes one
// and runs these tests after it) or without Wine.
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "snmp/broadcast_socket.h"
#include "tests/lab/device_lab.h"
#include "tests/lab/wine_program.h"
#include "tests/support/temp_environment.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kProbe = "snmp_probe.exe";

struct Run {
  int exitCode = -1;
  std::multiset<std::string> lines;
  double seconds = 0;
};

// The same pass with this build's SNMP layer.
Run LinuxPass(bool ipv6, snmp_version version, int seconds) {
  Run run;
  int status = 0;
  Snmp snmp(status, 0, ipv6);
  UdpAddressCollection found;
  const OctetStr community("public");
  const auto start = Clock::now();
  run.exitCode = snmp.broadcast_discovery(found, seconds, UdpAddress(ipv6 ? "FF02::1/161" : "255.255.255.255:161"),
                                          version, &community);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (const UdpAddress& address : found.snapshot()) run.lines.insert(address.get_printable());
  return run;
}

void ExpectSamePass(const lab::WinePrefix& wine, bool ipv6, snmp_version version,
                    const std::multiset<std::string>& expected) {
  constexpr int kSeconds = 3;
  const lab::WineRun windows = wine.Run(kProbe, std::string("broadcast ") + (ipv6 ? "6 " : "4 ") +
                                                    (version == version3 ? "3 " : "1 ") + std::to_string(kSeconds));
  const Run linux = LinuxPass(ipv6, version, kSeconds);
  const std::string what = std::string(ipv6 ? "IPv6" : "IPv4") + (version == version3 ? " SNMPv3" : " SNMPv1");
  EXPECT_EQ(windows.exitCode, 0) << what;
  EXPECT_EQ(windows.lines, expected) << what << " under Wine";
  EXPECT_EQ(linux.lines.size(), expected.size()) << what << " on Linux";
  std::printf("[ wine-lab ] %s pass: Linux %zu answers in %.2f s, Windows under Wine %zu in %.2f s\n", what.c_str(),
              linux.lines.size(), linux.seconds, windows.lines.size(), windows.seconds);
}

}  // namespace

static void WineLabBroadcasts(const lab::DeviceLab& lab) {
  lab::WinePrefix wine;
  std::multiset<std::string> ipv4, ipv6;
  for (std::size_t i = 0; i < lab.size(); ++i) {
    ipv4.insert(lab.DeviceIpv4(i) + "/161");
    ipv6.insert("[" + lab::WindowsZoned(lab.DeviceIpv6LinkLocal(i)) + "]/161");
  }
  ExpectSamePass(wine, false, version1, ipv4);
  ExpectSamePass(wine, false, version3, ipv4);
  ExpectSamePass(wine, true, version1, ipv6);
}

TEST(WineLab, BroadcastsFindEveryDeviceAsOnLinux) {
  if (std::string why = lab::WhyNoWindowsProgram(kProbe); !why.empty()) GTEST_SKIP() << why;
  lab::RunLabTest(lab::Devices(6), &WineLabBroadcasts);
}

static void WineLabGets(const lab::DeviceLab& lab) {
  lab::WinePrefix wine;
  const std::string sysName = "1.3.6.1.2.1.1.5.0";
  struct Case {
    std::string address;
    std::string v3;    // "USER AUTH PRIV", or "" for SNMPv1
    std::string name;  // the answer; "" for none
  };
  const std::vector<Case> cases = {
      {lab.DeviceIpv4(0), "", lab.device(0).name},
      {lab.DeviceIpv6Global(1), "", lab.device(1).name},
      {lab::WindowsZoned(lab.DeviceIpv6LinkLocal(2)), "", lab.device(2).name},
      {lab.DeviceIpv4(0), "md5des md5 des", lab.device(0).name},
      {lab.DeviceIpv4(1), "shaaes sha aes", lab.device(1).name},
      {lab.DeviceIpv4(2), "shanone sha none", lab.device(2).name},
      {lab.DeviceIpv4(2), "nosuchuser sha aes", ""},
  };
  testing_support::TempEnvironment env;
  env.set("DISCOVERY_AUTH_PASS", lab::kAuthPassword);
  env.set("DISCOVERY_PRIV_PASS", lab::kPrivPassword);
  for (const Case& c : cases) {
    const lab::WineRun run = wine.Run(kProbe, "get " + c.address + " " + sysName + (c.v3.empty() ? "" : " " + c.v3));
    EXPECT_EQ(run.exitCode, c.name.empty() ? 1 : 0) << c.address << " " << c.v3;
    EXPECT_EQ(run.lines, c.name.empty() ? std::multiset<std::string>{} : std::multiset<std::string>{c.name})
        << c.address << " " << c.v3;
  }
}

TEST(WineLab, GetsReadDevicesOverEveryTransportAndProtocol) {
  if (std::string why = lab::WhyNoWindowsProgram(kProbe); !why.empty()) GTEST_SKIP() << why;
  lab::RunLabTest(lab::Devices(3), &WineLabGets);
}
