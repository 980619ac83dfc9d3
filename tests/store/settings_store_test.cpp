// SPDX-License-Identifier: Apache-2.0
// The SNMP settings in the registry store and in the per-user settings file:
// what the dialog's writers leave there and what the readers make of it.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "platform/registry.h"
#include "store/snmp_registry.h"
#include "store/snmp_settings_store.h"
#include "tests/store/settings_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace store;
using settings_test::SettingsTest;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The tests call the writers and readers of a store directly, so the code given to Record only
// decides which locations the record gets. It doesn't pick the store: a kDeviceHost record also
// goes through WriteToIniFile and ReadFromIniFile below.
constexpr std::int32_t kDeviceHost = 134;     // registry store
constexpr std::int32_t kDiscoveryHost = 141;  // settings file

class SettingsStoreTest : public SettingsTest {
 protected:
  // The base SetUp has to run first: it saves g_nAppType for TearDown, and saving after the
  // assignment would put 134 back instead of the earlier value.
  void SetUp() override {
    SettingsTest::SetUp();
    g_nAppType = kDeviceHost;
  }

  // Builds a record as the dialog would hold it. ComputeLocations fills in the registry key and
  // the generated ID file path for appType, then the choices are set. versionIndex is the dialog's
  // index, not the stored code: kVersionIndexV3, for example, is saved as 3.
  SnmpSettingsRecord Record(int versionIndex, int option, const std::string& idFile, const std::string& lastSelected,
                            std::int32_t appType = kDeviceHost) {
    SnmpSettingsRecord record;
    ComputeLocations(record, util::CurrentHostContext(appType), Language());
    record.m_nSNMPVersion = versionIndex;
    record.m_nSNMPV3Option = option;
    record.m_strIDFilePath = idFile;
    record.m_strLastSelectedIDFilePath = lastSelected;
    // With 1 here a stored code 13 opens as kVersionIndexBoth. With 0 the readers fall back to
    // kVersionIndexV1V2c and empty the ID file path, so a test of that case must change the field
    // after this call.
    record.m_bBothAllowed = 1;
    return record;
  }

  // Holds a value with its registry type and raw bytes, so that a test can see the exact stored
  // length, which the readers of the store don't show.
  struct StoredValue {
    bool present = false;
    platform::DWORD type = 0;
    std::string bytes;
  };
  // Asks twice: the first query has no buffer and yields type and size, the second fills a string
  // of that size. If the key or the value can't be opened, the result comes back with present
  // still false.
  StoredValue RegistryValue(const std::string& keyPath, const std::string& name) {
    StoredValue value;
    platform::RegKeyHolder key;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, keyPath, key.out()) != platform::ERROR_SUCCESS)
      return value;
    platform::DWORD size = 0;
    if (platform::RegQueryValueEx(key.get(), name, &value.type, nullptr, &size) != platform::ERROR_SUCCESS)
      return value;
    value.bytes.resize(size);
    platform::RegQueryValueEx(key.get(), name, nullptr, reinterpret_cast<platform::BYTE*>(value.bytes.data()), &size);
    value.present = true;
    return value;
  }

  std::string Ini(const std::string& key) { return platform::ReadProfileString(SettingsFile(), "SNMP", key, "<none>"); }
};

// Saves v3 with a typed user name, then v1 with empty paths, into the same key. The second save
// replaces the version but leaves both paths alone, unlike the settings-file writer, which empties
// them.
TEST_F(SettingsStoreTest, RegistryKeepsPathsOfAnEarlierV3SaveWhenV1IsChosen) {
  auto v3 = Record(kVersionIndexV3, kOptionUserName, "/ids/typed.id", "/ids/picked.id");
  // The writer also changes the record it is given: the last selected path goes in as
  // /ids/picked.id and comes out as /ids/typed.id.
  ASSERT_TRUE(WriteToRegistry(v3, util::CurrentHostContext(kDeviceHost), Language()));
  EXPECT_EQ(v3.m_strLastSelectedIDFilePath, "/ids/typed.id") << "the generated file counts as picked";

  const std::string key = v3.m_strRegistryKey;
  auto version = RegistryValue(key, "SNMPVersion");
  EXPECT_EQ(version.type, platform::REG_DWORD);
  ASSERT_EQ(version.bytes.size(), 4u);
  // Paths are stored with their length as byte count, no NUL.
  for (const char* name : {"IDFilePath", "LastSelectedIDFilePath"}) {
    auto path = RegistryValue(key, name);
    EXPECT_EQ(path.type, platform::REG_SZ) << name;
    // The comparison covers the length too. The path has 13 characters, so a stored terminator
    // would make 14 bytes and fail here.
    EXPECT_EQ(path.bytes, "/ids/typed.id") << name;
  }

  // Both paths are empty, so the /ids/typed.id read back below can only come from the first save.
  auto v1 = Record(kVersionIndexV1V2c, kOptionIdFile, "", "");
  ASSERT_TRUE(WriteToRegistry(v1, util::CurrentHostContext(kDeviceHost), Language()));
  CSNMPRegistry registry(util::CurrentHostContext(kDeviceHost));
  int code = 0;
  std::string idFile;
  ASSERT_TRUE(registry.ReadRegistrySettings(code, idFile));
  EXPECT_EQ(code, kCodeV1V2c);
  EXPECT_EQ(idFile, "/ids/typed.id");
  std::string lastSelected;
  ASSERT_TRUE(registry.ReadLastSelectedIdFilePath(lastSelected));
  EXPECT_EQ(lastSelected, "/ids/typed.id");
}

