// SPDX-License-Identifier: Apache-2.0
// The echo program's entry point on Windows (see echo_program.h): the
// arguments as the C runtime parses the wide command line, in UTF-8, and
// standard streams in binary mode, so bytes pass unchanged.
#include "tests/support/echo_program.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <filesystem>

int wmain(int argc, wchar_t** argv) {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::u8string text = std::filesystem::path(argv[i]).u8string();
    args.emplace_back(text.begin(), text.end());
  }
  return testing_support::EchoProgram(args);
}
