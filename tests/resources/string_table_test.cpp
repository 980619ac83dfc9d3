// SPDX-License-Identifier: Apache-2.0
// The string table generator: a named table gives the language library its
// texts and the header of string IDs its names; a table it cannot read
// stops the build with the line named.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::TempEnvironment;
using testing_support::WriteFile;

// Each test gets its own TempEnvironment, and every Generate call in it uses the same two paths:
// table.txt for the input and out for the result. A second call in one test names the same output
// file, so a test reads the first result before it runs the generator again.
class StringTable : public ::testing::Test {
 protected:
  TempEnvironment env;

  // Runs the generator on `table` with `mode` ("" for an unnamed table).
  ProgramResult Generate(const std::string& mode, const std::string& table) {
    const std::string tablePath = env.root() + "/table.txt";
    // EXPECT rather than ASSERT, because ASSERT macros return without a value and this method
    // returns a ProgramResult.
    EXPECT_TRUE(WriteFile(tablePath, table));
    std::vector<std::string> argv = {DISCOVERY_GENERATE_LANGUAGE_TABLE};
    // An unnamed table is run with the two paths alone; an empty mode must not become an empty
    // argument.
    if (!mode.empty()) argv.push_back(mode);
    argv.push_back(tablePath);
    argv.push_back(output());
    return RunProgram(argv);
  }
  std::string output() const { return env.root() + "/out"; }
};

TEST_F(StringTable, NamedTableGivesTheHeaderItsNamesAndTheLibraryItsTexts) {
  // String 4 stands before 2 so that table order differs from numeric order. The comment and the
  // blank line must be skipped, and "\\t" puts a backslash and a t in the file, not a field
  // separator.
  const std::string table = "# buttons\n4\tkOk\tOK\n\n2\tkHelp\t&Help\\tF1\n";

  ProgramResult ids = Generate("--ids", table);
  ASSERT_EQ(ids.exitCode, 0) << ids.err;
  const std::string header = ReadFile(output());
  EXPECT_NE(header.find("namespace strings {"), std::string::npos) << header;
  const size_t ok = header.find("inline constexpr int kOk = 4;\n");
  const size_t help = header.find("inline constexpr int kHelp = 2;\n");
  ASSERT_NE(ok, std::string::npos) << header;
  ASSERT_NE(help, std::string::npos) << header;
  EXPECT_LT(ok, help) << "the header keeps the table's order";

  ProgramResult library = Generate("--named", table);
  ASSERT_EQ(library.exitCode, 0) << library.err;
  const std::string source = ReadFile(output());
  // The tab comes out as a three-digit octal escape, which ends before "F1"; a hexadecimal one
  // would take the F and the 1 as further digits.
  EXPECT_NE(source.find("{2, \"&Help\\011F1\"}"), std::string::npos) << source;
  EXPECT_NE(source.find("{4, \"OK\"}"), std::string::npos) << source;
  EXPECT_EQ(source.find("kOk"), std::string::npos) << "names never reach the library";
}

TEST_F(StringTable, UnnamedTablesStillMakeLanguageLibraries) {
  // Without a mode the second field is already the text, so a text that starts like a name must
  // come through whole.
  ProgramResult library = Generate("", "4\tOK\n2\tkHelp is text here\n");
  ASSERT_EQ(library.exitCode, 0) << library.err;
  EXPECT_NE(ReadFile(output()).find("{2, \"kHelp is text here\"}"), std::string::npos);
}

TEST_F(StringTable, TablesItCannotReadNameTheLine) {
  struct Case {
    const char* mode;
    const char* table;
    const char* error;
  };
  const Case cases[] = {
      {"--ids", "4\tkOk\tOK\n3\tCancel\n", ":2: expected NUMBER<TAB>NAME<TAB>TEXT"},
      {"--ids", "4\tok\tOK\n", ":1: expected NUMBER<TAB>NAME<TAB>TEXT"},
      {"--ids", "4\tkOk!\tOK\n", ":1: expected NUMBER<TAB>NAME<TAB>TEXT"},
      {"--named", "4\tkOk\tOK\n3\tkOk\tCancel\n", ":2: name kOk is already given on line 1"},
      {"--ids", "4\tkOk\tOK\n\n4\tkCancel\tCancel\n", ":3: string 4 is already given on line 1"},
      {"--ids", "4\tkOk\tO\\K\n", ":1: unknown escape \\K"},
      {"", "4\tOK\n4\tAgain\n", ":2: string 4 is already given on line 1"},
  };
  for (const Case& c : cases) {
    ProgramResult result = Generate(c.mode, c.table);
    EXPECT_EQ(result.exitCode, 1) << c.table;
    // The expected text begins at the colon, so whatever precedes the line number is not checked.
    EXPECT_NE(result.err.find(c.error), std::string::npos) << c.table << "\n" << result.err;
  }
}

}  // namespace
