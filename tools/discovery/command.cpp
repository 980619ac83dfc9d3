// SPDX-License-Identifier: Apache-2.0
// Registration of the tool's subcommands.
#include "tools/discovery/command.h"

#include <iostream>

namespace tool {

// Keeps the subcommands in one map, created on first use so that Registration objects in other
// source files can fill it during static initialization, in whatever order they are constructed.
std::map<std::string, Command>& Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

Registration::Registration(const char* name, const char* summary, const char* usage, CommandFunction run) {
  // A second registration under the same name replaces the first.
  Commands()[name] = Command{summary, usage, run};
}

int UsageError(const std::string& subcommand, const std::string& message) {
  std::cerr << "discovery " << subcommand << ": " << message << "\n";
  auto it = Commands().find(subcommand);
  if (it != Commands().end()) std::cerr << it->second.usage << "\n";
  return kExitUsage;
}

bool HasFlag(std::span<char*> args, const std::string& flag) {
  for (char* arg : args)
    if (flag == arg) return true;
  return false;
}

}  // namespace tool
