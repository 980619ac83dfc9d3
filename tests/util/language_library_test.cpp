// SPDX-License-Identifier: Apache-2.0
// The language library loader: loading by the names hosts use, string N cut
// to the caller's buffer (never inside a UTF-8 sequence), "" for absent
// numbers, the library a module-identified host names, and `discovery lang`.
#include "util/language_library.h"

#include <cstring>

#include <gtest/gtest.h>

#include "module/module_model.h"
#include "tests/support/temp_environment.h"
#include "tests/support/tool_test.h"
#include "util/host_context.h"
#include "util/paths.h"

namespace {

// libLoaderFixtureLang.so, built beside the tests from fixtures/loader_fixture_lang.txt.
constexpr const char* kFixture = "LoaderFixtureLang.dll";
// The literal is split after \x9F because a hex escape takes every hex digit that follows, and the
// "e" of the next word would become part of it.
const std::string kUmlauts = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln";

// The size counts the terminating NUL, so 260 leaves room for 259 bytes of text and a size of 1
// gives an empty string. String 2 cut to 4 has room for three bytes, but the third would be half
// of a two-byte character, so just "Gr" is copied.
TEST(LanguageLibrary, LoadsStringsCutToTheCallersBuffer) {
  util::LanguageLibrary library(kFixture);
  ASSERT_TRUE(library.loaded());
  struct Case {
    int number;
    int size;
    std::string expected;
  };
  const Case cases[] = {
      {1, 260, "Hello"},
      {1, 6, "Hello"},
      {1, 4, "Hel"},
      {1, 1, ""},
      {2, 260, kUmlauts},
      {2, 4, "Gr"},                // "ü" would not fit whole
      {2, 5, "Gr\xC3\xBC"},
      {2, 6, "Gr\xC3\xBC"},        // nor would half of "ß"
      {3, 260, "first line\nsecond\tcolumn \\ end"},
      {4, 260, std::string(259, 'x')},
      {4, 256, std::string(255, 'x')},
      {99, 260, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "string " << c.number << ", buffer " << c.size);
    // One byte more than the size passed to LoadString, filled with '#', so that a write past the
    // end shows up.
    std::vector<char> buffer(static_cast<size_t>(c.size) + 1, '#');
    int copied = util::LoadString(library.handle(), c.number, buffer.data(), c.size);
    // The return value is the number of bytes copied, without the NUL.
    EXPECT_EQ(copied, static_cast<int>(c.expected.size()));
    EXPECT_EQ(std::string(buffer.data()), c.expected);
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], '#') << "nothing past the buffer";
    EXPECT_EQ(library.text(c.number, c.size), c.expected);
  }
}

TEST(LanguageLibrary, MissingLibrariesAndStringsReadEmpty) {
  // Old content shows that a failed load still writes an empty string to the buffer.
  char buffer[16] = "stale";
  EXPECT_EQ(util::LoadString(nullptr, 1, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(util::LoadString(nullptr, 1), "");

  util::LanguageLibrary missing("NoSuchLanguage.dll");
  EXPECT_FALSE(missing.loaded());
  EXPECT_EQ(missing.text(1), "");

  // A library that is not a language library has no strings.
  util::LanguageLibrary other(testing_support::SystemLibraryName());
  // The load itself must succeed, or the next check would merely repeat the case of a missing
  // library.
  ASSERT_TRUE(other.loaded());
  EXPECT_EQ(other.text(1), "");

  util::LanguageLibrary fixture(kFixture);
  // String 1 exists, so the 0 comes from the arguments: a null buffer, then a size with no room
  // even for the NUL.
  EXPECT_EQ(util::LoadString(fixture.handle(), 1, nullptr, 10), 0);
  EXPECT_EQ(util::LoadString(fixture.handle(), 1, buffer, 0), 0);
}

// Uses the plain functions rather than the LanguageLibrary class, so the test has to free the
// handle itself.
TEST(LanguageLibrary, LoadsFromTheFolderOfThisLibraryByFullPath) {
  util::HLANG library = util::LoadLanguageLibrary(util::ModuleRelativePath(kFixture));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(util::LoadString(library, 1), "Hello");
  util::FreeLanguageLibrary(library);
}

// The tests change the application type and the module's library name, both of which outlive a
// test. Saving in SetUp and restoring in TearDown also covers a test that a failed ASSERT ends
// early.
class CurrentLanguageLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAppType_ = g_nAppType;
    savedPath_ = LDDM::GetDiscoveryModule()->LangDLLPath32;
  }
  void TearDown() override {
    g_nAppType = savedAppType_;
    LDDM::GetDiscoveryModule()->LangDLLPath32 = savedPath_;
  }

 private:
  std::int32_t savedAppType_ = 0;
  std::string savedPath_;
};

