// SPDX-License-Identifier: Apache-2.0
// The host a subcommand acts for, as `scan` and `probe` take it:
// --module FILE (a module-identified host, either form of the file) or
// --app-type N (an application type; -1 with a module).
#pragma once

#include <optional>
#include <span>
#include <string>

namespace tool {

struct HostOptions {
  std::optional<std::string> modulePath;
  std::optional<int> appType;
  bool given() const { return modulePath || appType; }
};

// Takes args[i] (and its value) when it is --module or --app-type, moving
// `i` past them. False when args[i] is neither; `error` is set for a bad
// value.
bool TakeHostOption(std::span<char*> args, std::size_t& i, HostOptions& host, std::string& error);

// Loads the module (when given) into the process's module configuration and
// makes the host the current one (g_nAppType). False, with the reason on
// stderr for `subcommand`, when the module file does not load.
bool LoadHost(const std::string& subcommand, const HostOptions& host);

}  // namespace tool
