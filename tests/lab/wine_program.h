// SPDX-License-Identifier: Apache-2.0
// Windows programs of the Windows build, run under Wine inside the lab's
// workstation. Wine's server (one per prefix) makes a program's sockets, so
// each WinePrefix is new, its server starts where the first program runs -
// in the workstation, inside a LAB_TEST body - and is stopped when the
// prefix goes: no Wine socket is ever made outside the lab.
#pragma once

#include <set>
#include <string>

namespace lab {

// The Windows build's programs: $DISCOVERY_WINDOWS_BIN_DIR, else
// <source>/build/windows/bin.
std::string WindowsBinaryDir();

// Why the Windows program `name` (in WindowsBinaryDir) cannot run here; ""
// when it can.
std::string WhyNoWindowsProgram(const std::string& name);

// A Linux path as a Windows program under Wine names it ("Z:\tmp\x").
std::string WinePath(const std::string& path);

// A link-local address text with its zone as Windows writes it, the
// interface's number ("fe80::d:2%eth0" -> "fe80::d:2%2"), from inside the
// workstation.
std::string WindowsZoned(const std::string& linkLocal);

struct WineRun {
  int exitCode = -1;
  std::string output;                 // standard output, "\r\n" made "\n"
  std::multiset<std::string> lines;   // its non-empty lines
  double seconds = 0;
};

class WinePrefix {
 public:
  WinePrefix();
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  // The prefix folder; its C: drive is drive_c/ in it.
  const std::string& path() const { return path_; }
  // Runs the Windows program `name` with `arguments` (already quoted for
  // the shell) through scripts/wine-run.sh, which makes the prefix at first;
  // `input` is its standard input (empty: none).
  WineRun Run(const std::string& name, const std::string& arguments, const std::string& input = "") const;
  // Runs one of Wine's own programs ("reg") in this prefix the same way.
  WineRun RunWineProgram(const std::string& name, const std::string& arguments) const;

 private:
  WineRun RunFile(const std::string& program, const std::string& arguments, const std::string& input) const;

  std::string path_;
};

}  // namespace lab
