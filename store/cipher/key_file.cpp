// SPDX-License-Identifier: Apache-2.0
// Finding, creating and loading the ID file key; see key_file.h.
#include "store/cipher/key_file.h"

#include "store/cipher/file_io.h"
#include "store/cipher/guarded_memory.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace store::cipher {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The folders of platform/locations.h, looked up here so that the cipher
// library stays a small library of its own.
std::string MachineDataFolder() {
  std::string folder = Environment("DISCOVERY_MACHINE_DIR");
  return folder.empty() ? "/var/lib/discovery" : folder;
}

std::string UserConfigFolder() {
  std::string base = Environment("XDG_CONFIG_HOME");
  if (base.empty()) base = Environment("HOME") + "/.config";
  return base + "/discovery";
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates `folder` and its missing parents with mode 0700.
bool MakeFolders(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::string parent = FolderOf(folder);
  if (parent != folder && !MakeFolders(parent)) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Puts a new random key at `path` unless a file is already there. True when
// a key file exists afterwards (ours or one another process made meanwhile).
bool CreateKeyFile(const std::string& path) {
  if (!MakeFolders(FolderOf(path))) return false;
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());  // O_EXCL, mode 0600
  if (fd < 0) return false;
  const Guarded<Key> key;  // wiped when it goes
  bool written = static_cast<bool>(key);
  if (written) {
    randombytes_buf(key->data(), key->size());
    written = fchmod(fd, 0600) == 0 && WriteAll(fd, key->data(), key->size()) && fsync(fd) == 0;
  }
  close(fd);
  // link() never replaces an existing name: the first creator wins.
  const bool linked = written && (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
  unlink(temporary.c_str());
  return linked;
}

// The key variable may name anything: a FIFO must not hang the caller, and a
// symbolic link or a device is not a key file.
bool ReadKeyFile(const std::string& path, Key& key) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  const Guarded<Key> guarded;  // wiped when it goes
  bool ok = static_cast<bool>(guarded);
  Key dummy{};
  Key& buffer = ok ? *guarded : dummy;
  std::size_t filled = 0;
  while (ok && filled < buffer.size()) {
    const ssize_t got = read(fd, buffer.data() + filled, buffer.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) ok = false;
    else filled += static_cast<std::size_t>(got);
  }
  unsigned char extra = 0;
  if (ok && read(fd, &extra, 1) != 0) ok = false;  // longer than a key
  close(fd);
  if (ok) key = buffer;
  return ok;
}

}  // namespace

std::string MachineKeyFilePath() { return MachineDataFolder() + "/" + kKeyFileName; }

std::string UserKeyFilePath() { return UserConfigFolder() + "/" + kKeyFileName; }

std::string KeyFilePath() {
  const std::string configured = Environment(kKeyFileVariable);
  if (!configured.empty()) return configured;
  const std::string machineKey = MachineKeyFilePath();
  if (access(machineKey.c_str(), R_OK) == 0) return machineKey;
  return UserKeyFilePath();
}

bool LoadKey(Key& key, bool create) {
  const std::string path = KeyFilePath();
  if (create && access(path.c_str(), F_OK) != 0 && errno == ENOENT && !CreateKeyFile(path)) return false;
  return ReadKeyFile(path, key);
}

}  // namespace store::cipher