// With the ID-file option the registry gets two different paths: the host's own generated file as
// the one to use, and the user's pick as the last selected one. The test creates neither file, so
// this writer names the generated path without needing a file there, whereas the settings-file
// writer waits for it.
TEST_F(SettingsStoreTest, RegistryWithPickedFileStoresTheHostsOwnFile) {
  auto record = Record(kVersionIndexBoth, kOptionIdFile, "", "/media/usb/admin.id");
  ASSERT_TRUE(WriteToRegistry(record, util::CurrentHostContext(kDeviceHost), Language()));
  CSNMPRegistry registry(util::CurrentHostContext(kDeviceHost));
  int code = 0;
  std::string idFile;
  ASSERT_TRUE(registry.ReadRegistrySettings(code, idFile));
  EXPECT_EQ(code, kCodeBoth) << "the reader gives the code as stored";
  EXPECT_EQ(idFile, registry.IdFilePath());
  std::string lastSelected;
  ASSERT_TRUE(registry.ReadLastSelectedIdFilePath(lastSelected));
  EXPECT_EQ(lastSelected, "/media/usb/admin.id");
}

TEST_F(SettingsStoreTest, RegistryWriterComputesMissingLocations) {
  SnmpSettingsRecord record;  // no locations yet
  record.m_nSNMPVersion = kVersionIndexV3;
  ASSERT_TRUE(WriteToRegistry(record, util::CurrentHostContext(kDeviceHost), Language()));
  // The expected key comes from a separately built CSNMPRegistry, so the writer must have filled
  // the empty field with the same place the discovery side reads.
  EXPECT_EQ(record.m_strRegistryKey, CSNMPRegistry(util::CurrentHostContext(kDeviceHost)).RegistryKeyPath());
  EXPECT_TRUE(RegistryValue(record.m_strRegistryKey, "SNMPVersion").present);
}

TEST_F(SettingsStoreTest, SettingsFileRewritesBothPathsOnEverySave) {
  auto v3 = Record(kVersionIndexV3, kOptionUserName, "/ids/typed.id", "", kDiscoveryHost);
  ASSERT_TRUE(WriteToIniFile(v3, Language()));
  EXPECT_EQ(Ini("SNMPVersion"), "3");
  EXPECT_EQ(Ini("IDFilePath"), "/ids/typed.id");
  EXPECT_EQ(Ini("LastSelectedIDFilePath"), "/ids/typed.id");
  EXPECT_TRUE(testing_support::HasMode(SettingsFile(), fs::perms::owner_read | fs::perms::owner_write));

  auto v1 = Record(kVersionIndexV1V2c, kOptionIdFile, "", "", kDiscoveryHost);
  ASSERT_TRUE(WriteToIniFile(v1, Language()));
  EXPECT_EQ(Ini("SNMPVersion"), "1");
  EXPECT_EQ(Ini("IDFilePath"), "");
  EXPECT_EQ(Ini("LastSelectedIDFilePath"), "");
}

// Saves the same record twice, with the generated file appearing in between. Until it exists, both
// entries get the record's earlier ID file path and the pick isn't stored, so the settings never
// name a copy that isn't there yet. The pick has to survive in the record, because the second save
// writes it.
TEST_F(SettingsStoreTest, SettingsFileWithPickedFileNamesTheCopyOnlyOnceItExists) {
  auto record = Record(kVersionIndexV3, kOptionIdFile, "/ids/before.id", "/media/usb/admin.id", kDiscoveryHost);
  ASSERT_TRUE(WriteToIniFile(record, Language()));  // first save, before the copy
  EXPECT_EQ(Ini("IDFilePath"), "/ids/before.id");
  EXPECT_EQ(Ini("LastSelectedIDFilePath"), "/ids/before.id");

  // The content is plain text and no real ID file, so the file's existence is what changes the
  // second save.
  ASSERT_TRUE(WriteFile(record.m_strGeneratedIDFilePath, "sealed"));  // the dialog copied the pick
  ASSERT_TRUE(WriteToIniFile(record, Language()));
  EXPECT_EQ(Ini("IDFilePath"), record.m_strGeneratedIDFilePath);
  EXPECT_EQ(Ini("LastSelectedIDFilePath"), "/media/usb/admin.id");
}

