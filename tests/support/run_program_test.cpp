// SPDX-License-Identifier: Apache-2.0
// RunProgram, on a program that shows what it was handed: every argument
// arrives as given (on Windows through the command line's quoting), input,
// output and error keep apart at sizes beyond a pipe's buffer, exit codes
// come back, and a program that does not end is ended.
#include "tests/support/run_program.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_environment.h"

namespace {

using testing_support::ProgramResult;
using testing_support::RunProgram;

std::string Echo() { return testing_support::BinaryDir() + "/echo_program"; }

TEST(RunProgram, EveryArgumentArrivesAsGiven) {
  const std::vector<std::vector<std::string>> cases = {
      {"plain", "two words", ""},
      {"a\"quote", "\"quoted\"", "\"", "\"\""},
      {"back\\slash", "trailing\\", "trailing\\\\", "\\\"", "\\\\\"x", "dir\\ with space\\"},
      {"tab\there", "new\nline", "Gr\xC3\xBC\xC3\x9F" "e", "%PATH%", "a^b&c|d<e>f"},
      {"", "", ""},
  };
  for (const std::vector<std::string>& args : cases) {
    std::vector<std::string> argv = {Echo(), "args"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProgramResult result = RunProgram(argv);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::string expected;
    for (const std::string& arg : args) expected += arg + '\0';
    EXPECT_EQ(result.out, expected) << args[0];
  }
}

TEST(RunProgram, InputOutputAndErrorKeepApart) {
  std::string input;
  for (int i = 0; input.size() < 60 * 1024; ++i) input += "line " + std::to_string(i) + "\r\n";
  const ProgramResult copied = RunProgram({Echo(), "copy"}, &input);
  EXPECT_EQ(copied.exitCode, 0);
  EXPECT_FALSE(copied.timedOut);
  EXPECT_EQ(copied.out, input) << "the input came back unchanged";
  EXPECT_EQ(copied.err, std::string(256 * 1024, 'e'));

  const std::string empty;
  const ProgramResult nothing = RunProgram({Echo(), "copy"}, &empty);
  EXPECT_EQ(nothing.exitCode, 0);
  EXPECT_EQ(nothing.out, "") << "an empty input is at its end at once";
}

TEST(RunProgram, ExitCodesComeBackAndFailuresToStartAreMinusOne) {
  for (const int code : {0, 1, 2, 77}) {
    const ProgramResult result = RunProgram({Echo(), "exit", std::to_string(code)});
    EXPECT_EQ(result.exitCode, code);
    EXPECT_FALSE(result.timedOut);
  }
  EXPECT_EQ(RunProgram({Echo(), "unknown"}).exitCode, 100);
  const ProgramResult missing = RunProgram({testing_support::BinaryDir() + "/no_such_program"});
  EXPECT_EQ(missing.exitCode, -1);
  EXPECT_FALSE(missing.timedOut);
  EXPECT_EQ(RunProgram({}).exitCode, -1);
}

TEST(RunProgram, AProgramThatDoesNotEndIsEndedAtTheTimeout) {
  const ProgramResult result = RunProgram({Echo(), "sleep"}, nullptr, 1);
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.exitCode, -1);
}

}  // namespace
