// SPDX-License-Identifier: Apache-2.0
// The registry on Windows, on the real hives: texts cross the UTF-8/UTF-16
// edge with the byte counts hosts rely on, keys are never made by a read,
// and what we write is what a host reading with the wide API, and Wine's
// own `reg query`, sees.
#include "platform/windows/windows_api.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/registry.h"

namespace {

// The interface's names, which hide the Windows types of the same name.
using platform::BYTE;
using platform::DWORD;
using platform::HKEY;
using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;
using platform::RegKeyHolder;
using platform::RegValue;
using namespace platform;

// Every test works below a key of its own, removed afterwards.
class RegistryWindowsTest : public ::testing::Test {
 protected:
  const std::string base = "Software\\DiscoveryTest\\" + std::to_string(GetCurrentProcessId()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();

  void TearDown() override {
    for (::HKEY root : {reinterpret_cast<::HKEY>(static_cast<ULONG_PTR>(0x80000001)),
                        reinterpret_cast<::HKEY>(static_cast<ULONG_PTR>(0x80000002))}) {
      RegDeleteTreeW(root, std::wstring(base.begin(), base.end()).c_str());
    }
  }

  RegKeyHolder Create(const std::string& path, HKEY root = HKEY_CURRENT_USER) {
    RegKeyHolder key;
    EXPECT_EQ(RegCreateKeyEx(root, path, key.out()), ERROR_SUCCESS) << path;
    return key;
  }

  // What a host reading with RegQueryValueExW gets: type and raw bytes.
  std::wstring ReadWide(const std::string& path, const wchar_t* name, ::DWORD* type, ::DWORD* bytes) {
    wchar_t buffer[512] = {};
    *bytes = sizeof buffer;
    const std::wstring widePath(path.begin(), path.end());
    EXPECT_EQ(RegGetValueW(reinterpret_cast<::HKEY>(static_cast<ULONG_PTR>(0x80000001)), widePath.c_str(), name,
                           RRF_RT_ANY | RRF_NOEXPAND, type, buffer, bytes),
              0L);
    return std::wstring(buffer, *bytes / sizeof(wchar_t));
  }

  // The output of Wine's `reg query` for one value.
  static std::string RegQuery(const std::string& key, const std::string& value) {
    const std::string command = "reg query \"" + key + "\" /v " + value + " 2>&1";
    std::string output;
    if (FILE* pipe = _popen(command.c_str(), "r")) {
      char chunk[256];
      while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
      _pclose(pipe);
    }
    return output;
  }
};

TEST_F(RegistryWindowsTest, OpeningAMissingKeyFailsAndCreatesNothing) {
  RegKeyHolder key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, base + "\\LastDiscovered", key.out()), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(key);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, base, key.out()), ERROR_FILE_NOT_FOUND)
      << "the failed open must not have made the parent either";

  // Created with its parents, then found without case, through doubled and
  // trailing separators, and below an open key; an empty path reopens it.
  Create(base + "\\Vendor\\Discovery");
  for (const std::string& path : {base + "\\VENDOR\\discovery", base + "\\\\Vendor\\Discovery\\"}) {
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path, key.out()), ERROR_SUCCESS) << path;
  }
  RegKeyHolder parent;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, base + "\\Vendor", parent.out()), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(parent.get(), "Discovery", key.out()), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(parent.get(), "", key.out()), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(parent.get(), "Missing", key.out()), ERROR_FILE_NOT_FOUND);
}

// Each text is written as the settings store writes it, then read back by us
// (the stored byte count of its UTF-8 form) and by a wide host (UTF-16, with
// the NUL exactly when the writer gave one).
TEST_F(RegistryWindowsTest, TextsReadBackExactlyOnBothSidesOfTheApi) {
  struct Case {
    const char* name;
    std::string text;
    bool withTerminator;
    std::wstring wide;
  };
  const Case cases[] = {
      {"IDFilePath", "C:\\Users\\u\\Abc\\Abc.id", false, L"C:\\Users\\u\\Abc\\Abc.id"},
      {"SNMPCommunityName", "public", true, L"public"},
      {"Empty", "", false, L""},
      {"NonAscii", "B\xC3\xBCro \xE6\x9D\xB1\xE4\xBA\xAC", true, L"B\u00FCro \u6771\u4EAC"},
  };
  RegKeyHolder key = Create(base);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RegSetString(key.get(), c.name, c.text, c.withTerminator), ERROR_SUCCESS);

    DWORD type = REG_NONE;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueEx(key.get(), c.name, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, c.text.size() + (c.withTerminator ? 1 : 0));
    std::string text;
    ASSERT_EQ(RegGetString(key.get(), c.name, text), ERROR_SUCCESS);
    EXPECT_EQ(text, c.text);

    ::DWORD wideType = 0;
    ::DWORD wideBytes = 0;
    const std::wstring wide = ReadWide(base, std::wstring(c.name, c.name + std::strlen(c.name)).c_str(), &wideType,
                                       &wideBytes);
    EXPECT_EQ(wideType, static_cast<::DWORD>(REG_SZ));
    EXPECT_EQ(wideBytes, (c.wide.size() + (c.withTerminator ? 1 : 0)) * sizeof(wchar_t));
    EXPECT_EQ(std::wstring(wide.c_str()), c.wide);
  }
}