TEST_F(SettingsStoreTest, SettingsFileKeepsOtherSectionsAndItsOwnMode) {
  ASSERT_TRUE(WriteFile(SettingsFile(), "[alice]\nSNMPCommunityName=private\n[SNMP]\nStale=1\n"));
  fs::permissions(SettingsFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto record = Record(kVersionIndexV1V2c, kOptionIdFile, "", "", kDiscoveryHost);
  ASSERT_TRUE(WriteToIniFile(record, Language()));
  EXPECT_EQ(platform::ReadProfileString(SettingsFile(), "alice", "SNMPCommunityName"), "private");
  EXPECT_EQ(Ini("Stale"), "<none>");
  EXPECT_TRUE(testing_support::HasMode(SettingsFile(),
                                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read));
}

// Runs each code through both readers, which must agree. Code 13 opens as kVersionIndexBoth only
// if the record allows both; otherwise it becomes v1/v2c and loses its path. The unknown code 7
// also becomes v1/v2c but keeps /ids/a.id.
TEST_F(SettingsStoreTest, StoredCodesOpenAsTheirChoices) {
  struct Case {
    platform::DWORD code;
    std::uint8_t bothAllowed;
    int versionIndex;
    const char* idFile;  // after the read
  };
  const Case cases[] = {
      {1, 1, kVersionIndexV1V2c, "/ids/a.id"}, {3, 0, kVersionIndexV3, "/ids/a.id"}, {13, 1, kVersionIndexBoth, "/ids/a.id"},
      {13, 0, kVersionIndexV1V2c, ""},         {7, 1, kVersionIndexV1V2c, "/ids/a.id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    SnmpSettingsRecord record = Record(0, 0, "", "");
    {
      platform::RegKeyHolder key;
      ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, record.m_strRegistryKey, key.out()),
                platform::ERROR_SUCCESS);
      platform::RegSetDword(key.get(), "SNMPVersion", c.code);
      platform::RegSetString(key.get(), "IDFilePath", "/ids/a.id", false);
    }
    // Set after Record, which put 1 here, and before the read, which consults it to interpret code
    // 13.
    record.m_bBothAllowed = c.bothAllowed;
    ASSERT_TRUE(ReadFromRegistry(record));
    EXPECT_EQ(record.m_nSNMPVersion, c.versionIndex);
    EXPECT_EQ(record.m_strIDFilePath, c.idFile);

    ASSERT_TRUE(WriteFile(SettingsFile(), "[SNMP]\nSNMPVersion=" + std::to_string(c.code) + "\nIDFilePath=/ids/a.id\n"));
    SnmpSettingsRecord fromFile = Record(0, 0, "", "");
    fromFile.m_bBothAllowed = c.bothAllowed;
    ASSERT_TRUE(ReadFromIniFile(fromFile, Language()));
    EXPECT_EQ(fromFile.m_nSNMPVersion, c.versionIndex);
    EXPECT_EQ(fromFile.m_strIDFilePath, c.idFile);
  }
}

// After a v3 save the registry reader reopens on the user-name option, the
// settings-file reader on the ID-file option.
TEST_F(SettingsStoreTest, ReadersChooseTheV3OptionInOppositeWays) {
  auto saved = Record(kVersionIndexV3, kOptionUserName, "/ids/typed.id", "");
  ASSERT_TRUE(WriteToRegistry(saved, util::CurrentHostContext(kDeviceHost), Language()));
  ASSERT_TRUE(WriteToIniFile(saved, Language()));

  auto fromRegistry = Record(0, 0, "", "");
  ASSERT_TRUE(ReadFromRegistry(fromRegistry));
  EXPECT_EQ(fromRegistry.m_nSNMPVersion, kVersionIndexV3);
  EXPECT_EQ(fromRegistry.m_nSNMPV3Option, kOptionUserName);

  auto fromFile = Record(0, 0, "", "");
  ASSERT_TRUE(ReadFromIniFile(fromFile, Language()));
  EXPECT_EQ(fromFile.m_nSNMPVersion, kVersionIndexV3);
  EXPECT_EQ(fromFile.m_nSNMPV3Option, kOptionIdFile);
  EXPECT_EQ(fromFile.m_strIDFilePath, "/ids/typed.id");

  // With no path stored the two swap; v1/v2c always opens on the ID-file option.
  ASSERT_TRUE(WriteFile(SettingsFile(), "[SNMP]\nSNMPVersion=3\n"));
  // The record still holds /ids/typed.id from the previous read. The option changes all the same,
  // so the entry in the file decides and not the path left in the record.
  ASSERT_TRUE(ReadFromIniFile(fromFile, Language()));
  EXPECT_EQ(fromFile.m_nSNMPV3Option, kOptionUserName);
  ASSERT_TRUE(WriteFile(SettingsFile(), "[SNMP]\nSNMPVersion=1\n"));
  // The previous read left kOptionUserName, so the ID-file option seen next was set by this read.
  ASSERT_TRUE(ReadFromIniFile(fromFile, Language()));
  EXPECT_EQ(fromFile.m_nSNMPV3Option, kOptionIdFile);
}

