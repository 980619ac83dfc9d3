// SPDX-License-Identifier: Apache-2.0
// Windows programs under Wine in the lab (see wine_program.h).
#include "tests/lab/wine_program.h"

#include <net/if.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tests/support/temp_environment.h"

namespace lab {

namespace fs = std::filesystem;

std::string WindowsBinaryDir() {
  const char* dir = std::getenv("DISCOVERY_WINDOWS_BIN_DIR");
  return dir ? std::string(dir) : testing_support::SourceDir() + "/build/windows/bin";
}

std::string WhyNoWindowsProgram(const std::string& name) {
  const std::string program = WindowsBinaryDir() + "/" + name;
  if (!fs::exists(program)) return "no Windows build of " + program + " (scripts/run-windows-tests.sh)";
  if (std::system("command -v wine >/dev/null 2>&1") != 0) return "no wine";
  return "";
}

std::string WinePath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  return windows;
}

// Text without a zone comes back unchanged. The number is the one the caller's own network
// namespace gives the interface; a name unknown there yields index 0, so the text ends in "%0".
std::string WindowsZoned(const std::string& linkLocal) {
  const std::size_t percent = linkLocal.find('%');
  if (percent == std::string::npos) return linkLocal;
  const std::string zone = linkLocal.substr(percent + 1);
  return linkLocal.substr(0, percent + 1) + std::to_string(if_nametoindex(zone.c_str()));
}

// mkdtemp makes only the outer folder. The prefix below it does not exist until the first run, and
// the standard input file is kept beside it.
WinePrefix::WinePrefix() {
  char name[] = "/tmp/discovery-wine-lab-XXXXXX";
  if (mkdtemp(name)) path_ = std::string(name) + "/prefix";
}

WinePrefix::~WinePrefix() {
  if (path_.empty()) return;
  (void)!std::system(("WINEPREFIX='" + path_ + "' wineserver -k >/dev/null 2>&1").c_str());
  // The error code overload keeps a failed removal from throwing out of the destructor. Removing
  // the parent takes the prefix and the input file together, after the server that uses them was
  // told to stop.
  std::error_code ignored;
  fs::remove_all(fs::path(path_).parent_path(), ignored);
}

WineRun WinePrefix::Run(const std::string& name, const std::string& arguments, const std::string& input) const {
  return RunFile(WindowsBinaryDir() + "/" + name, arguments, input);
}

WineRun WinePrefix::RunWineProgram(const std::string& name, const std::string& arguments) const {
  return RunFile(name, arguments, "");
}

WineRun WinePrefix::RunFile(const std::string& program, const std::string& arguments, const std::string& input) const {
  WineRun run;
  std::string stdinFile = "/dev/null";
  // popen with "r" gives only the program's output, so its input has to come from a file.
  if (!input.empty()) {
    stdinFile = fs::path(path_).parent_path().string() + "/input";
    if (!testing_support::WriteFile(stdinFile, input)) return run;
  }
  const std::string command = "'" + testing_support::SourceDir() + "/scripts/wine-run.sh' '" + path_ + "' '" +
                              program + "' " + arguments + " 2>/dev/null <'" + stdinFile + "'";
  const auto start = std::chrono::steady_clock::now();
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // Reads to the end of the output before pclose waits, so a program with much to print cannot
  // block on a full pipe.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A shell ended by a signal has no exit status and counts as -1, like a run that never started.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::erase(run.output, '\r');
  std::istringstream in(run.output);
  // The multiset drops the order of the lines but keeps how often each one occurs.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) run.lines.insert(line);
  return run;
}

}  // namespace lab
