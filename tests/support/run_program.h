// SPDX-License-Identifier: Apache-2.0
// Runs a program to its end and collects what it printed, for tests that
// check a command-line tool the way a user or an installer script sees it.
// One implementation per OS (tests/support/linux, tests/support/windows).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exitCode = -1;  // -1 when it could not be started, did not exit normally or timed out
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs argv[0] (a path) with argv[1...] as its arguments, each reaching the
// program exactly as given, and the test's environment. With `input` (at
// most 64 KiB, a pipe's capacity on Linux), standard input reads it and then
// its end; without, the test's own standard input is inherited. A program
// still running after `timeoutSeconds` is killed (on Windows with what it
// started, its job) and gives exit code -1 and timedOut.
// On Windows a path without an extension runs the ".exe" of that name, as
// CreateProcess finds it, so a test names the built tools alike on every OS.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string* input = nullptr,
                         int timeoutSeconds = 120);

// The result of a program that writes text, with its line ends read as a
// C program's text stream reads them: the "\r\n" of a Windows program's
// text-mode output becomes "\n", so a test expects the same lines on every
// OS.
inline ProgramResult AsText(ProgramResult result) {
  for (std::string* text : {&result.out, &result.err}) {
    std::string lines;
    for (std::size_t i = 0; i < text->size(); ++i)
      if (!((*text)[i] == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n')) lines += (*text)[i];
    *text = lines;
  }
  return result;
}

}  // namespace testing_support
