// SPDX-License-Identifier: Apache-2.0
// A private home for one test on Linux; see temp_environment.h.
#include "tests/support/temp_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

TempEnvironment::TempEnvironment() {
  std::string pattern = (fs::temp_directory_path() / "discovery-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so afterwards the pattern holds the path of the new
  // folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  for (const auto& dir : {home(), configHome(), runtimeDir(), machineDir()}) fs::create_directories(dir);
  // create_directories leaves the mode to the umask; this makes it exactly 0700.
  fs::permissions(runtimeDir(), fs::perms::owner_all, fs::perm_options::replace);
  set("HOME", home());
  set("XDG_CONFIG_HOME", configHome());
  set("XDG_RUNTIME_DIR", runtimeDir());
  set("DISCOVERY_MACHINE_DIR", machineDir());
  set("DISCOVERY_USER_HIVE", std::nullopt);
  set("DISCOVERY_MACHINE_HIVE", std::nullopt);
}

TempEnvironment::~TempEnvironment() {
  // A saved nullopt means the variable did not exist before, so it is removed again rather than
  // left empty.
  for (const auto& [name, value] : saved_) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  // With an error code, a failed removal is reported there instead of thrown out of the
  // destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string TempEnvironment::UseSystemRegistry() { return "Software\\DiscoveryTest\\shared"; }

void TempEnvironment::setUserName(const std::string& name) { set("USER", name); }

void TempEnvironment::setHome(const std::string& folder) { set("HOME", folder); }

void TempEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
  // Only the first change of a name records its old value. HOME set by the constructor and again
  // by setHome still goes back to what it was before the test.
  if (!saved_.count(name)) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
}

std::string BinaryDir() {
  if (const char* dir = std::getenv("DISCOVERY_TEST_BIN_DIR")) return dir;
  // Without the variable, the folder comes from the link to the running executable, so the current
  // directory does not matter.
  return fs::read_symlink("/proc/self/exe").parent_path().string();
}

::testing::AssertionResult HasMode(const std::string& path, fs::perms mode) {
  std::error_code error;
  // Only the nine read, write and execute bits are compared, and they must match exactly: 0700
  // does not pass for 0600.
  const fs::perms actual = fs::status(path, error).permissions() & fs::perms::all;
  if (error) return ::testing::AssertionFailure() << path << ": " << error.message();
  if (actual == mode) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " has mode " << std::oct << static_cast<unsigned>(actual)
                                       << ", not " << static_cast<unsigned>(mode);
}

std::string ProgramFile(const std::string& name) { return BinaryDir() + "/" + name; }

const char* SystemLibraryName() { return "libm.so.6"; }

}  // namespace testing_support
