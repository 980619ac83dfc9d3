// SPDX-License-Identifier: Apache-2.0
// `discovery reg` run as a program in a private home whose registry the
// test shares with it, below a key of the test's own.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_environment.h"
#include "tests/support/tool_test.h"

namespace reg_command_test {

class RegCommandTest : public testing_support::ToolTest {
 protected:
  static testing_support::ProgramResult Reg(const std::vector<std::string>& args) { return RunTool("reg", args); }

  testing_support::TempEnvironment env;
  // Below either root ("Software\\DiscoveryTest\\...").
  const std::string base = env.UseSystemRegistry();
};

}  // namespace reg_command_test
