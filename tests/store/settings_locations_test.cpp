// SPDX-License-Identifier: Apache-2.0
// Where each host's SNMP settings and ID files live, by application type and
// by module key, computed with the texts of the built language library.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/registry.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "tests/store/settings_fixture.h"

namespace {

using settings_test::SettingsTest;

// A settings string as it appears inside a registry key path.
std::string KeyPart(std::string part) {
  std::replace(part.begin(), part.end(), '/', '\\');
  return part;
}

struct AppTypeRow {
  std::vector<std::int32_t> codes;
  int settingsString;       // 0: none
  const char* settingsName;  // nullptr: the settings string itself ends the key
};

const AppTypeRow kRows[] = {
    {{129, 143, 162}, 222, "RV"},
    {{130, 144, 154}, 217, "RM-JobWatch"},
    {{132, 146, 152}, 214, "Contact Ledger"},
    {{133, 147, 153}, 218, "ARC"},
    {{134, 148, 155, 166}, 216, nullptr},
    {{141, 163}, 223, nullptr},
    {{0, 131, 145, 161, 1, 999, -2}, 0, nullptr},  // no row
};

class SettingsLocationsTest : public SettingsTest {
 protected:
  std::string ExpectedKey(const AppTypeRow& row) const {
    if (!row.settingsString) return Text(139);
    if (row.settingsName) return Text(139) + "\\" + row.settingsName;
    return Text(139) + KeyPart(Text(row.settingsString));
  }
  std::string ExpectedStem(const AppTypeRow& row) const {
    if (!row.settingsString) return Home();
    return Home() + Text(row.settingsString) + Text(row.settingsString);
  }
};

TEST_F(SettingsLocationsTest, CodesOfOneRowShareTheirLocations) {
  ASSERT_FALSE(Text(139).empty());
  for (const auto& row : kRows) {
    for (const std::int32_t code : row.codes) {
      SCOPED_TRACE("application type " + std::to_string(code));
      g_nAppType = code;
      const CSNMPRegistry registry(util::CurrentHostContext(code));
      EXPECT_EQ(registry.RegistryKeyPath(), ExpectedKey(row));
      EXPECT_EQ(registry.IdFileStem(), ExpectedStem(row));
      EXPECT_EQ(registry.IdFilePath(), ExpectedStem(row) + ".id");
      EXPECT_EQ(registry.CheckpointFilePath(), ExpectedStem(row) + "LastselectedIDfile.id");

      // The dialog's record gets the same places for its own code.
      store::SnmpSettingsRecord record;
      store::ComputeLocations(record, util::CurrentHostContext(code), Language());
      EXPECT_EQ(record.m_strRegistryKey, registry.RegistryKeyPath());
      EXPECT_EQ(record.m_strGeneratedIDFilePath, registry.IdFilePath());
    }
  }
}

TEST_F(SettingsLocationsTest, SettingsStringNamesTheFolderAndTheFile) {
  // "/DeviceSNMPv3" twice: the file DeviceSNMPv3.id in the folder DeviceSNMPv3.
  const std::string part = Text(216);
  ASSERT_EQ(part.front(), '/');
  const CSNMPRegistry registry(util::CurrentHostContext(134));
  EXPECT_EQ(registry.IdFilePath(), Home() + "/" + part.substr(1) + "/" + part.substr(1) + ".id");
  EXPECT_EQ(registry.SettingsFilePath(), SettingsFile());
}

struct ModuleCase {
  const char* moduleKey;
  const char* keyEnding;  // nullptr: the settings string itself
};

TEST_F(SettingsLocationsTest, ModuleHostsTakeTheirPlacesFromTheModule) {
  const int partString = 216;  // any settings string will do
  const ModuleCase cases[] = {
      {"FAX", nullptr},        {"WIA", nullptr},    {"PD", nullptr},
      {"ARCV", "\\ARC"},       {"TWAIN", "\\TW"},   {"Retriever", "\\RV"},
      {"NC", "\\NetCapture"},  {"JOBWATCH", "\\RM-JobWatch"},
      {"CLG", "\\Contact Ledger"}, {"Installer", "\\Installer"},
      {"fax", ""},  // module keys compare with case: an unknown key
      {"Other", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moduleKey);
    UseModule(c.moduleKey, {{"JOBWATCH_REG_PATH", partString}});
    const CSNMPRegistry registry(util::CurrentHostContext());
    const std::string ending = c.keyEnding ? std::string(c.keyEnding) : KeyPart(Text(partString));
    EXPECT_EQ(registry.RegistryKeyPath(), Text(139) + ending);
    EXPECT_EQ(registry.IdFileStem(), Home() + Text(partString) + Text(partString));
  }
}

TEST_F(SettingsLocationsTest, ModuleWithoutSettingsStringGetsTheLocationsOfAHostWithoutRow) {
  for (const std::int32_t entry : {-1, 0}) {  // missing, or 0
    SCOPED_TRACE(entry);
    UseModule("TWAIN", {{"JOBWATCH_REG_PATH", entry}});
    const CSNMPRegistry registry(util::CurrentHostContext());
    EXPECT_EQ(registry.RegistryKeyPath(), Text(139));
    EXPECT_EQ(registry.IdFilePath(), Home() + ".id");
  }
}

TEST_F(SettingsLocationsTest, WithoutAProfileFolderThereIsNoPlaceForIdFiles) {
  // Too long for the hosts' buffers: the profile folder counts as unknown.
  env_.setHome(Home() + "/" + std::string(300, 'p'));
  const CSNMPRegistry registry(util::CurrentHostContext(129));
  EXPECT_EQ(registry.RegistryKeyPath(), Text(139) + "\\RV") << "the registry key needs no profile";
  EXPECT_EQ(registry.IdFileStem(), "");
  EXPECT_EQ(registry.IdFilePath(), "");
  EXPECT_EQ(registry.CheckpointFilePath(), "");
  store::SnmpSettingsRecord record;
  store::ComputeLocations(record, util::CurrentHostContext(129), Language());
  EXPECT_EQ(record.m_strGeneratedIDFilePath, "") << "not " + Text(222) + Text(222) + ".id at the root";
}

TEST_F(SettingsLocationsTest, TheProcessDecidesWhetherTheModuleNamesThePlaces) {
  // A settings dialog gets its own code; whether the module's places apply
  // follows g_nAppType, as every other module-identified test does. A code
  // with a row in a module-identified process gets the row's places and the
  // module's after them, in either order of the calls that set them.
  const std::string row = Text(223), module = Text(216);
  struct Case {
    std::int32_t processType;  // g_nAppType
    std::int32_t dialogType;
    std::string key, stem;
  };
  const Case cases[] = {
      {141, util::kModuleIdentified, Text(139), Home()},  // a module left loaded by an earlier call
      {util::kModuleIdentified, 0, Text(139) + "\\TW", Home() + module + module},  // a code without a row
      {util::kModuleIdentified, util::kModuleIdentified, Text(139) + "\\TW", Home() + module + module},
      {141, 141, Text(139) + KeyPart(row), Home() + row + row},
      {util::kModuleIdentified, 141, Text(139) + KeyPart(row) + "\\TW", Home() + row + row + module + module},
  };
  for (const bool moduleFirst : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.processType) + " " + std::to_string(c.dialogType) +
                   (moduleFirst ? " module loaded first" : " type set first"));
      g_nAppType = 0;
      if (moduleFirst) UseModule("TWAIN", {{"JOBWATCH_REG_PATH", 216}});
      g_nAppType = c.processType;
      if (!moduleFirst) {
        const std::int32_t processType = g_nAppType;
        UseModule("TWAIN", {{"JOBWATCH_REG_PATH", 216}});
        g_nAppType = processType;
      }
      store::SnmpSettingsRecord record;
      store::ComputeLocations(record, util::CurrentHostContext(c.dialogType), Language());
      EXPECT_EQ(record.m_strRegistryKey, c.key);
      EXPECT_EQ(record.m_strGeneratedIDFilePath, c.stem + ".id");
      if (c.processType == c.dialogType) {
        const CSNMPRegistry registry(util::CurrentHostContext());
        EXPECT_EQ(registry.RegistryKeyPath(), c.key) << "the discovery side reads the same places";
        EXPECT_EQ(registry.IdFilePath(), c.stem + ".id");
      }
    }
  }
}

