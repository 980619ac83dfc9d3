// SPDX-License-Identifier: Apache-2.0
// Loading DLLs on Windows by the names hosts use: beside this module first,
// then the system's safe folders, never the current folder; language
// strings from a resource-only DLL's STRINGTABLE.
#include "platform/windows/windows_api.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dynamic_library.h"
#include "platform/locations.h"
#include "platform/windows/wide_text.h"
#include "tests/support/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using platform::LoadedLibrary;

// PlatformFixtureLang.dll is built beside the tests from a small table.
constexpr const char* kFixture = "PlatformFixtureLang.dll";

// Goes through UTF-16 because fs::path on Windows reads a narrow string in the ANSI code page,
// which would garble UTF-8 names.
fs::path PathOf(const std::string& utf8) { return fs::path(platform::ToWide(utf8)); }

TEST(DynamicLibraryWindows, ReadsStringsOfAResourceOnlyDllFoundBesideTheModule) {
  LoadedLibrary library(kFixture);
  ASSERT_TRUE(library) << kFixture << " beside " << platform::ModuleFolder();
  struct Case {
    int number;
    bool found;
    std::string text;
  };
  // Entry 9 mixes characters of one to four UTF-8 bytes; the last needs a surrogate pair in
  // UTF-16. Number 10 has no string, while -1 and 70000 do not fit the 16-bit ids of a string
  // table: cut to 16 bits, 70000 would wrongly ask for 4464.
  const Case cases[] = {
      {7, true, "seven"},
      {9, true, "Caf\xC3\xA9 \"quoted\" \\ \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x96\xA8"},
      {10, false, ""},
      {-1, false, ""},
      {70000, false, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(platform::LoadLibraryString(library.get(), c.number, text), c.found) << c.number;
    // After a failed lookup only the result counts; the content of text is left unchecked.
    if (c.found) {
      EXPECT_EQ(text, c.text) << c.number;
    }
  }
  EXPECT_EQ(library.symbol<void (*)()>("DiscoveryLanguageString"), nullptr) << "it holds no code";
  EXPECT_TRUE(LoadedLibrary(platform::ModuleFolder() + "\\" + kFixture));
  EXPECT_TRUE(LoadedLibrary(platform::ModuleFolder() + "/" + kFixture)) << "either separator names a folder";
  EXPECT_EQ(platform::SharedObjectName(kFixture), kFixture);
}

// The hosts' own language library, built from resources/lang/strings.en.txt.
TEST(DynamicLibraryWindows, TheHostsLanguageLibraryHoldsItsTable) {
  LoadedLibrary library("DSCLANG.dll");
  ASSERT_TRUE(library);
  const std::pair<int, std::string> cases[] = {
      {192, "V1/V2"}, {193, "V3"}, {139, "Software\\Discovery\\SNMP"}, {324, "DiscoveryGuard"}};
  for (const auto& [number, expected] : cases) {
    std::string text;
    ASSERT_TRUE(platform::LoadLibraryString(library.get(), number, text)) << number;
    EXPECT_EQ(text, expected) << number;
  }
}

TEST(DynamicLibraryWindows, APlainNameIsNeverLoadedFromTheCurrentFolder) {
  testing_support::TempEnvironment env;
  // Copies a DLL known to load, so a refusal below comes from the place and not the file. The new
  // name keeps the fixture beside the module from answering for it.
  fs::copy_file(PathOf(platform::ModuleFolder() + "\\" + kFixture), PathOf(env.root() + "\\Planted.dll"));
  // The current folder belongs to the whole process, so it is put back below, before env goes
  // away; Windows does not remove a folder that is some process's current one. The checks in
  // between are EXPECTs, which carry on after a failure and so reach the restore.
  const fs::path previous = fs::current_path();
  fs::current_path(PathOf(env.root()));
  EXPECT_FALSE(LoadedLibrary("Planted.dll")) << "a DLL someone put in the current folder";
  EXPECT_TRUE(LoadedLibrary(env.root() + "\\Planted.dll")) << "the same DLL named with its folder";
  fs::current_path(previous);

  EXPECT_FALSE(LoadedLibrary("NoSuchLibrary.dll"));
  EXPECT_FALSE(LoadedLibrary(""));
  // The fixture exists beside the module but not in this folder, so a fallback to the usual search
  // would make this load succeed.
  EXPECT_FALSE(LoadedLibrary(env.root() + "\\" + kFixture)) << "a folder given is the only place looked in";
  EXPECT_EQ(platform::GetProcAddress(nullptr, "x"), nullptr);
  platform::FreeLibrary(nullptr);
}

}  // namespace
