// SPDX-License-Identifier: Apache-2.0
// The subcommands of the Windows build's `discovery.exe` under Wine, as
// administrators and installers run them: probe and get inside the device
// lab's workstation, ID files made and tried on a device there, and
// registry values that Wine's own `reg` reads back from the same prefix.
// Skipped without a Windows build of the tool (scripts/run-windows-tests.sh)
// or Wine.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/lab/device_lab.h"
#include "tests/lab/wine_program.h"
#include "tests/support/temp_environment.h"

namespace {

constexpr const char* kTool = "discovery.exe";
constexpr const char* kSysName = "1.3.6.1.2.1.1.5.0";
constexpr const char* kSysObjectId = "1.3.6.1.2.1.1.2.0";

std::set<std::string> SetOf(const std::multiset<std::string>& lines) { return {lines.begin(), lines.end()}; }

}  // namespace

// probe lists every answering address, a link-local one with its zone as
// Windows writes it; get prints the value over SNMPv1 and SNMPv3, and the
// exit codes say what went wrong.
static void WineProbeAndGetBody(const lab::DeviceLab& lab) {
  lab::WinePrefix wine;
  std::set<std::string> ipv4, all;
  for (std::size_t i = 0; i < lab.size(); ++i) {
    ipv4.insert(lab.DeviceIpv4(i) + "/161");
    all.insert(lab.DeviceIpv4(i) + "/161");
    all.insert("[" + lab::WindowsZoned(lab.DeviceIpv6LinkLocal(i)) + "]/161");
  }
  const lab::WineRun probe = wine.Run(kTool, "probe --timeout 2");
  EXPECT_EQ(probe.exitCode, 0);
  EXPECT_EQ(SetOf(probe.lines), all);
  const lab::WineRun v3Probe = wine.Run(kTool, "probe --ipv4 --v3 --timeout 2");
  EXPECT_EQ(v3Probe.exitCode, 0);
  EXPECT_EQ(SetOf(v3Probe.lines), ipv4);

  const std::string address = lab.DeviceIpv4(0);
  const lab::WineRun v1 = wine.Run(kTool, "get " + address + " " + kSysName);
  EXPECT_EQ(v1.exitCode, 0);
  EXPECT_EQ(v1.output, lab.device(0).name + "\n");
  EXPECT_EQ(wine.Run(kTool, "get [" + lab.DeviceIpv6Global(0) + "] " + kSysName).output, lab.device(0).name + "\n");
  EXPECT_EQ(wine.Run(kTool, "get " + address + " " + kSysName + " --community wrong --timeout 1").exitCode, 1);

  const std::string v3 = "get " + address + " " + kSysObjectId + " --v3 --user shaaes --auth sha --priv aes --context MFP";
  const std::string passwords = std::string(lab::kAuthPassword) + "\n" + lab::kPrivPassword + "\n";
  const lab::WineRun v3Get = wine.Run(kTool, v3 + " --password-stdin", passwords);
  EXPECT_EQ(v3Get.exitCode, 0);
  EXPECT_EQ(v3Get.output, lab.device(0).sysObjectId + "\n");
  const lab::WineRun wrong =
      wine.Run(kTool, v3 + " --password-stdin --timeout 1", "wrongpassword\n" + std::string(lab::kPrivPassword) + "\n");
  EXPECT_EQ(wrong.exitCode, 3) << "the device's report of a wrong password";
  EXPECT_EQ(wine.Run(kTool, "get " + address).exitCode, 2);
}

TEST(WineLab, ProbeAndGetAnswerAsOnLinux) {
  if (std::string why = lab::WhyNoWindowsProgram(kTool); !why.empty()) GTEST_SKIP() << why;
  lab::RunLabTest(lab::Devices(2), &WineProbeAndGetBody);
}

