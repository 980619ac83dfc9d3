// SPDX-License-Identifier: Apache-2.0
// A private home for one test: HOME, XDG_CONFIG_HOME, XDG_RUNTIME_DIR,
// DISCOVERY_MACHINE_DIR point into a fresh temporary folder for the life of
// the object, and are restored afterwards. Nothing else is needed to isolate
// the registry hives, profile files, ID files and the discovery guard.
// (On Windows the folders' variables differ, and the registry roots of the
// test process are keys of its own: see windows/temp_environment.cpp.)
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

class TempEnvironment {
 public:
  TempEnvironment();
  ~TempEnvironment();
  TempEnvironment(const TempEnvironment&) = delete;
  TempEnvironment& operator=(const TempEnvironment&) = delete;

  const std::string& root() const { return root_; }
  std::string home() const { return root_ + "/home"; }
  std::string configHome() const { return root_ + "/home/.config"; }
  std::string runtimeDir() const { return root_ + "/run"; }
  std::string machineDir() const { return root_ + "/machine"; }

  // For a test whose programs write the registry, or that calls the
  // system's own functions that read it: from now on the test sees the
  // registry those see, and works below the key this returns (a path below
  // either root, "Software\\DiscoveryTest\\..."), which goes with the
  // object. On Linux the programs find the home's hives through the
  // environment; on Windows the roots are the system's again.
  std::string UseSystemRegistry();

  // The login name and the home folder (the profile folder on Windows) the
  // library reads, through the variables of this system (USER and HOME;
  // USERNAME and USERPROFILE).
  void setUserName(const std::string& name);
  void setHome(const std::string& folder);

  // Sets (or, with nullopt, unsets) another variable for the life of the object.
  void set(const std::string& name, const std::optional<std::string>& value);

 private:
  std::string root_;
  std::string registryRoots_;  // Windows: the key below which the roots stand
  std::string sharedKey_;      // Windows: the key UseSystemRegistry gave
  std::map<std::string, std::optional<std::string>> saved_;
};

// Writes `contents` to `path` (creating parent folders); returns false on failure.
bool WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);

// Whether the file at `path` has the POSIX mode `mode`; on Windows, whose
// files carry access lists instead, there is no mode to differ.
::testing::AssertionResult HasMode(const std::string& path, std::filesystem::perms mode);

// The trace lines `action` writes (DISCOVERY_TRACE pointed at a file of
// `env` while it runs).
std::string TraceOf(TempEnvironment& env, const std::function<void()>& action);

// The folder that holds the built programs and libraries (build/bin).
std::string BinaryDir();
// The file of the built program `name` in that folder (with ".exe" on Windows).
std::string ProgramFile(const std::string& name);
// A library every system of its kind has, which is no language library.
const char* SystemLibraryName();
// The source tree's root.
std::string SourceDir();

}  // namespace testing_support
