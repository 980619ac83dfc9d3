// SPDX-License-Identifier: Apache-2.0
// Tests of the built `discovery` tool's subcommands, run as programs the way
// installers and administrators run them. They skip where the tool is not
// built.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"

namespace testing_support {

class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tool = ProgramFile("discovery");
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "the discovery tool is not built: " << tool;
  }

  // Runs `discovery SUBCOMMAND ARGS...` (with `input` on standard input,
  // see RunProgram) and reads what it printed as text.
  static ProgramResult RunTool(const std::string& subcommand, std::vector<std::string> args,
                               const std::string* input = nullptr) {
    args.insert(args.begin(), {BinaryDir() + "/discovery", subcommand});
    return AsText(RunProgram(args, input));
  }
};

}  // namespace testing_support
