// SPDX-License-Identifier: Apache-2.0
// The smaller Windows services as hosts meet them: the folders the
// environment names, the discovery guard across threads and processes, the
// trace file, files that are not regular files, and secrets in guarded
// memory.
#include "platform/windows/windows_api.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/locations.h"
#include "platform/named_guard.h"
#include "platform/path_text.h"
#include "platform/printer_data.h"
#include "platform/regular_file.h"
#include "platform/secret_text.h"
#include "platform/trace.h"
#include "platform/windows/wide_text.h"
#include "tests/support/temp_environment.h"

namespace {

namespace fs = std::filesystem;
using platform::ToWide;

fs::path PathOf(const std::string& utf8) { return fs::path(ToWide(utf8)); }

TEST(LocationsWindows, TheHostsNamesExpandToTheFoldersTheEnvironmentNames) {
  testing_support::TempEnvironment env;
  const std::string user = "J\xC3\xBCrgen";  // read in UTF-16, whatever the code page
  env.set("USERNAME", user);
  struct Case {
    const char* text;
    std::string expanded;
  };
  const Case cases[] = {
      {"%USERPROFILE%\\Abc\\Abc.id", env.home() + "\\Abc\\Abc.id"},
      {"%userprofile%", env.home()},
      {"%USERNAME%", user},
      {"%ALLUSERSPROFILE%\\Discovery.ini", env.machineDir() + "\\Discovery.ini"},
      {"%APPDATA%", env.configHome()},
  };
  for (const Case& c : cases) {
    std::string expanded;
    ASSERT_TRUE(platform::ExpandEnvironmentStrings(c.text, expanded)) << c.text;
    EXPECT_EQ(expanded, c.expanded) << c.text;
  }
  std::string unused;
  EXPECT_FALSE(platform::ExpandEnvironmentStrings("%NO_SUCH_VARIABLE_HERE%", unused));
  EXPECT_EQ(platform::UserConfigFolder(), env.configHome() + "\\Discovery");
  EXPECT_EQ(platform::RuntimeFolder(), env.runtimeDir() + "\\Discovery");

  // Without the variables, the system's own folders of this user, which
  // the system finds in its registry.
  env.UseSystemRegistry();
  env.set("USERPROFILE", std::nullopt);
  env.set("USERNAME", std::nullopt);
  EXPECT_FALSE(platform::HomeFolder().empty());
  EXPECT_TRUE(fs::is_directory(PathOf(platform::HomeFolder()))) << platform::HomeFolder();
  EXPECT_FALSE(platform::UserName().empty());

  // Folders are made with their parents; an existing file is no folder.
  const std::string deep = env.root() + "\\a\\b/c\\";
  EXPECT_TRUE(platform::CreateFolders(deep));
  EXPECT_TRUE(fs::is_directory(PathOf(env.root() + "\\a\\b\\c")));
  EXPECT_TRUE(platform::CreateFolders(deep)) << "an existing folder";
  testing_support::WriteFile(env.root() + "\\file", "x");
  EXPECT_FALSE(platform::CreateFolders(env.root() + "\\file"));
  EXPECT_FALSE(platform::CreateFolders(env.root() + "\\file\\below"));
}

TEST(LocationsWindows, TheFolderOfAPathTakesEitherSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Users\\u\\Abc\\Abc.id", "C:\\Users\\u\\Abc"},
      {"C:\\Abc.id", "C:\\"},
      {"C:/Users/u/Abc.id", "C:/Users/u"},
      {"\\\\server\\share\\x.ini", "\\\\server\\share"},
      {"Abc.id", "."},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(platform::FolderOf(path), folder) << path;
}

TEST(LocationsWindows, CompanionsLieBesideTheModule) {
  const std::string module = platform::ModuleFolder();
  EXPECT_TRUE(fs::exists(PathOf(module + "\\platform_windows_test.exe"))) << module;
  EXPECT_EQ(platform::Companions().libraries, module);
  EXPECT_EQ(platform::Companions().data, module);
}

TEST(NamedGuardWindows, OneHolderAtATimeAndAnAbandonedGuardIsHandedOn) {
  using platform::NamedGuard;
  const std::string name = "Discovery Guard " + std::to_string(GetCurrentProcessId());
  const std::wstring mutexName = L"Local\\DiscoveryGuard." + ToWide(name);
  // What another process sees: a wait on the session's mutex of that name
  // from a thread that does not own it.
  const auto heldForOthers = [&] {
    bool held = false;
    std::thread([&] {
      // No such mutex: nobody holds the guard.
      HANDLE other = OpenMutexW(SYNCHRONIZE, FALSE, mutexName.c_str());
      if (!other) return;
      const ::DWORD waited = WaitForSingleObject(other, 0);
      held = waited == WAIT_TIMEOUT;
      if (!held) ReleaseMutex(other);
      CloseHandle(other);
    }).join();
    return held;
  };

  NamedGuard::Outcome outcome = NamedGuard::Outcome::Failed;
  auto guard = NamedGuard::Acquire(name, &outcome);
  ASSERT_EQ(outcome, NamedGuard::Outcome::Taken);
  EXPECT_TRUE(heldForOthers());
  // A second discovery in the same thread (a mutex would let it in again)
  // and in another thread is refused.
  EXPECT_FALSE(NamedGuard::Acquire(name, &outcome));
  EXPECT_EQ(outcome, NamedGuard::Outcome::HeldElsewhere);
  std::thread([&] {
    EXPECT_FALSE(NamedGuard::Acquire(name, &outcome));
    EXPECT_EQ(outcome, NamedGuard::Outcome::HeldElsewhere);
  }).join();
  guard.reset();
  EXPECT_FALSE(heldForOthers()) << "released";

  // A holder that ends without releasing (a crashed host) hands the guard on.
  HANDLE kept = CreateMutexW(nullptr, FALSE, mutexName.c_str());
  std::thread([&] { EXPECT_EQ(WaitForSingleObject(kept, 0), static_cast<::DWORD>(WAIT_OBJECT_0)); }).join();
  auto next = NamedGuard::Acquire(name, &outcome);
  EXPECT_EQ(outcome, NamedGuard::Outcome::Taken) << "an abandoned guard is taken";
  CloseHandle(kept);
  EXPECT_TRUE(NamedGuard::Acquire("path\\like\\name", &outcome));
  EXPECT_EQ(outcome, NamedGuard::Outcome::Taken);
}

TEST(TraceWindows, LinesGoToTheFileNamedAndStopWhenUnset) {
  testing_support::TempEnvironment env;
  const std::string file = env.root() + "\\trace \xC3\xBC.log";
  env.set("DISCOVERY_TRACE", file);
  ASSERT_TRUE(platform::TraceEnabled());
  platform::Trace("first %d", 1);
  platform::Trace("second\n");
  env.set("DISCOVERY_TRACE", std::nullopt);
  EXPECT_FALSE(platform::TraceEnabled());
  platform::Trace("not written");
  std::ifstream in(PathOf(file), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[NEW_DISCOVERY] first 1\n[NEW_DISCOVERY] second\n");
}

// Names that a setting may point at: nothing but a file on disk is read,
// and nothing waits (a pipe with a server, a device).
TEST(RegularFileWindows, OnlyFilesOnDiskAreReadAndNothingWaits) {
  testing_support::TempEnvironment env;
  testing_support::WriteFile(env.root() + "\\id.id", "credentials");
  const std::wstring pipeName = L"\\\\.\\pipe\\discovery-test-" + std::to_wstring(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 64, 64, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  struct Case {
    std::string path;
    bool read;
  };
  const Case cases[] = {
      {env.root() + "\\id.id", true},
      {env.root(), false},
      {env.root() + "\\missing.id", false},
      {platform::FromWide(pipeName), false},
      {"NUL", false},
      {"\\\\.\\NUL", false},
      {"CON", false},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> bytes;
    EXPECT_EQ(platform::ReadRegularFile(c.path, 1024, bytes), c.read) << c.path;
    const int fd = platform::OpenRegularFile(c.path);
    EXPECT_EQ(fd >= 0, c.read) << c.path;
    if (fd >= 0) _close(fd);
  }
  CloseHandle(pipe);
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(platform::ReadRegularFile(env.root() + "\\id.id", 5, bytes))
      << "larger than allowed";
  EXPECT_TRUE(bytes.empty());
}

TEST(SecretTextWindows, SecretsLiveInGuardedMemoryAndCompareByValue) {
  platform::SecretText secret("auth pass \xC3\xBC");
  EXPECT_EQ(secret, "auth pass \xC3\xBC");
  platform::SecretText copy = secret;
  EXPECT_EQ(copy.c_str(), secret.c_str()) << "copies share one guarded block";
  // The page after the text is a guard page that nothing may touch.
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(secret.c_str()) + secret.size() + 1;
  const std::uintptr_t guard = (end + system.dwPageSize - 1) & ~static_cast<std::uintptr_t>(system.dwPageSize - 1);
  MEMORY_BASIC_INFORMATION page{};
  ASSERT_NE(VirtualQuery(reinterpret_cast<void*>(guard), &page, sizeof page), 0u);
  EXPECT_EQ(page.Protect, static_cast<::DWORD>(PAGE_NOACCESS));
  secret.clear();
  EXPECT_TRUE(secret.empty());
  EXPECT_EQ(copy, "auth pass \xC3\xBC");
}

// Printer data: the spooler's handle, or a destination that the test lookup
// answers; GetPrinterData's size and error rules either way.
TEST(PrinterDataWindows, ValuesOfADestinationAndTheSpoolersErrors) {
  using platform::BYTE;
  using platform::DWORD;
  BYTE data[16];
  DWORD needed = 0;
  // A handle the spooler never gave out.
  EXPECT_EQ(platform::GetPrinterData(reinterpret_cast<const void*>(0x1234), "community", data, sizeof data, &needed),
            platform::ERROR_INVALID_HANDLE);
  EXPECT_EQ(platform::GetPrinterData(nullptr, "community", data, sizeof data, &needed), platform::ERROR_INVALID_HANDLE);

  auto previous = platform::SetPrinterDestinationLookup([](const std::string& name) -> std::optional<std::string> {
    if (name == "Office") return std::string("community=private location='Floor 2' note=\"a b\" x=1\\ 2");
    return std::nullopt;
  });
  struct Case {
    const char* value;
    platform::LONG status;
    const char* text;
  };
  const Case cases[] = {
      {"Community", platform::ERROR_SUCCESS, "private"},
      {"location", platform::ERROR_SUCCESS, "Floor 2"},
      {"note", platform::ERROR_SUCCESS, "a b"},
      {"x", platform::ERROR_SUCCESS, "1 2"},
      {"missing", platform::ERROR_FILE_NOT_FOUND, ""},
  };
  for (const Case& c : cases) {
    std::memset(data, 0, sizeof data);
    EXPECT_EQ(platform::GetPrinterData("Office", c.value, data, sizeof data, &needed), c.status) << c.value;
    EXPECT_STREQ(reinterpret_cast<char*>(data), c.text) << c.value;
  }
  EXPECT_EQ(platform::GetPrinterData("Office", "community", data, 7, &needed), platform::ERROR_MORE_DATA);
  EXPECT_EQ(needed, 8u);
  EXPECT_EQ(platform::GetPrinterData("Elsewhere", "community", data, sizeof data, &needed),
            platform::ERROR_INVALID_HANDLE);
  platform::SetPrinterDestinationLookup(previous);
}

}  // namespace