// The module names the fixture library here to prove that this name is ignored unless the
// application type is -1. Even 999, which has no row in the application-type table, gets
// DSCLANG.dll.
TEST_F(CurrentLanguageLibraryTest, ApplicationHostsUseDSCLANG) {
  LDDM::GetDiscoveryModule()->LangDLLPath32 = kFixture;
  for (std::int32_t appType : {0, 129, 141, 163, 999}) {
    g_nAppType = appType;
    EXPECT_EQ(util::CurrentLanguageLibraryName(), "DSCLANG.dll") << appType;
  }
  // With no name given, the constructor loads the library that CurrentLanguageLibraryName reports
  // at that moment.
  util::LanguageLibrary library;  // the current host's
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(library.text(192), "V1/V2");
  EXPECT_EQ(library.text(193), "V3");
}

TEST_F(CurrentLanguageLibraryTest, AModuleIdentifiedHostUsesTheFileItsModuleNames) {
  g_nAppType = -1;
  LDDM::GetDiscoveryModule()->LangDLLPath32 = kFixture;
  EXPECT_EQ(util::CurrentLanguageLibraryName(), kFixture);
  util::LanguageLibrary library;
  ASSERT_TRUE(library.loaded());
  EXPECT_EQ(library.text(1), "Hello");
  EXPECT_EQ(library.text(192), "") << "not the application hosts' library";

  // An empty name must leave nothing loaded; there is no fallback to DSCLANG.dll.
  LDDM::GetDiscoveryModule()->LangDLLPath32 = "";
  EXPECT_FALSE(util::LanguageLibrary().loaded());
}

class LangCommandTest : public testing_support::ToolTest {
 protected:
  static testing_support::ProgramResult Lang(const std::vector<std::string>& args) { return RunTool("lang", args); }
};

TEST_F(LangCommandTest, PrintsOneStringPerLine) {
  auto result = Lang({"192", "193", "65000"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // A number without a string prints an empty line and is no error, so line N of the output
  // belongs to argument N.
  EXPECT_EQ(result.out, "V1/V2\nV3\n\n");

  result = Lang({"--library", testing_support::BinaryDir() + "/" + kFixture, "3", "1", "4"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Newline, tab and backslash are printed as escapes, which keeps a string on one line. String 4
  // comes out with all 300 characters, where a 260-byte buffer would have cut it to 259.
  EXPECT_EQ(result.out, "first line\\nsecond\\tcolumn \\\\ end\nHello\n" + std::string(300, 'x') + "\n");
}

// Exit code 1 means that the library did not load, and the message names it. Exit code 2 means
// wrong usage; one bad number, as in "1 2x", is enough for that.
TEST_F(LangCommandTest, ALibraryThatDoesNotLoadOrABadNumberFails) {
  auto result = Lang({"--library", "NoSuchLanguage.dll", "1"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("NoSuchLanguage.dll"), std::string::npos) << result.err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"abc"}, {"-1"}, {"--library"}, {"1", "2x"}}) {
    result = Lang(args);
    EXPECT_EQ(result.exitCode, 2) << (args.empty() ? "(none)" : args.back());
    EXPECT_NE(result.err.find("usage: discovery lang"), std::string::npos) << result.err;
  }
}

}  // namespace
