// SPDX-License-Identifier: Apache-2.0
// Where this library keeps files on Windows: the user's profile folder
// (%USERPROFILE%), roaming application data (%APPDATA%), local application
// data (%LOCALAPPDATA%), the all-users profile folder (%ALLUSERSPROFILE%,
// the machine-wide folder), and the folder of Discovery.dll, beside which
// its companions lie. Each comes from the environment first, as the hosts'
// own expansion of these names does (so tests move them the same way), then
// from the system.
#include "platform/windows/windows_api.h"

#include "platform/locations.h"

#include <optional>

#include "platform/checked_file.h"
#include "platform/environment.h"
#include "platform/trace.h"
#include "platform/windows/wide_text.h"

namespace platform {

namespace {

std::string StripTrailingSeparators(std::string path) {
  // A drive's root ("C:\") keeps its separator.
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') && !(path.size() == 3 && path[1] == ':'))
    path.pop_back();
  return path;
}

std::string Variable(const char* name) { return StripTrailingSeparators(EnvironmentVariable(name).value_or("")); }

// The profile folder of the process's user, from its token.
std::string ProfileOfToken() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::wstring folder(MAX_PATH, L'\0');
  ::DWORD size = static_cast<::DWORD>(folder.size());
  bool ok = GetUserProfileDirectoryW(token, folder.data(), &size);
  if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    folder.resize(size);
    ok = GetUserProfileDirectoryW(token, folder.data(), &size);
  }
  CloseHandle(token);
  if (!ok) return {};
  folder.resize(wcslen(folder.c_str()));
  return FromWide(folder);
}

bool IsFolder(const std::wstring& path) {
  const ::DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string HomeFolder() {
  const std::string home = Variable("USERPROFILE");
  return home.empty() ? ProfileOfToken() : home;
}

std::string UserName() {
  const std::string name = Variable("USERNAME");
  if (!name.empty()) return name;
  wchar_t buffer[257];
  ::DWORD size = 257;
  return GetUserNameW(buffer, &size) ? FromWide(buffer) : std::string();
}

std::string UserConfigFolder() {
  std::string base = Variable("APPDATA");
  if (base.empty()) base = HomeFolder() + "\\AppData\\Roaming";
  return base + "\\Discovery";
}

std::string MachineDataFolder() {
  const std::string folder = Variable("ALLUSERSPROFILE");
  return folder.empty() ? std::string("C:\\ProgramData") : folder;
}

std::string RuntimeFolder() {
  std::string base = Variable("LOCALAPPDATA");
  if (base.empty()) base = HomeFolder() + "\\AppData\\Local";
  return base + "\\Discovery";
}

std::string PrivateRuntimeFolder() {
  const std::string folder = RuntimeFolder();
  std::string refusal;
  if (MakePrivateFolder(folder, &refusal)) return folder;
  Trace("runtime folder refused: %s", refusal.c_str());
  return {};
}

// The registry hives are the system's own: these name them for messages.
std::string UserHiveFile() { return "HKEY_CURRENT_USER"; }
std::string MachineHiveFile() { return "HKEY_LOCAL_MACHINE"; }

std::string ModuleFolder() {
  // The module (Discovery.dll, or the program that links this code) that
  // holds this function.
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ModuleFolder), &module))
    module = nullptr;
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const ::DWORD length = GetModuleFileNameW(module, file.data(), static_cast<::DWORD>(file.size()));
    if (length == 0) return ".";
    if (length < file.size()) {
      file.resize(length);
      break;
    }
    file.resize(file.size() * 2);
  }
  const std::size_t slash = file.find_last_of(L"\\/");
  return slash == std::wstring::npos ? "." : StripTrailingSeparators(FromWide(file.substr(0, slash + 1)));
}

// On Windows the companions (language, cipher and SNMPv3 support DLLs, help
// pages, the sample module) lie beside Discovery.dll, installed or not.
CompanionFolders CompanionFoldersOf(const std::string& moduleFolder) {
  const std::string folder = StripTrailingSeparators(moduleFolder);
  return {folder, folder, folder};
}

CompanionFolders Companions() {
  static const CompanionFolders folders = CompanionFoldersOf(ModuleFolder());
  return folders;
}

// The new folders take the security their parent passes on (the mode is a
// POSIX notion).
bool CreateFolders(const std::string& path, unsigned /*mode*/) {
  if (path.empty()) return false;
  const std::wstring wide = ToWide(StripTrailingSeparators(path));
  if (IsFolder(wide)) return true;
  const std::size_t slash = wide.find_last_of(L"\\/");
  // Stop at a drive ("C:") or the start of a UNC name ("\\server").
  if (slash != std::wstring::npos && slash > 0) {
    const std::wstring parent = wide.substr(0, slash);
    const bool root = (parent.size() == 2 && parent[1] == L':') || parent.find_first_not_of(L"\\/") == std::wstring::npos;
    if (!root && !CreateFolders(FromWide(parent), 0)) return false;
  }
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  // Another process may have made it meanwhile.
  return GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(wide);
}

}  // namespace platform
