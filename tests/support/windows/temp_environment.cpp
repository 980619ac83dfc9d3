// SPDX-License-Identifier: Apache-2.0
// A private home for one test on Windows: USERPROFILE, APPDATA, LOCALAPPDATA
// and ALLUSERSPROFILE point into a fresh temporary folder (home() is the
// profile folder, configHome() the roaming application data, runtimeDir()
// the local one, machineDir() the all-users folder), and are restored
// afterwards. The registry is the system's own, shared by the tests that
// CTest runs at once: for the life of the object this process sees
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE as two fresh keys of its own
// (RegOverridePredefKey), which are removed afterwards. A program the test
// starts, and a system function that reads the roots (the profile folder of
// the user, ...), sees the real ones; UseSystemRegistry gives them back to
// the test too, with a key of its own below them.
#include "tests/support/temp_environment.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
std::wstring Wide(const std::string& utf8) { return PathOf(utf8).wstring(); }
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<std::string> Variable(const std::string& name) {
  wchar_t value[32768];
  const DWORD length = GetEnvironmentVariableW(Wide(name).c_str(), value, 32768);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return Utf8(fs::path(std::wstring(value, length)));
}

// Both the process environment and the C runtime's copy, which getenv reads.
void SetVariable(const std::string& name, const std::optional<std::string>& value) {
  const std::wstring wideName = Wide(name);
  SetEnvironmentVariableW(wideName.c_str(), value ? Wide(*value).c_str() : nullptr);
  _wputenv_s(wideName.c_str(), value ? Wide(*value).c_str() : L"");
}

// A key path of its own, one per call in each process.
std::wstring KeyOfItsOwn() {
  static int made = 0;
  return L"Software\\DiscoveryTest\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++made);
}

void RestoreRoots() {
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
  RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
}

// Points the two roots at new keys below the real current user (made
// before either root moves).
void OverrideRoots(const std::wstring& path) {
  HKEY user = nullptr, machine = nullptr;
  const bool made = RegCreateKeyExW(HKEY_CURRENT_USER, (path + L"\\user").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &user, nullptr) == ERROR_SUCCESS &&
                    RegCreateKeyExW(HKEY_CURRENT_USER, (path + L"\\machine").c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &machine, nullptr) == ERROR_SUCCESS;
  const bool overridden = made && RegOverridePredefKey(HKEY_CURRENT_USER, user) == ERROR_SUCCESS &&
                          RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine) == ERROR_SUCCESS;
  for (HKEY key : {user, machine})
    if (key) RegCloseKey(key);
  if (!overridden) throw std::runtime_error("no registry roots of its own");
}

}  // namespace

TempEnvironment::TempEnvironment() {
  std::random_device random;
  for (int attempt = 0; attempt < 16 && root_.empty(); ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("discovery-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) root_ = Utf8(candidate);
  }
  if (root_.empty()) throw std::runtime_error("no temporary folder");
  for (const auto& dir : {home(), configHome(), runtimeDir(), machineDir()}) fs::create_directories(PathOf(dir));
  set("USERPROFILE", home());
  set("APPDATA", configHome());
  set("LOCALAPPDATA", runtimeDir());
  set("ALLUSERSPROFILE", machineDir());
  registryRoots_ = Utf8(fs::path(KeyOfItsOwn()));
  OverrideRoots(Wide(registryRoots_));
}

TempEnvironment::~TempEnvironment() {
  RestoreRoots();
  RegDeleteTreeW(HKEY_CURRENT_USER, Wide(registryRoots_).c_str());
  if (!sharedKey_.empty())
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteTreeW(root, Wide(sharedKey_).c_str());
  for (const auto& [name, value] : saved_) SetVariable(name, value);
  std::error_code ignored;
  fs::remove_all(PathOf(root_), ignored);
}

std::string TempEnvironment::UseSystemRegistry() {
  RestoreRoots();
  if (sharedKey_.empty()) sharedKey_ = Utf8(fs::path(KeyOfItsOwn()));
  return sharedKey_;
}

void TempEnvironment::setUserName(const std::string& name) { set("USERNAME", name); }

void TempEnvironment::setHome(const std::string& folder) { set("USERPROFILE", folder); }

void TempEnvironment::set(const std::string& name, const std::optional<std::string>& value) {
  if (!saved_.count(name)) saved_[name] = Variable(name);
  SetVariable(name, value);
}

std::string BinaryDir() {
  wchar_t file[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, file, MAX_PATH);
  return Utf8(fs::path(std::wstring(file, length)).parent_path());
}

::testing::AssertionResult HasMode(const std::string& path, fs::perms) {
  if (fs::exists(PathOf(path))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << path << " is not there";
}

std::string ProgramFile(const std::string& name) { return BinaryDir() + "/" + name + ".exe"; }

const char* SystemLibraryName() { return "kernel32.dll"; }

}  // namespace testing_support
