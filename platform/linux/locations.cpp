// SPDX-License-Identifier: Apache-2.0
// Where this library keeps its files: the XDG folders of the user, a machine
// folder, and the folder of the module that holds this code. Every location
// can be moved by an environment variable, which is how tests isolate a run.
#include "platform/locations.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <dlfcn.h>
#include <link.h>

#include <optional>

#include <pwd.h>

#include <string>

#include <unistd.h>

#include <vector>

#include <sys/stat.h>

#include "platform/checked_file.h"
#include "platform/path_text.h"
#include "platform/trace.h"

namespace platform {

namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The password database entry of the real user id (home folder, login name).
bool PasswordEntry(std::string* home, std::string* name) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  if (home && entry.pw_dir) *home = entry.pw_dir;
  if (name && entry.pw_name) *name = entry.pw_name;
  return true;
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string HomeFolder() {
  std::string home = EnvironmentValue("HOME");
  if (home.empty()) PasswordEntry(&home, nullptr);
  return StripTrailingSlashes(home);
}

std::string UserName() {
  std::string name = EnvironmentValue("USER");
  if (name.empty()) PasswordEntry(nullptr, &name);
  return name;
}

std::string UserConfigFolder() {
  std::string base = EnvironmentValue("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (base.empty() || base.front() != '/') base = HomeFolder() + "/.config";
  return StripTrailingSlashes(base) + "/discovery";
}

std::string MachineDataFolder() {
  std::string folder = EnvironmentValue("DISCOVERY_MACHINE_DIR");
  if (folder.empty()) folder = "/var/lib/discovery";
  return StripTrailingSlashes(folder);
}

std::string RuntimeFolder() {
  std::string folder = EnvironmentValue("XDG_RUNTIME_DIR");
  if (folder.empty() || folder.front() != '/') folder = "/tmp/discovery-" + std::to_string(getuid());
  return StripTrailingSlashes(folder);
}

std::string PrivateRuntimeFolder() {
  const std::string folder = RuntimeFolder();
  std::string refusal;
  if (MakePrivateFolder(folder, &refusal)) return folder;
  Trace("runtime folder refused: %s", refusal.c_str());
  const std::string xdg = EnvironmentValue("XDG_RUNTIME_DIR");
  if (!xdg.empty() && xdg.front() == '/') return {};
  const std::string instead = UserConfigFolder() + "/runtime";
  if (MakePrivateFolder(instead, &refusal)) return instead;
  Trace("runtime folder refused: %s", refusal.c_str());
  return {};
}

std::string UserHiveFile() {
  std::string file = EnvironmentValue("DISCOVERY_USER_HIVE");
  return file.empty() ? UserConfigFolder() + "/registry.db" : file;
}

std::string MachineHiveFile() {
  std::string file = EnvironmentValue("DISCOVERY_MACHINE_HIVE");
  return file.empty() ? MachineDataFolder() + "/registry.db" : file;
}

std::string ModuleFolder() {
  // The link map of the object that holds this function names its file; the
  // main program's entry has an empty name, and then /proc/self/exe does.
  Dl_info info{};
  link_map* map = nullptr;
  std::string file;
  if (dladdr1(reinterpret_cast<void*>(&ModuleFolder), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
      map && map->l_name && *map->l_name) {
    char resolved[PATH_MAX];
    file = realpath(map->l_name, resolved) ? resolved : map->l_name;
  }
  if (file.empty()) {
    char resolved[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length > 0) file.assign(resolved, static_cast<size_t>(length));
  }
  return FolderOf(file);
}

namespace {

// The installation's folders relative to its prefix; the build passes them.
#ifndef DISCOVERY_INSTALL_LIBDIR
#define DISCOVERY_INSTALL_LIBDIR "lib"
#endif
#ifndef DISCOVERY_INSTALL_BINDIR
#define DISCOVERY_INSTALL_BINDIR "bin"
#endif
#ifndef DISCOVERY_INSTALL_DATADIR
#define DISCOVERY_INSTALL_DATADIR "share"
#endif
constexpr const char* kPrivateFolderName = "discovery";

bool IsFolder(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The prefix when `folder` ends in "/" + `below`, else nothing.
std::optional<std::string> PrefixBelow(const std::string& folder, const std::string& below) {
  const std::string tail = "/" + below;
  if (folder.size() < tail.size() || folder.compare(folder.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  return folder.substr(0, folder.size() - tail.size());
}

}  // namespace

CompanionFolders CompanionFoldersOf(const std::string& moduleFolder) {
  const std::string folder = StripTrailingSlashes(moduleFolder);
  for (const char* below : {DISCOVERY_INSTALL_LIBDIR, DISCOVERY_INSTALL_BINDIR}) {
    std::optional<std::string> prefix = PrefixBelow(folder, below);
    if (!prefix) continue;
    // Only an installation has the private folder; a build tree's bin/ may
    // hold a file of that name (the tool), never a folder.
    const std::string libraryFolder = *prefix + "/" + DISCOVERY_INSTALL_LIBDIR;
    const std::string privateFolder = libraryFolder + "/" + kPrivateFolderName;
    if (!IsFolder(privateFolder)) continue;
    return {privateFolder, *prefix + "/" + DISCOVERY_INSTALL_DATADIR + "/" + kPrivateFolderName, libraryFolder};
  }
  return {folder, folder, folder};
}

CompanionFolders Companions() {
  static const CompanionFolders folders = CompanionFoldersOf(ModuleFolder());
  return folders;
}

bool CreateFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  struct stat info{};
  if (stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!CreateFolders(path.substr(0, slash), mode)) return false;
  }
  // The mode as asked, whatever the umask takes away.
  if (mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0) return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
  // Another process may have made it meanwhile.
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace platform
