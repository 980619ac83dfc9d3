// SPDX-License-Identifier: Apache-2.0
// `discovery idfile` run as a program in a private home, and the cipher
// library as the hosts load it, to open what it made.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/string_ids.h"
#include "store/id_file.h"
#include "tests/support/temp_environment.h"
#include "tests/support/tool_test.h"
#include "util/language_library.h"

namespace idfile_command_test {

using testing_support::ProgramResult;

constexpr const char* kAuth = "auth-secret-1";
constexpr const char* kPriv = "priv-secret-2";
inline const std::string kBothPasswords = std::string(kAuth) + "\n" + kPriv + "\n";

class IdFileCommandTest : public testing_support::ToolTest {
 protected:
  // Runs `discovery idfile ARGUMENTS...` (split at spaces; '' is an empty
  // argument) with `input` on standard input.
  ProgramResult IdFile(const std::string& arguments, const std::string& input = "") const {
    std::vector<std::string> args;
    std::istringstream words(arguments);
    for (std::string word; words >> word;) args.push_back(word == "''" ? "" : word);
    return RunTool("idfile", args, &input);
  }

  std::string Path(const std::string& name) const { return env_.home() + "/" + name; }

  // The cipher library as the hosts load it (language string 224).
  store::CipherLibrary Cipher() const {
    util::LanguageLibrary language;
    EXPECT_TRUE(language.loaded());
    return store::CipherLibrary(language.text(strings::kCipherLibrary));
  }

  testing_support::TempEnvironment env_;
};

}  // namespace idfile_command_test
