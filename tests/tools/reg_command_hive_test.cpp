// SPDX-License-Identifier: Apache-2.0
// `discovery reg` on the hive files that stand for the registry on Linux:
// each root is a file of its own, a refused command makes none, a file that
// is not a database is named, and the files' modes.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/locations.h"
#include "platform/registry.h"
#include "tests/tools/reg_command_fixture.h"

namespace {

using reg_command_test::RegCommandTest;
using testing_support::ProgramResult;
namespace fs = std::filesystem;

TEST_F(RegCommandTest, EachRootIsAFileOfItsOwn) {
  EXPECT_EQ(Reg({"add", "HKLM\\Software\\Vendor"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(env.machineDir() + "/registry.db"));
  EXPECT_FALSE(fs::exists(platform::UserHiveFile()));
  EXPECT_EQ(Reg({"add", "HKCU\\Software\\Vendor", "--sz", "x"}).exitCode, 2);
  EXPECT_FALSE(fs::exists(platform::UserHiveFile())) << "a refused command makes no hive";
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
