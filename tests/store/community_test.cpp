// SPDX-License-Identifier: Apache-2.0
// The current user's SNMP community in the settings file, and the community
// key of module-identified hosts in the registry.
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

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
    env_.setUserName("bob");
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

TEST_F(CommunityTest, WrittenNameIsReadBackAndOtherUsersKeepTheirs) {
  ASSERT_FALSE(fs::exists(fs::path(SettingsFile()).parent_path()));
  WriteCommNameToIniFile("first");
  EXPECT_EQ(ReadCommNameFromIniFile(), "first");
  EXPECT_TRUE(testing_support::HasMode(SettingsFile(), fs::perms::owner_read | fs::perms::owner_write));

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
