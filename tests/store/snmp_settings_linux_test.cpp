// SPDX-License-Identifier: Apache-2.0
// The settings store where it meets what only Linux has: users without an
// account, and memory left out of core dumps.
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "store/snmp_settings_store.h"
#include "tests/store/settings_fixture.h"
#include "tests/support/memory_maps.h"

namespace {

using namespace store;
using settings_test::SettingsTest;

// Without a profile folder there is no settings file: a HOME too long for
// the hosts' buffers, or no HOME and no account (containers, service
// users). The reader then gives the default, which every request sends, and
// the trace says why; it once gave "NULL", and "NULL" went to every device.
TEST_F(SettingsTest, WithoutAProfileFolderTheCommunityIsTheDefaultAndTheTraceSaysWhy) {
  env_.setUserName("bob");
  g_nAppType = 141;
  struct Case {
    const char* what;
    std::optional<std::string> home;  // nullopt: unset
    uid_t user;                       // the process's user while reading
  };
  const Case cases[] = {
      {"a HOME over 259 bytes", "/" + std::string(300, 'h'), getuid()},
      {"no HOME and no account", std::nullopt, 4242},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.user != getuid() && geteuid() != 0) {
      ADD_FAILURE() << "needs root to read as a user without an account";
      continue;
    }
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(out[1], STDERR_FILENO);
      if (c.home) setenv("HOME", c.home->c_str(), 1);
      else unsetenv("HOME");
      setenv("DISCOVERY_TRACE", "stderr", 1);
      if (c.user != getuid() && setuid(c.user) != 0) _exit(2);
      const std::string line = "community=" + ReadCommNameFromIniFile() + "\n";
      _exit(write(STDERR_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string said;
    char chunk[512];
    for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;) said.append(chunk, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find("community=public\n"), std::string::npos) << said;
    EXPECT_NE(said.find("no profile folder"), std::string::npos) << said;
  }
}

// The passwords we hold are left out of core dumps; the process's own dump
// settings stay as the host set them.
TEST_F(SettingsTest, IdFilePasswordsAreLeftOutOfCoreDumps) {
  g_nAppType = 134;
  const std::string dumpSettings = testing_support::DumpSettings();
  const auto cipher = CipherLibrary::ForHost(util::CurrentHostContext(), Language());
  ASSERT_TRUE(cipher.loaded()) << "library of string 224: " << Text(224);
  const V3Credentials typed = TypedCredentials();
  const std::string path = Home() + "/host.id";
  ASSERT_TRUE(cipher.EncryptIDFile(path, typed));
  V3Credentials read;
  ASSERT_TRUE(cipher.DecryptIDFile(path, read));
  EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(read.authPassword.c_str()));
  EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(read.privPassword.c_str()));
  EXPECT_TRUE(testing_support::ExcludedFromCoreDumps(typed.authPassword.c_str()));
  EXPECT_EQ(testing_support::DumpSettings(), dumpSettings);
}

}  // namespace
