// SPDX-License-Identifier: Apache-2.0
// The cipher library as the settings store loads it, and the checkpoint
// copy of the host ID file.
#include "store/id_file.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "store/snmp_registry.h"
#include "tests/store/settings_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace store;
using settings_test::SettingsTest;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Runs the tests as host 134 unless a test picks another host or a module.
class IdFileTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    g_nAppType = 134;
  }
};

TEST_F(IdFileTest, CipherLibraryOfTheHostSealsAndOpensIdFiles) {
  const auto cipher = CipherLibrary::ForHost(util::CurrentHostContext(), Language());
  ASSERT_TRUE(cipher.loaded()) << "library of string 224: " << Text(224);
  V3Credentials typed = TypedCredentials();
  const std::string path = Home() + "/host.id";
  ASSERT_TRUE(cipher.EncryptIDFile(path, typed));

  V3Credentials read;
  ASSERT_TRUE(cipher.DecryptIDFile(path, read));
  EXPECT_EQ(read.context, "MFP");
  EXPECT_EQ(read.userName, "operator");
  EXPECT_EQ(read.authPassword, "auth-pass");
  EXPECT_EQ(read.privPassword, "priv-pass");
  EXPECT_EQ(read.authProtocol, 2);
  EXPECT_EQ(read.privProtocol, 4);

  typed.userName = std::string(256, 'u');  // does not fit the library's buffers
  EXPECT_FALSE(cipher.EncryptIDFile(Home() + "/long.id", typed));
  EXPECT_FALSE(fs::exists(Home() + "/long.id"));
}

TEST_F(IdFileTest, ModuleHostNamesItsCipherLibraryThroughTheModule) {
  // Maps the module's "BLOWFISH" resource ID to string 224, the same string that names the library
  // for host 134 above.
  UseModule("FAX", {{"BLOWFISH", 224}});
  EXPECT_EQ(CipherLibraryName(util::CurrentHostContext(), Language()), Text(224));
  EXPECT_TRUE(CipherLibrary::ForHost(util::CurrentHostContext(), Language()).loaded());
  // Without that ID there is no library name. The result must be a library that reports itself as
  // not loaded, not a failure while it is built.
  UseModule("FAX", {});
  EXPECT_EQ(CipherLibraryName(util::CurrentHostContext(), Language()), "");
  EXPECT_FALSE(CipherLibrary::ForHost(util::CurrentHostContext(), Language()).loaded());
  EXPECT_FALSE(CipherLibrary("NoSuchCipher.dll").loaded());
}

TEST_F(IdFileTest, SecurityLevelFollowsThePrivacyCode) {
  // Only the privacy codes 2 and 4 give level 3. All others tried, including 0 for no code, give
  // 2.
  const std::pair<int, int> cases[] = {{1, 2}, {2, 3}, {4, 3}, {3, 2}, {0, 2}, {20, 2}};
  for (const auto& [privacy, level] : cases) EXPECT_EQ(SecurityLevelOf(privacy), level) << privacy;
}

struct CheckpointCase {
  const char* what;
  store::CheckpointMode mode;
  const char* hostFile;    // nullptr: missing
  const char* checkpoint;  // nullptr: missing
  const char* hostAfter;
  const char* checkpointAfter;
};

TEST_F(IdFileTest, CheckpointModesSaveAndRestoreTheHostFile) {
  using Mode = store::CheckpointMode;
  const CheckpointCase cases[] = {
      {"restore", Mode::Restore, "new", "saved", "saved", "saved"},
      {"restore without checkpoint", Mode::Restore, "new", nullptr, "new", nullptr},
      {"restore without host file", Mode::Restore, nullptr, "saved", "saved", "saved"},
      {"save", Mode::Save, "new", "saved", "new", "new"},
      {"save without host file", Mode::Save, nullptr, "saved", nullptr, "saved"},
      {"first save", Mode::SaveIfMissing, "new", nullptr, "new", "new"},
      {"first save keeps an existing checkpoint", Mode::SaveIfMissing, "new", "saved", "new", "saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CSNMPRegistry registry(util::CurrentHostContext());
    const std::string host = registry.IdFilePath(), checkpoint = registry.CheckpointFilePath();
    fs::remove(host);
    fs::remove(checkpoint);
    if (c.hostFile) {
      ASSERT_TRUE(WriteFile(host, c.hostFile));
    }
    if (c.checkpoint) {
      ASSERT_TRUE(WriteFile(checkpoint, c.checkpoint));
    }

    SyncLastSelectedIdFile(util::CurrentHostContext(), c.mode);

    for (const auto& [path, expected] : {std::pair{host, c.hostAfter}, std::pair{checkpoint, c.checkpointAfter}}) {
      if (!expected) {
        EXPECT_FALSE(fs::exists(path)) << path;
        continue;
      }
      EXPECT_EQ(ReadFile(path), expected) << path;
    }
    if (c.mode == Mode::Save && c.hostFile) {
      EXPECT_TRUE(testing_support::HasMode(checkpoint, fs::perms::owner_read | fs::perms::owner_write));
    }
  }
}

// A host without a settings string keeps both files beside the profile
// folder, named after it.
TEST_F(IdFileTest, HostWithoutSettingsStringKeepsItsFilesBesideTheProfileFolder) {
  g_nAppType = 131;
  ASSERT_TRUE(WriteFile(Home() + ".id", "credentials"));
  SyncLastSelectedIdFile(util::CurrentHostContext(), store::CheckpointMode::Save);
  EXPECT_EQ(ReadFile(Home() + "LastselectedIDfile.id"), "credentials");
}

// The target folder is not created for the caller, and a missing source must not leave an empty
// target behind.
TEST_F(IdFileTest, CopyIntoAMissingFolderFailsAndLeavesNothing) {
  ASSERT_TRUE(WriteFile(Home() + "/a.id", "credentials"));
  EXPECT_FALSE(CopyIdFile(Home() + "/a.id", Home() + "/missing/b.id"));
  EXPECT_FALSE(CopyIdFile(Home() + "/none.id", Home() + "/b.id"));
  EXPECT_FALSE(fs::exists(Home() + "/b.id"));
  EXPECT_TRUE(CopyIdFile(Home() + "/a.id", Home() + "/b.id"));
  // Counting the entries also shows that neither the failed copies nor the good one left a
  // temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(Home()), fs::directory_iterator()), 3);  // .config, a.id, b.id
}

}  // namespace
