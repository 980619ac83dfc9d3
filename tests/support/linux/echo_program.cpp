// SPDX-License-Identifier: Apache-2.0
// The echo program's entry point on Linux (see echo_program.h).
#include "tests/support/echo_program.h"

int main(int argc, char** argv) {
  return testing_support::EchoProgram(std::vector<std::string>(argv + 1, argv + argc));
}
