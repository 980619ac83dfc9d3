// SPDX-License-Identifier: Apache-2.0
// `discovery reg` run as a program in a private home whose registry the
// test shares with it, below a key of the test's own.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_environment.h"

namespace reg_command_test {

class RegCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string tool = testing_support::ProgramFile("discovery");
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "the discovery tool is not built: " << tool;
  }

  static testing_support::ProgramResult Reg(std::vector<std::string> args) {
    args.insert(args.begin(), {testing_support::BinaryDir() + "/discovery", "reg"});
    return testing_support::AsText(testing_support::RunProgram(args));
  }

  testing_support::TempEnvironment env;
  // Below either root ("Software\\DiscoveryTest\\...").
  const std::string base = env.ShareRegistryWithPrograms();
};

}  // namespace reg_command_test
