// SPDX-License-Identifier: Apache-2.0
// The program that run_program_test runs (one entry point per OS beside
// this): what it does is named by its first argument.
//   args A B ...   prints each further argument followed by a NUL
//   copy           prints 256 KiB to standard error, then copies standard
//                  input to standard output
//   exit N         exits with code N
//   sleep          never ends by itself
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

inline int EchoProgram(const std::vector<std::string>& args) {
  if (args.size() >= 1 && args[0] == "args") {
    for (std::size_t i = 1; i < args.size(); ++i) std::fwrite(args[i].c_str(), 1, args[i].size() + 1, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "copy") {
    const std::string noise(256 * 1024, 'e');
    std::fwrite(noise.data(), 1, noise.size(), stderr);
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) std::fwrite(chunk, 1, got, stdout);
    return 0;
  }
  if (args.size() == 2 && args[0] == "exit") return std::atoi(args[1].c_str());
  if (args.size() == 1 && args[0] == "sleep") {
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::fputs("usage: echo_program args|copy|exit N|sleep\n", stderr);
  return 100;
}

}  // namespace testing_support