// An ID file sealed by discovery.exe (the cipher DLL beside it, the key in
// the prefix's %APPDATA%) opens again under Wine and tries its credentials
// on a device with the exit codes of get.
static void WineIdFileBody(const lab::DeviceLab& lab) {
  lab::WinePrefix wine;
  ASSERT_EQ(wine.Run(kTool, "--help").exitCode, 0);  // makes the prefix
  const auto create = [&](const std::string& name, const std::string& authPassword) {
    const std::string file = "C:\\users\\Public\\" + name;
    const lab::WineRun made =
        wine.Run(kTool, "idfile create '" + file + "' --user shaaes --auth SHA --priv AES --password-stdin --key user",
                 authPassword + "\n" + lab::kPrivPassword + "\n");
    EXPECT_EQ(made.exitCode, 0) << made.output;
    return file;
  };
  const std::string good = create("good.id", lab::kAuthPassword);
  const std::string wrongPassword = create("wrong.id", "not-the-password");

  const lab::WineRun shown = wine.Run(kTool, "idfile show '" + good + "'");
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_NE(shown.output.find("user: shaaes"), std::string::npos) << shown.output;
  EXPECT_EQ(shown.output.find(lab::kAuthPassword), std::string::npos) << "never a password";

  const std::string address = lab.DeviceIpv4(0);
  const lab::WineRun checked = wine.Run(kTool, "idfile check '" + good + "' " + address);
  EXPECT_EQ(checked.exitCode, 0);
  EXPECT_EQ(checked.output, lab.device(0).sysObjectId + "\n");
  EXPECT_EQ(wine.Run(kTool, "idfile check '" + wrongPassword + "' " + address + " --timeout 1").exitCode, 3);
  // Another key opens nothing.
  EXPECT_EQ(wine.Run(kTool, "idfile check '" + good + "' " + address + " --key 'C:\\users\\Public\\other.key'").exitCode,
            1);
}

TEST(WineLab, IdFileMadeUnderWineOpensAndChecksOnADevice) {
  if (std::string why = lab::WhyNoWindowsProgram(kTool); !why.empty()) GTEST_SKIP() << why;
  lab::RunLabTest(lab::Devices(1), &WineIdFileBody);
}

// What `discovery.exe reg` writes is in the prefix's real registry: Wine's
// own `reg query` reads the same types and data back.
TEST(WineLab, RegistryValuesItWritesAreReadBackByWinesReg) {
  if (std::string why = lab::WhyNoWindowsProgram(kTool); !why.empty()) GTEST_SKIP() << why;
  lab::WinePrefix wine;
  const std::string key = "HKCU\\Software\\DiscoveryLabTest\\Host";
  ASSERT_EQ(wine.Run(kTool, "reg add '" + key + "'").exitCode, 0);
  ASSERT_EQ(wine.Run(kTool, "reg set '" + key + "' SNMPVersion --dword 13").exitCode, 0);
  ASSERT_EQ(wine.Run(kTool, "reg set '" + key + "' IDFilePath --sz 'C:\\users\\Public\\host.id'").exitCode, 0);
  EXPECT_EQ(wine.Run(kTool, "reg get '" + key + "' SNMPVersion").output, "13\n");

  const lab::WineRun query = wine.RunWineProgram("reg", "query '" + key + "'");
  EXPECT_EQ(query.exitCode, 0);
  std::set<std::string> values;
  for (std::string line : query.lines) {
    // "    NAME    TYPE    DATA": the fields without the padding.
    std::string fields;
    for (std::size_t at = 0; at < line.size();) {
      const std::size_t start = line.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      std::size_t end = line.find("    ", start);
      if (end == std::string::npos) end = line.size();
      fields += (fields.empty() ? "" : "|") + line.substr(start, end - start);
      at = end;
    }
    values.insert(fields);
  }
  EXPECT_TRUE(values.count("SNMPVersion|REG_DWORD|0xd")) << query.output;
  EXPECT_TRUE(values.count("IDFilePath|REG_SZ|C:\\users\\Public\\host.id")) << query.output;
  EXPECT_EQ(wine.Run(kTool, "reg get '" + key + "' Missing").exitCode, 1);
}
