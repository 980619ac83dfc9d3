// SPDX-License-Identifier: Apache-2.0
// discovery lang: prints strings of a language library, so translators can
// check a library they built.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/discovery/command.h"
#include "tools/discovery/terminal_text.h"
#include "util/language_library.h"

namespace {

// Looks up numbered strings in a language library and prints each on one line, in the order the
// numbers were given. RunLang parses the whole command line first, then loads the library once and
// passes every string through Escaped, so line N of the output belongs to the Nth number.
constexpr const char* kUsage =
    "usage: discovery lang [--library FILE] N...\n"
    "Prints string N of the language library (DSCLANG.dll of the installation, or FILE),\n"
    "one per line, with line breaks, tabs and backslashes written as \\n, \\t and \\\\.\n"
    "A number the library has no string for prints an empty line.";

// Room for any string, so the whole text is shown, not a dialog's cut.
constexpr int kBufferSize = 65536;

std::optional<int> ParseNumber(const std::string& text) {
  // Nine digits at most keeps the value within a 32-bit int (999999999), so stoi cannot throw. The
  // digit test also refuses signs and blanks.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(text);
}

int RunLang(std::span<char*> args) {
  std::string library = util::kDefaultLibrary;
  std::vector<int> numbers;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string arg = args[i];
    if (arg == "--library") {
      if (++i == args.size()) return tool::UsageError("lang", "--library needs a file");
      library = args[i];
      continue;
    }
    std::optional<int> number = ParseNumber(arg);
    if (!number) return tool::UsageError("lang", "'" + arg + "' is not a string number");
    numbers.push_back(*number);
  }
  if (numbers.empty()) return tool::UsageError("lang", "give at least one string number");

  util::LanguageLibrary strings(library);
  if (!strings.loaded()) {
    std::cerr << "discovery lang: " << util::kLoadFailedText << " " << library << "\n";
    return tool::kExitFailed;
  }
  for (int number : numbers) std::cout << tool::EscapedText(strings.text(number, kBufferSize)) << "\n";
  return tool::kExitOk;
}

const tool::Registration registration{"lang", "print strings of a language library", kUsage, RunLang};

}  // namespace
