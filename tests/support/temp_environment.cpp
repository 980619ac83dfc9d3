// SPDX-License-Identifier: Apache-2.0
// A private home for one test; see temp_environment.h.
#include "tests/support/temp_environment.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TempEnvironment::TempEnvironment() {
  // mkdtemp() replaces the six X's in place, so the string must be writable and holds the real
  // folder name afterwards.
  std::string pattern = (fs::temp_directory_path() / "discovery-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // root_ must be set by now, since these paths are all built from it.
  for (const auto& dir : {home(), configHome(), runtimeDir(), machineDir()}) fs::create_directories(dir);
  // Mode 0700 whatever the umask gave, as the XDG rules ask of a runtime folder.
  fs::permissions(runtimeDir(), fs::perms::owner_all, fs::perm_options::replace);
  set("HOME", home());
  set("XDG_CONFIG_HOME", configHome());
  set("XDG_RUNTIME_DIR", runtimeDir());
  set("DISCOVERY_MACHINE_DIR", machineDir());
  set("DISCOVERY_USER_HIVE", std::nullopt);
  set("DISCOVERY_MACHINE_HIVE", std::nullopt);
}

TempEnvironment::~TempEnvironment() {
  for (const auto& [name, value] : saved_) {
    // A saved nullopt means the variable was not set before, so it is removed and not left empty.
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  // With an error code remove_all() does not throw for a file it cannot delete, which would end
  // the process in a destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void TempEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
  // Only the first change saves the old value. If HOME was /a and is set to /b and then /c, the
  // destructor still restores /a.
  if (!saved_.count(name)) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
}

bool WriteFile(const std::string& path, const std::string& contents) {
  std::error_code ec;
  fs::path p(path);
  // An error here is dropped on purpose of the next step: without the folder the file does not
  // open and the result is false.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // A file that cannot be opened reads as an empty string, just like an empty file.
  return s.str();
}

std::string BinaryDir() {
  if (const char* dir = std::getenv("DISCOVERY_TEST_BIN_DIR")) return dir;
  // The folder of the running test program, independent of the current folder.
  return fs::read_symlink("/proc/self/exe").parent_path().string();
}

std::string SourceDir() {
  if (const char* dir = std::getenv("DISCOVERY_SOURCE_DIR")) return dir;
  // Without the variable the test has to be started in the source root.
  return fs::current_path().string();
}

std::string TraceOf(TempEnvironment& env, const std::function<void()>& action) {
  // A new name each time: the trace keeps a file open for as long as
  // DISCOVERY_TRACE names it.
  static int calls = 0;
  const std::string file = env.root() + "/trace-" + std::to_string(++calls) + ".log";
  env.set("DISCOVERY_TRACE", file);
  action();
  // Tracing is switched off before the file is read, so lines written later go elsewhere. The
  // variable's earlier value returns only when env is destroyed.
  env.set("DISCOVERY_TRACE", std::nullopt);
  return ReadFile(file);
}

}  // namespace testing_support
