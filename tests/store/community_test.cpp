// SPDX-License-Identifier: Apache-2.0
// The current user's SNMP community in the settings file, and the community
// key of module-identified hosts in the registry.
#include <filesystem>
#include <optional>

#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "platform/locations.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "store/snmp_settings_store.h"
#include "tests/store/settings_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace store;
using settings_test::SettingsTest;
using testing_support::WriteFile;

class CommunityTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    env_.set("USER", "bob");
    g_nAppType = 141;
  }
};

TEST_F(CommunityTest, ReadsWhatTheFileHolds) {
  struct Case {
    const char* what;
    const char* file;  // nullptr: no file
    const char* expected;
  };
  const Case cases[] = {
      {"no file", nullptr, "public"},
      {"own section", "[bob]\nSNMPCommunityName=private7\n", "private7"},
      {"empty value", "[bob]\nSNMPCommunityName=\n", "public"},
      {"no own section", "[alice]\nSNMPCommunityName=alices\n", "public"},
      {"own section without the name", "[bob]\nOther=1\n", "public"},
      {"section name with another case", "[BOB]\nSNMPCommunityName=x\n", "public"},
      // Only the user's own section counts, wherever it stands.
      {"another user's name first", "[alice]\nSNMPCommunityName=alices\n[bob]\nSNMPCommunityName=bobs\n", "bobs"},
      {"own section without the name after another's", "[alice]\nSNMPCommunityName=alices\n[bob]\nX=1\n", "public"},
      {"quoted by a writer", "[bob]\nSNMPCommunityName=\" lab \"\n", " lab "},
      {"value with '='", "[bob]\nSNMPCommunityName=a=b\n", "a=b"},
      // Device texts stand in values: a device named after the key is no community.
      {"device text before the name",
       "[bob]\nName0=x SNMPCommunityName=rogue\nSNMPCommunityName=bobs\n", "bobs"},
      {"device text and no name", "[bob]\nLast Selected Name=SNMPCommunityName=rogue\n", "public"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(SettingsFile());
    if (c.file) {
      ASSERT_TRUE(WriteFile(SettingsFile(), c.file));
    }
    EXPECT_EQ(ReadCommNameFromIniFile(), c.expected);
  }
}

// Without a profile folder there is no settings file: a HOME too long for
// the hosts' buffers, or no HOME and no account (containers, service
// users). The reader then gives the default, which every request sends, and
// the trace says why; it once gave "NULL", and "NULL" went to every device.
TEST_F(CommunityTest, WithoutAProfileFolderTheDefaultIsUsedAndTheTraceSaysWhy) {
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

TEST_F(CommunityTest, WrittenNameIsReadBackAndOtherUsersKeepTheirs) {
  ASSERT_FALSE(fs::exists(fs::path(SettingsFile()).parent_path()));
  WriteCommNameToIniFile("first");
  EXPECT_EQ(ReadCommNameFromIniFile(), "first");
  EXPECT_EQ(fs::status(SettingsFile()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  platform::WritePrivateProfileString("carol", "SNMPCommunityName", "carols", SettingsFile());
  WriteCommNameToIniFile("second");
  EXPECT_EQ(platform::ReadProfileString(SettingsFile(), "bob", "SNMPCommunityName"), "second");
  EXPECT_EQ(platform::ReadProfileString(SettingsFile(), "carol", "SNMPCommunityName"), "carols");
}

// A name is read back exactly as it was typed, whatever spaces or quotes it
// holds; a quoted name read back with its quotes asked devices with a wrong
// community and was written again, quotes and all, by the next OK.
TEST_F(CommunityTest, NameSurvivesAWriteAndAReadExactly) {
  const char* names[] = {" lead", "trail ", " both ", "in side", "\"quoted\"", "\"", "'single'", "a;b#c"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    WriteCommNameToIniFile(name);
    EXPECT_EQ(ReadCommNameFromIniFile(), name);
    WriteCommNameToIniFile(ReadCommNameFromIniFile());
    EXPECT_EQ(ReadCommNameFromIniFile(), name) << "a second round changes nothing";
  }
}

TEST_F(CommunityTest, NameCannotAddLinesToTheFile) {
  WriteCommNameToIniFile("evil\n[SNMP]\nSNMPVersion=3");
  EXPECT_EQ(platform::ReadProfileSectionNames(SettingsFile()), std::vector<std::string>{"bob"});
}

TEST_F(CommunityTest, RegistryNameIsStoredWithItsTerminator) {
  WriteCommNameToRegistry("Software\\Vendor\\RM3\\TW", "lab-community");
  platform::RegKeyHolder key;
  ASSERT_EQ(platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Software\\Vendor\\RM3\\TW", key.out()),
            platform::ERROR_SUCCESS);
  platform::DWORD type = 0, size = 0;
  ASSERT_EQ(platform::RegQueryValueEx(key.get(), "SNMPCommunityName", &type, nullptr, &size),
            platform::ERROR_SUCCESS);
  EXPECT_EQ(type, platform::REG_SZ);
  EXPECT_EQ(size, std::string("lab-community").size() + 1);
}

TEST_F(CommunityTest, CommunityKeyFollowsTheModuleKey) {
  const int baseString = 139;  // any string stands in for the module's base
  const std::pair<const char*, const char*> cases[] = {
      {"TWAIN", "TW"},  {"CLG", "Contact Ledger"},  {"ARCV", "ARC"}, {"Retriever", "RV"},
      {"NC", "NetCapture"}, {"JOBWATCH", "RM-JobWatch\\PrinterDiscovery"}, {"Installer", "Installer"},
      {"FAX", nullptr}, {"WIA", nullptr}, {"PD", nullptr}, {"Unknown", nullptr},
  };
  for (const auto& [moduleKey, name] : cases) {
    SCOPED_TRACE(moduleKey);
    UseModule(moduleKey, {{"RM3_REG_BASE", baseString}});
    EXPECT_EQ(CommunityKeyPath(LDDM::GetDiscoveryModule()), name ? Text(baseString) + "\\" + name : "");
  }
}

}  // namespace
