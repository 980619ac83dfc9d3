// SPDX-License-Identifier: Apache-2.0
// Subcommands of the `discovery` tool. Each lives in its own cmd_*.cpp and
// registers itself with a static Registration object:
//
//   static int RunLang(std::span<char*> args);   // args[0] is the subcommand name
//   static const tool::Registration reg{"lang", "print strings of a language library",
//                                       "usage: discovery lang [--library FILE] N...", RunLang};
//
// The dispatcher answers `discovery SUB --help` with the usage text itself.
#pragma once

#include <map>
#include <span>
#include <string>

namespace tool {

using CommandFunction = int (*)(std::span<char*> args);

struct Command {
  std::string summary;
  std::string usage;
  CommandFunction run = nullptr;
};

std::map<std::string, Command>& Commands();

struct Registration {
  Registration(const char* name, const char* summary, const char* usage, CommandFunction run);
};

// Exit codes shared by the subcommands.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;   // the operation failed (missing key, no answer, not loaded)
constexpr int kExitUsage = 2;    // the arguments were not understood

// Prints "discovery SUB: message" to stderr and returns kExitUsage.
int UsageError(const std::string& subcommand, const std::string& message);

// True when args holds `flag` (e.g. "--json").
bool HasFlag(std::span<char*> args, const std::string& flag);

}  // namespace tool
