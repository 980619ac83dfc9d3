// SPDX-License-Identifier: Apache-2.0
// Environment texts and the folders the library uses: every location moves
// with the variables a test or tool sets, and nothing else is needed.
#include "platform/environment.h"

#include <filesystem>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/locations.h"
#include "tests/support/temp_environment.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

TEST(EnvironmentStrings, ExpandTheHostNamesAndEnvironmentVariables) {
  testing_support::TempEnvironment env;
  env.set("USER", "alice");
  env.set("DISCOVERY_TEST_VALUE", "v");
  struct Case {
    const char* text;
    std::string expected;
  };
  const Case cases[] = {
      {"%USERPROFILE%/Documents", env.home() + "/Documents"},
      {"%userprofile%", env.home()},
      {"%ALLUSERSPROFILE%/discovery.ini", env.machineDir() + "/discovery.ini"},
      {"%USERNAME%.id", "alice.id"},
      {"a%DISCOVERY_TEST_VALUE%b%USERNAME%", "avbalice"},
      {"no variables", "no variables"},
      {"100%", "100%"},
      {"%%", "%%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string expanded = "stale";
    EXPECT_TRUE(ExpandEnvironmentStrings(c.text, expanded)) << c.text;
    EXPECT_EQ(expanded, c.expected) << c.text;
  }
  std::string expanded;
  EXPECT_FALSE(ExpandEnvironmentStrings("%DISCOVERY_NO_SUCH_VARIABLE%/x", expanded));
  env.set("HOME", "");
  env.set("USER", std::nullopt);
  // Without HOME the password database still names a home folder and a user.
  EXPECT_TRUE(ExpandEnvironmentStrings("%USERPROFILE% %USERNAME%", expanded));
  EXPECT_NE(expanded.front(), ' ');
}

TEST(Locations, FollowTheEnvironmentAndFallBackToTheStandardFolders) {
  testing_support::TempEnvironment env;
  EXPECT_EQ(HomeFolder(), env.home());
  EXPECT_EQ(UserConfigFolder(), env.configHome() + "/discovery");
  EXPECT_EQ(MachineDataFolder(), env.machineDir());
  EXPECT_EQ(RuntimeFolder(), env.runtimeDir());
  EXPECT_EQ(UserHiveFile(), env.configHome() + "/discovery/registry.db");
  EXPECT_EQ(MachineHiveFile(), env.machineDir() + "/registry.db");

  env.set("XDG_CONFIG_HOME", std::nullopt);
  env.set("DISCOVERY_MACHINE_DIR", std::nullopt);
  env.set("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(UserConfigFolder(), env.home() + "/.config/discovery");
  EXPECT_EQ(MachineDataFolder(), "/var/lib/discovery");
  EXPECT_EQ(RuntimeFolder(), "/tmp/discovery-" + std::to_string(getuid()));
  env.set("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_EQ(UserConfigFolder(), env.home() + "/.config/discovery");
}

TEST(Locations, ModuleFolderIsTheFolderOfThisProgram) {
  EXPECT_EQ(ModuleFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
}

// An installed library or tool finds its companions in the installation's
// private and data folders, whichever prefix it was installed (or moved) to;
// anywhere else, as in a build tree, they lie beside it.
TEST(Locations, CompanionsLieInTheInstallationsFoldersElseBesideTheModule) {
  testing_support::TempEnvironment env;
  const std::string prefix = env.root() + "/opt/moved/usr";
  const std::string libdir = prefix + "/" DISCOVERY_INSTALL_LIBDIR;
  const std::string privateDir = libdir + "/discovery";
  const std::string dataDir = prefix + "/" DISCOVERY_INSTALL_DATADIR "/discovery";
  ASSERT_TRUE(CreateFolders(privateDir));
  ASSERT_TRUE(CreateFolders(prefix + "/" DISCOVERY_INSTALL_BINDIR));
  // A build tree: bin/ holds the library and a tool named like the private folder.
  const std::string buildBin = env.root() + "/build/bin";
  ASSERT_TRUE(CreateFolders(buildBin));
  ASSERT_TRUE(testing_support::WriteFile(buildBin + "/discovery", "tool"));
  const std::string bare = env.root() + "/elsewhere/" DISCOVERY_INSTALL_LIBDIR;
  ASSERT_TRUE(CreateFolders(bare));
  struct Case {
    std::string moduleFolder;
    CompanionFolders expected;
  };
  const Case cases[] = {
      {libdir, {privateDir, dataDir, libdir}},
      {libdir + "/", {privateDir, dataDir, libdir}},
      {prefix + "/" DISCOVERY_INSTALL_BINDIR, {privateDir, dataDir, libdir}},
      {buildBin, {buildBin, buildBin, buildBin}},
      {bare, {bare, bare, bare}},
      {privateDir, {privateDir, privateDir, privateDir}},
  };
  for (const Case& c : cases) {
    const CompanionFolders found = CompanionFoldersOf(c.moduleFolder);
    EXPECT_EQ(found.libraries, c.expected.libraries) << c.moduleFolder;
    EXPECT_EQ(found.data, c.expected.data) << c.moduleFolder;
    EXPECT_EQ(found.library, c.expected.library) << c.moduleFolder;
  }
  // This test program lies in the build tree: everything beside it.
  EXPECT_EQ(Companions().libraries, ModuleFolder());
  EXPECT_EQ(Companions().data, ModuleFolder());
}

TEST(Locations, CreateFoldersMakesMissingParentsPrivate) {
  testing_support::TempEnvironment env;
  const std::string deep = env.root() + "/a/b/c";
  ASSERT_TRUE(CreateFolders(deep));
  ASSERT_TRUE(CreateFolders(deep)) << "an existing folder is fine";
  struct stat info{};
  ASSERT_EQ(stat((env.root() + "/a").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_TRUE(testing_support::WriteFile(env.root() + "/file", "x"));
  EXPECT_FALSE(CreateFolders(env.root() + "/file"));
  EXPECT_FALSE(CreateFolders(env.root() + "/file/below"));
}

}  // namespace
