// SPDX-License-Identifier: Apache-2.0
// `discovery idfile` where it meets what only Linux has: a machine key's
// group and the modes a shared machine needs, and passwords typed at a
// terminal (a pseudo-terminal of the test's own).
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/id_file.h"
#include "tests/support/terminal_program.h"
#include "tests/tools/idfile_command_fixture.h"

namespace idfile_command_test {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Sealed by the machine key, a file is for the key's group (lp, for the CUPS
// backend): mode 0640 and that group. Sealed by any other key, it is the
// owner's alone. A file opens only with the key that sealed it.
TEST_F(IdFileCommandTest, MachineKeyFilesGetTheKeysGroupOthersStayOwnerOnly) {
  const group* lp = getgrnam("lp");
  if (!lp || geteuid() != 0) GTEST_SKIP() << "needs root and a group lp";
  const std::string machineKey = env_.machineDir() + "/idfile.key";
  ASSERT_TRUE(testing_support::WriteFile(machineKey, std::string(32, '\x5a')));
  ASSERT_EQ(chown(machineKey.c_str(), 0, lp->gr_gid), 0);
  ASSERT_EQ(chmod(machineKey.c_str(), 0640), 0);

  struct Case {
    const char* key;
    mode_t mode;
    bool lpGroup;
  };
  const std::string ownKey = Path("own.key");
  const Case cases[] = {{"machine", 0640, true}, {"user", 0600, false}, {ownKey.c_str(), 0600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string file = Path(fs::path(c.key).filename().string() + ".id");
    const ProgramResult made =
        IdFile("create " + file + " --user u --password-stdin --key " + c.key, kBothPasswords);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(ModeOf(file), c.mode);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid == lp->gr_gid, c.lpGroup);
    EXPECT_EQ(IdFile("show " + file + " --key " + c.key).exitCode, 0);
  }
  const ProgramResult otherKey = IdFile("show " + Path("machine.id") + " --key user");
  EXPECT_EQ(otherKey.exitCode, 1);
  EXPECT_NE(otherKey.err.find("another key"), std::string::npos) << otherKey.err;
  // Without --key the library's own rules pick the readable machine key.
  EXPECT_EQ(IdFile("show " + Path("machine.id")).exitCode, 0);
}

// Typed at the terminal: each password twice, never echoed; two entries
// that differ write nothing.
TEST_F(IdFileCommandTest, CreateAsksTwiceForEachPasswordOnTheTerminalWithoutEcho) {
  struct Case {
    const char* what;
    std::vector<std::string> typed;
    int exitCode;
  };
  const Case cases[] = {
      {"both typed twice", {kAuth, kAuth, kPriv, kPriv}, 0},
      {"second entry differs", {kAuth, "auth-secret-X"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = Path("typed.id");
    fs::remove(file);
    testing_support::TerminalProgram tool({testing_support::BinaryDir() + "/discovery", "idfile", "create", file,
                                           "--user", "typist", "--priv", "AES"});
    ASSERT_TRUE(tool.started());
    const char* prompts[] = {"authentication password of typist: ", "again: ", "privacy password of typist: ",
                             "again: "};
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
      ASSERT_TRUE(tool.readUntil(prompts[i])) << tool.seen();
      tool.type(c.typed[i]);
    }
    EXPECT_EQ(tool.exitCode(), c.exitCode) << tool.seen();
    const std::string& seen = tool.seen();
    EXPECT_EQ(seen.find(kAuth), std::string::npos) << "echoed: " << seen;
    EXPECT_EQ(seen.find(kPriv), std::string::npos) << "echoed: " << seen;
    EXPECT_EQ(fs::exists(file), c.exitCode == 0);
    if (c.exitCode == 0) {
      store::V3Credentials read;
      ASSERT_TRUE(Cipher().DecryptIDFile(file, read));
      EXPECT_EQ(read.authPassword, kAuth);
      EXPECT_EQ(read.privPassword, kPriv);
    }
  }
}

}  // namespace
}  // namespace idfile_command_test