// Tries the readers on absent stores, then on stores that exist but lack what they need. A refused
// read must not leave a half-filled record, so the fields are compared with an untouched copy at
// the end.
TEST_F(SettingsStoreTest, MissingStoreLeavesEverythingAsItWas) {
  const auto untouched = Record(kVersionIndexBoth, kOptionUserName, "/keep.id", "/keep-too.id");
  auto record = untouched;
  EXPECT_FALSE(ReadFromRegistry(record));
  EXPECT_FALSE(ReadFromIniFile(record, Language()));

  // A file without an "SNMP" section, and a key without a version.
  ASSERT_TRUE(WriteFile(SettingsFile(), "[snmp]\nSNMPVersion=3\n[other]\nx=1\n"));
  EXPECT_FALSE(ReadFromIniFile(record, Language())) << "the section name compares with case";
  {
    platform::RegKeyHolder key;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, record.m_strRegistryKey, key.out()),
              platform::ERROR_SUCCESS);
    // A path without a version: the reader must refuse the key and not carry /other.id into the
    // record.
    platform::RegSetString(key.get(), "IDFilePath", "/other.id", false);
  }
  EXPECT_FALSE(ReadFromRegistry(record));
  EXPECT_EQ(record.m_nSNMPVersion, untouched.m_nSNMPVersion);
  EXPECT_EQ(record.m_nSNMPV3Option, untouched.m_nSNMPV3Option);
  EXPECT_EQ(record.m_strIDFilePath, untouched.m_strIDFilePath);
  EXPECT_EQ(record.m_strLastSelectedIDFilePath, untouched.m_strLastSelectedIDFilePath);

  CSNMPRegistry registry(util::CurrentHostContext(kDeviceHost));
  // Neither start value occurs in a store here, so any write to the outputs by a failing read
  // would show.
  int code = -5;
  std::string idFile = "unchanged";
  EXPECT_FALSE(registry.ReadRegistrySettings(code, idFile));
  EXPECT_FALSE(registry.ReadIniSettings(code, idFile));
  EXPECT_EQ(code, -5);
  EXPECT_EQ(idFile, "unchanged");
}

TEST_F(SettingsStoreTest, SnmpSectionBeyondTheFirst256CharactersIsNotSeen) {
  std::string sections;
  // The names alone come to 10 * 16 + 20 * 17 = 500 characters, so an SNMP section after them lies
  // well past 256.
  for (int i = 0; i < 30; ++i) sections += "[section-number-" + std::to_string(i) + "]\nx=1\n";
  ASSERT_TRUE(WriteFile(SettingsFile(), sections + "[SNMP]\nSNMPVersion=3\nIDFilePath=/ids/a.id\n"));
  CSNMPRegistry registry(util::CurrentHostContext(kDiscoveryHost));
  int code = 0;
  std::string idFile;
  EXPECT_FALSE(registry.ReadIniSettings(code, idFile));

  // The same sections, now behind SNMP: the position decides, not the size of the file. Version 13
  // instead of 3 shows that the new content was read.
  ASSERT_TRUE(WriteFile(SettingsFile(), "[SNMP]\nSNMPVersion=13\nIDFilePath=/ids/a.id\n" + sections));
  ASSERT_TRUE(registry.ReadIniSettings(code, idFile));
  EXPECT_EQ(code, 13);
  EXPECT_EQ(idFile, "/ids/a.id");
}

TEST_F(SettingsStoreTest, LongStoredPathsAreCutAt255Characters) {
  const std::string longPath = "/" + std::string(300, 'p');
  {
    platform::RegKeyHolder key;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, CSNMPRegistry(util::CurrentHostContext(kDeviceHost)).RegistryKeyPath(),
                                       key.out()),
              platform::ERROR_SUCCESS);
    platform::RegSetDword(key.get(), "SNMPVersion", 3);
    platform::RegSetString(key.get(), "IDFilePath", longPath, false);
  }
  CSNMPRegistry registry(util::CurrentHostContext(kDeviceHost));
  int code = 0;
  std::string idFile;
  ASSERT_TRUE(registry.ReadRegistrySettings(code, idFile));
  // The stored path has 301 characters. The reader still succeeds and returns the slash and 254
  // letters, dropping the last 46 without reporting it.
  EXPECT_EQ(idFile, longPath.substr(0, 255));
}

}  // namespace
