// SPDX-License-Identifier: Apache-2.0
// `discovery reg` as an installer runs it: create a key, set and read back
// values, list them, and clear messages with exit code 1 when a key, a
// value or the hive itself is not there.
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/locations.h"
#include "platform/registry.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"

namespace {

using testing_support::ProgramResult;
namespace fs = std::filesystem;

class RegCommandTest : public ::testing::Test {
 protected:
  testing_support::TempEnvironment env;

  static ProgramResult Reg(std::vector<std::string> args) {
    args.insert(args.begin(), {testing_support::BinaryDir() + "/discovery", "reg"});
    return testing_support::RunProgram(args);
  }
};

TEST_F(RegCommandTest, CreatesAKeySetsAndReadsBackValues) {
  const std::string key = "HKCU\\Software\\Vendor\\Discovery\\LastDiscovered";
  ASSERT_EQ(Reg({"add", key}).exitCode, 0);
  EXPECT_EQ(Reg({"set", key, "TimeOut", "--dword", "5000"}).exitCode, 0);
  EXPECT_EQ(Reg({"set", key, "Device0", "--sz", "198.18.0.10\tPrinter A"}).exitCode, 0);
  EXPECT_EQ(Reg({"set", key, "Mask", "--dword", "0xFFFFFFFF"}).exitCode, 0);

  ProgramResult number = Reg({"get", key, "timeout"});
  EXPECT_EQ(number.exitCode, 0) << number.err;
  EXPECT_EQ(number.out, "5000\n");
  EXPECT_EQ(Reg({"get", key, "DEVICE0"}).out, "198.18.0.10\tPrinter A\n");

  ProgramResult list = Reg({"list", "hkcu\\software\\vendor\\discovery\\lastdiscovered"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_EQ(list.out,
            "TimeOut\tREG_DWORD\t5000\n"
            "Device0\tREG_SZ\t198.18.0.10\\tPrinter A\n"
            "Mask\tREG_DWORD\t4294967295\n");

  // What the tool wrote is what the library reads: a REG_SZ with its NUL.
  platform::RegKeyHolder opened;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Vendor\\Discovery\\LastDiscovered",
                                   opened.out()),
            platform::ERROR_SUCCESS);
  platform::DWORD size = 0;
  ASSERT_EQ(platform::RegQueryValueEx(opened.get(), "Device0", nullptr, nullptr, &size), platform::ERROR_SUCCESS);
  EXPECT_EQ(size, std::string("198.18.0.10\tPrinter A").size() + 1);

  EXPECT_EQ(Reg({"del", key, "Device0"}).exitCode, 0);
  EXPECT_EQ(Reg({"list", key}).out, "TimeOut\tREG_DWORD\t5000\nMask\tREG_DWORD\t4294967295\n");

  // The machine hive is its own file.
  EXPECT_EQ(Reg({"add", "HKLM\\Software\\Vendor"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(env.machineDir() + "/registry.db"));
  EXPECT_EQ(Reg({"list", "HKLM\\Software\\Vendor"}).out, "");
}

TEST_F(RegCommandTest, MissingKeysAndValuesAreClearFailures) {
  const std::string missing = "HKCU\\Software\\Vendor\\Missing";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  ASSERT_EQ(Reg({"add", "HKCU\\Software\\Vendor"}).exitCode, 0);
  const Case cases[] = {
      {{"get", missing, "TimeOut"}, "key '" + missing + "' not found"},
      {{"list", missing}, "key '" + missing + "' not found"},
      {{"set", missing, "TimeOut", "--dword", "1"}, "key '" + missing + "' not found"},
      {{"del", missing, "TimeOut"}, "key '" + missing + "' not found"},
      {{"get", "HKCU\\Software\\Vendor", "NoValue"}, "value 'NoValue' not found in key 'HKCU\\Software\\Vendor'"},
      {{"del", "HKCU\\Software\\Vendor", "NoValue"}, "value 'NoValue' not found in key 'HKCU\\Software\\Vendor'"},
  };
  for (const Case& c : cases) {
    ProgramResult result = Reg(c.args);
    EXPECT_EQ(result.exitCode, 1) << c.args[0];
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
  // Reading never made the missing key.
  EXPECT_EQ(Reg({"list", missing}).exitCode, 1);
}

TEST_F(RegCommandTest, AHiveThatIsNotADatabaseIsNamed) {
  const std::string hive = platform::UserHiveFile();
  ASSERT_TRUE(testing_support::WriteFile(hive, "this is not a database\n"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"get", "HKCU\\Software", "X"}, {"add", "HKCU\\Software"}, {"list", "HKCU"}}) {
    ProgramResult result = Reg(args);
    EXPECT_EQ(result.exitCode, 1) << args[0];
    EXPECT_NE(result.err.find(hive), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("not a registry database"), std::string::npos) << result.err;
  }
  EXPECT_EQ(testing_support::ReadFile(hive), "this is not a database\n");
}

TEST_F(RegCommandTest, ArgumentsThatAreNotUnderstoodAreUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"add"},
      {"add", "HKXX\\Software"},
      {"frobnicate", "HKCU\\Software"},
      {"set", "HKCU\\Software", "X", "--dword", "-1"},
      {"set", "HKCU\\Software", "X", "--dword", "4294967296"},
      {"set", "HKCU\\Software", "X", "--dword", "12abc"},
      {"set", "HKCU\\Software", "X", "--binary", "00"},
      {"get", "HKCU\\Software"},
  };
  for (const auto& args : cases) {
    ProgramResult result = Reg(args);
    EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_NE(result.err.find("usage: discovery reg"), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(platform::UserHiveFile())) << "a refused command writes nothing";
  ProgramResult help = Reg({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("discovery reg list"), std::string::npos);
}

// The machine's hive holds what every user's discovery reads (the request
// time-out, a shared key's settings): its folder and file are readable by
// all and written by their owner. The user's stay the user's alone. The
// machine folder used to be made with mode 0700, whatever the umask.
TEST_F(RegCommandTest, MachineHiveIsReadableByAllAndTheUserHiveByItsOwnerOnly) {
  struct Case {
    const char* root;
    std::string folder;  // made by the command
    fs::perms folderMode, fileMode;
  };
  const auto all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                   fs::perms::others_exec;
  const auto readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  const Case cases[] = {
      {"HKLM", env.root() + "/var/lib/discovery", all, readable},
      {"HKCU", env.root() + "/userconfig/discovery", fs::perms::owner_all,
       fs::perms::owner_read | fs::perms::owner_write},
  };
  env.set("DISCOVERY_MACHINE_DIR", cases[0].folder);
  env.set("XDG_CONFIG_HOME", env.root() + "/userconfig");
  for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
    const mode_t previous = umask(mask);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.root) + " umask " + std::to_string(mask));
      fs::remove_all(c.folder);
      const ProgramResult added = Reg({"add", std::string(c.root) + "\\Software\\Discovery\\DeviceQuery"});
      ASSERT_EQ(added.exitCode, 0) << added.err;
      EXPECT_EQ(fs::status(c.folder).permissions() & fs::perms::all, c.folderMode);
      EXPECT_EQ(fs::status(c.folder + "/registry.db").permissions() & fs::perms::all, c.fileMode);
    }
    umask(previous);
  }
}

}  // namespace