TEST_F(RegistryWindowsTest, QueriesReportUtf8SizesAndRefuseShortBuffers) {
  RegKeyHolder key = Create(base);
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e";  // 5 characters, 7 bytes of UTF-8
  ASSERT_EQ(RegSetString(key.get(), "Name", text, true), ERROR_SUCCESS);
  BYTE small[7];
  DWORD size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key.get(), "Name", nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  BYTE exact[8];
  size = sizeof exact;
  ASSERT_EQ(RegQueryValueEx(key.get(), "Name", nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(exact)), text);
  std::string cut;
  EXPECT_EQ(RegGetString(key.get(), "Name", cut, 7), ERROR_MORE_DATA) << "a host buffer of 7 bytes cannot hold it";

  ASSERT_EQ(RegSetDword(key.get(), "SNMPVersion", 13), ERROR_SUCCESS);
  DWORD version = 0;
  EXPECT_EQ(RegGetDword(key.get(), "snmpversion", version), ERROR_SUCCESS);
  EXPECT_EQ(version, 13u);
  EXPECT_EQ(RegGetString(key.get(), "SNMPVersion", cut), ERROR_UNSUPPORTED_TYPE);
  EXPECT_EQ(RegSetValueEx(key.get(), "Short", REG_DWORD, exact, 2), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegGetDword(key.get(), "Missing", version), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryWindowsTest, ValuesEnumerateAndDelete) {
  RegKeyHolder key = Create(base);
  ASSERT_EQ(RegSetString(key.get(), "B\xC3\xA4r", "1"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(key.get(), "Count", 2), ERROR_SUCCESS);

  std::vector<RegValue> values;
  ASSERT_EQ(RegListValues(key.get(), values), ERROR_SUCCESS);
  ASSERT_EQ(values.size(), 2u);
  std::map<std::string, RegValue> byName;
  for (const RegValue& value : values) byName[value.name] = value;
  ASSERT_TRUE(byName.count("B\xC3\xA4r"));
  EXPECT_EQ(byName["B\xC3\xA4r"].type, REG_SZ);
  EXPECT_EQ(byName["B\xC3\xA4r"].data, (std::vector<BYTE>{'1', 0}));
  EXPECT_EQ(byName["Count"].type, REG_DWORD);

  // A name buffer one byte short gets the size it needs, with the NUL.
  char name[4];
  DWORD nameSize = sizeof name;
  DWORD index = values.front().name == "Count" ? 1 : 0;
  EXPECT_EQ(RegEnumValue(key.get(), index, name, &nameSize, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(nameSize, 5u);
  EXPECT_EQ(RegEnumValue(key.get(), 2, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // The way the results writer empties a key: delete value 0 until none is left.
  for (;;) {
    char first[64];
    DWORD firstSize = sizeof first;
    if (RegEnumValue(key.get(), 0, first, &firstSize, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ASSERT_EQ(RegDeleteValue(key.get(), first), ERROR_SUCCESS);
  }
  ASSERT_EQ(RegListValues(key.get(), values), ERROR_SUCCESS);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(RegDeleteValue(key.get(), "Count"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryWindowsTest, ReplacingTheValuesKeepsOnlyTheNewOnes) {
  RegKeyHolder key = Create(base);
  ASSERT_EQ(RegSetString(key.get(), "Device0", "198.18.0.10"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(key.get(), "Device1", "198.18.0.11"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetString(key.get(), "Device2", "198.18.0.12"), ERROR_SUCCESS);
  const std::vector<RegValue> fresh = {
      {"DEVICE1", REG_SZ, {'f', 'e', '8', '0', 0}},
      {"Count", REG_DWORD, {1, 0, 0, 0}},
  };
  ASSERT_EQ(RegReplaceValues(key.get(), fresh), ERROR_SUCCESS);
  std::vector<RegValue> values;
  ASSERT_EQ(RegListValues(key.get(), values), ERROR_SUCCESS);
  std::map<std::string, std::vector<BYTE>> byName;
  for (const RegValue& value : values) byName[value.name] = value.data;
  EXPECT_EQ(byName.size(), 2u) << "Device0 and Device2 are gone";
  std::string text;
  EXPECT_EQ(RegGetString(key.get(), "device1", text), ERROR_SUCCESS);
  EXPECT_EQ(text, "fe80") << "a name given again without case is replaced, not doubled";
  EXPECT_EQ(RegReplaceValues(key.get(), {{"Bad", REG_DWORD, {1, 2}}}), ERROR_INVALID_PARAMETER);
  ASSERT_EQ(RegListValues(key.get(), values), ERROR_SUCCESS);
  EXPECT_EQ(values.size(), 2u) << "a refused replace writes nothing";
}

TEST_F(RegistryWindowsTest, WineRegQueryReadsWhatWeWrote) {
  RegKeyHolder user = Create(base);
  ASSERT_EQ(RegSetString(user.get(), "IDFilePath", "C:\\id\\host.id", false), ERROR_SUCCESS);
  ASSERT_EQ(RegSetDword(user.get(), "SNMPVersion", 3), ERROR_SUCCESS);
  RegKeyHolder machine = Create(base, HKEY_LOCAL_MACHINE);
  ASSERT_EQ(RegSetDword(machine.get(), "TimeOut", 1500), ERROR_SUCCESS);
  EXPECT_EQ(RegHiveFile(machine.get()), "HKEY_LOCAL_MACHINE");

  const std::string path = RegQuery("HKCU\\" + base, "IDFilePath");
  EXPECT_NE(path.find("REG_SZ"), std::string::npos) << path;
  EXPECT_NE(path.find("C:\\id\\host.id"), std::string::npos) << path;
  const std::string version = RegQuery("HKCU\\" + base, "SNMPVersion");
  EXPECT_NE(version.find("REG_DWORD"), std::string::npos) << version;
  EXPECT_NE(version.find("0x3"), std::string::npos) << version;
  const std::string timeout = RegQuery("HKLM\\" + base, "TimeOut");
  EXPECT_NE(timeout.find("0x5dc"), std::string::npos) << timeout;
}

}  // namespace
