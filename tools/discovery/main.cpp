// SPDX-License-Identifier: Apache-2.0
// discovery: the command-line tool for administrators, installers and tests.
// Dispatches to the subcommand named by the first argument.
#include <iostream>
#include <span>
#include <string>

#include "tools/discovery/command.h"

namespace {

// Lists the registered subcommands in name order, as the map keeps them; main runs the chosen one
// and makes its return value the exit code.
void PrintOverview(std::ostream& out) {
  out << "usage: discovery SUBCOMMAND [ARGS...]\n"
         "       discovery SUBCOMMAND --help\n\nsubcommands:\n";
  for (const auto& [name, command] : tool::Commands()) out << "  " << name << "\t" << command.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    // A bare call is a usage error and goes to stderr; requested help goes to stdout.
    PrintOverview(argc < 2 ? std::cerr : std::cout);
    return argc < 2 ? tool::kExitUsage : tool::kExitOk;
  }
  auto it = tool::Commands().find(argv[1]);
  if (it == tool::Commands().end()) {
    std::cerr << "discovery: unknown subcommand '" << argv[1] << "'\n";
    PrintOverview(std::cerr);
    return tool::kExitUsage;
  }
  std::span<char*> args(argv + 1, static_cast<size_t>(argc - 1));
  // Found at any position, so "scan --module --help" prints the usage and runs nothing.
  if (tool::HasFlag(args, "--help") || tool::HasFlag(args, "-h")) {
    std::cout << it->second.usage << "\n";
    return tool::kExitOk;
  }
  // An escaping exception becomes a message and exit code 1 instead of std::terminate.
  try {
    return it->second.run(args);
  } catch (const std::exception& e) {
    std::cerr << "discovery " << argv[1] << ": " << e.what() << "\n";
    return tool::kExitFailed;
  }
}
