// SPDX-License-Identifier: Apache-2.0
// Finding, creating and loading the ID file key; see key_file.h.
#include "store/cipher/key_file.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sodium.h>

#include <string>

#include <unistd.h>

#include <sys/stat.h>

#include "platform/checked_file.h"
#include "platform/locations.h"
#include "platform/path_text.h"
#include "store/cipher/file_io.h"
#include "store/cipher/guarded_memory.h"

namespace store::cipher {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Puts a new random key at `path` unless a file is already there. True when
// a key file exists afterwards (ours or one another process made meanwhile).
bool CreateKeyFile(const std::string& path) {
  if (!platform::CreateFolders(platform::FolderOf(path), 0700)) return false;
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

// The key variable may name anything: the rule of platform/checked_file.h
// decides (a FIFO does not hang the caller; a link is followed only to a
// key file of the user's or root's that nobody else may write).
bool ReadKeyFile(const std::string& path, Key& key) {
  const int fd = platform::OpenCheckedFile(path, O_RDONLY);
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

std::string MachineKeyFilePath() { return platform::MachineDataFolder() + "/" + kKeyFileName; }

std::string UserKeyFilePath() { return platform::UserConfigFolder() + "/" + kKeyFileName; }

std::string KeyFilePath() {
  const std::string configured = Environment(kKeyFileVariable);
  if (!configured.empty()) return configured;
  const std::string machineKey = MachineKeyFilePath();
  if (access(machineKey.c_str(), R_OK) == 0) return machineKey;
  return UserKeyFilePath();
}

bool LoadKey(Key& key, bool create) {
  const std::string path = KeyFilePath();
  if (create) {
    // Made where the path leads, never through a dangling link (refused).
    const platform::CheckedPath checked = platform::CheckFile(path, platform::FileUse::Write);
    if (checked.state == platform::CheckedPath::State::Missing && !CreateKeyFile(checked.path)) return false;
  }
  return ReadKeyFile(path, key);
}

}  // namespace store::cipher