TEST_F(SettingsLocationsTest, StoreSelectionFollowsTheHost) {
  struct Case {
    const char* moduleKey;  // "": an application host
    std::int32_t appType;   // the caller's own code
    bool inSettingsFile;
    bool communityInRegistry;
  };
  const Case cases[] = {
      {"", 141, true, false},   {"", 163, true, false},   {"", 134, false, false},
      {"", 0, false, false},    {"FAX", 0, true, false},  {"WIA", 134, true, false},
      {"PD", 0, true, false},   {"TWAIN", 141, false, true}, {"NC", 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.moduleKey) + " " + std::to_string(c.appType));
    g_nAppType = 0;
    UseModule(c.moduleKey, {});
    EXPECT_EQ(store::SettingsInIniFile(util::CurrentHostContext(c.appType)), c.inSettingsFile);
    EXPECT_EQ(store::CommunityInRegistry(util::CurrentHostContext()), c.communityInRegistry);
  }
}

// The discovery side reads the settings file of every application host, even
// one whose settings dialog stores in the registry, and the registry of a
// module host whose key is not one of the three. Both stores hold a version.
TEST_F(SettingsLocationsTest, DiscoveryReadsTheStoreOfItsHost) {
  struct Case {
    const char* moduleKey;  // "": an application host
    std::int32_t appType;
    bool readsSettingsFile;
  };
  const Case cases[] = {
      {"", 141, true}, {"", 134, true}, {"", 0, true}, {"WIA", -1, true},
      {"PD", -1, true}, {"FAX", -1, true}, {"TWAIN", -1, false}, {"NC", -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.moduleKey) + " " + std::to_string(c.appType));
    g_nAppType = c.appType;
    UseModule(c.moduleKey, {});
    EXPECT_EQ(store::DiscoveryReadsIniFile(util::CurrentHostContext(c.appType)), c.readsSettingsFile);

    CSNMPRegistry registry(util::CurrentHostContext());
    const std::string file = registry.SettingsFilePath();
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(platform::WritePrivateProfileString("SNMP", "SNMPVersion", "3", file));
    ASSERT_TRUE(platform::WritePrivateProfileString("SNMP", "IDFilePath", "/from/file.id", file));
    platform::RegKeyHolder key;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, registry.RegistryKeyPath(), key.out()),
              platform::ERROR_SUCCESS);
    platform::RegSetDword(key.get(), "SNMPVersion", 13);
    platform::RegSetString(key.get(), "IDFilePath", "/from/registry.id");

    int code = 0;
    std::string path;
    ASSERT_TRUE(store::ReadDiscoverySnmpSettings(util::CurrentHostContext(c.appType), code, path));
    EXPECT_EQ(code, c.readsSettingsFile ? 3 : 13);
    EXPECT_EQ(path, c.readsSettingsFile ? "/from/file.id" : "/from/registry.id");
  }
}

TEST_F(SettingsLocationsTest, OnlyAModuleHostWhoseModuleSaysSoChecksTheCommunity) {
  struct Case {
    std::int32_t commNameEntry;  // -1: missing
    std::int32_t appType;
    bool checks;
  };
  const Case cases[] = {{1, -1, true}, {0, -1, false}, {2, -1, false}, {-1, -1, false}, {1, 141, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.commNameEntry) + " " + std::to_string(c.appType));
    UseModule("NC", {{"SNMPCOMMNAME", c.commNameEntry}});
    EXPECT_EQ(store::ModuleChecksCommunity(LDDM::GetDiscoveryModule()), c.commNameEntry == 1);
    EXPECT_EQ(store::HostChecksCommunity(c.appType, LDDM::GetDiscoveryModule()), c.checks);
  }
}

}  // namespace
