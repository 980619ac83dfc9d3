// SPDX-License-Identifier: Apache-2.0
// Loading libraries by the names hosts use: "X.dll" is the shared object of
// the same stem, found beside this module first.
#include "platform/dynamic_library.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/locations.h"
#include "tests/support/temp_environment.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;
using StringFunction = const char* (*)(int);

// libPlatformFixtureLang.so is built beside the tests from a small table.
constexpr const char* kFixture = "PlatformFixtureLang.dll";

TEST(DynamicLibrary, SharedObjectNames) {
  struct Case {
    const char* name;
    const char* expected;
  };
  // The ".dll" ending matches in either case and "lib" goes before the file name, not the folder.
  // Names without that ending, even a bare "dll", come back unchanged.
  const Case cases[] = {
      {"DSCLANG.dll", "libDSCLANG.so"},
      {"Cipher.DLL", "libCipher.so"},
      {"/opt/x/Other.dll", "/opt/x/libOther.so"},
      {"libplain.so.1", "libplain.so.1"},
      {"dll", "dll"},
  };
  for (const Case& c : cases) EXPECT_EQ(SharedObjectName(c.name), c.expected) << c.name;
}

TEST(DynamicLibrary, LoadsByHostNameBesideTheModuleAndLooksUpSymbols) {
  LoadedLibrary library(kFixture);
  ASSERT_TRUE(library) << "libPlatformFixtureLang.so beside " << ModuleFolder();
  auto lookup = library.symbol<StringFunction>("DiscoveryLanguageString");
  // Fatal on failure, because the next line calls through this pointer.
  ASSERT_NE(lookup, nullptr);
  EXPECT_STREQ(lookup(7), "seven");
  EXPECT_EQ(library.symbol<StringFunction>("NoSuchExport"), nullptr);
  std::string text;
  ASSERT_TRUE(LoadLibraryString(library.get(), 9, text));
  // Compared byte for byte: UTF-8 sequences of two, three and four bytes, quotes and a backslash
  // must all arrive intact.
  EXPECT_EQ(text, "Caf\xC3\xA9 \"quoted\" \\ \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x96\xA8");
  EXPECT_FALSE(LoadLibraryString(library.get(), 10, text));

  LoadedLibrary byPath(ModuleFolder() + "/" + kFixture);
  EXPECT_TRUE(byPath);
  LoadedLibrary moved = std::move(byPath);
  EXPECT_TRUE(moved);
  // The moved-from object must test false, so that the handle has a single owner.
  EXPECT_FALSE(byPath);
}

TEST(DynamicLibrary, AFolderGivenIsTheOnlyPlaceLookedIn) {
  testing_support::TempEnvironment env;
  // "<stem>.so" is the second name tried.
  fs::copy_file(ModuleFolder() + "/libPlatformFixtureLang.so", env.root() + "/Copied.so");
  // "Copied.dll" maps to libCopied.so first; that file is absent here, so the load succeeds
  // through Copied.so.
  LoadedLibrary copied(env.root() + "/Copied.dll");
  EXPECT_TRUE(copied);
  // The same name loads without a folder, so falling back to the module's folder would make this
  // succeed.
  EXPECT_FALSE(LoadedLibrary(env.root() + "/" + kFixture)) << "the fixture is not in that folder";
}

TEST(DynamicLibrary, MissingLibrariesAndNullHandlesFailQuietly) {
  EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "DiscoveryLanguageString"), nullptr);
  // Nothing is returned to check; the test passes if the call comes back without crashing.
  FreeLibrary(nullptr);
}

}  // namespace
