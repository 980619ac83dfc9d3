// SPDX-License-Identifier: Apache-2.0
// Finding, creating and loading the ID file key; see key_file.h.
#include "store/cipher/key_file.h"

#include <sodium.h>

#include <string>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/checked_file.h"
#include "platform/environment.h"
#include "platform/locations.h"
#include "platform/path_text.h"
#include "platform/regular_file.h"
#include "store/cipher/guarded_memory.h"

namespace store::cipher {

namespace {

// Puts a new random key at `path` unless a file is already there. True when
// a key file exists afterwards (ours or one another process made meanwhile).
bool CreateKeyFile(const std::string& path) {
  if (!platform::CreateFolders(platform::FolderOf(path), 0700)) return false;
  const Guarded<Key> key;  // wiped when it goes
  if (!key) return false;
  randombytes_buf(key->data(), key->size());
  const std::string_view bytes(reinterpret_cast<const char*>(key->data()), key->size());
  // Written whole and owner-only beside the name, then given the name only
  // if nothing has it yet: the first creator wins, the others use its key.
  return platform::WriteFileAtomically(path, bytes, platform::ExistingFile::Keep) ||
         platform::CheckFile(path, platform::FileUse::Read).accepted();
}

// The key variable may name anything: the rule of platform/checked_file.h
// decides (a FIFO does not hang the caller; a link is followed only to a
// key file of the user's or root's that nobody else may write).
bool ReadKeyFile(const std::string& path, Key& key) {
  const Guarded<Key> guarded;  // wiped when it goes
  if (!guarded || !platform::ReadRegularFileExactly(path, *guarded)) return false;
  key = *guarded;
  return true;
}

}  // namespace

std::string MachineKeyFilePath() { return platform::PathIn(platform::MachineDataFolder(), kKeyFileName); }

std::string UserKeyFilePath() { return platform::PathIn(platform::UserConfigFolder(), kKeyFileName); }

std::string KeyFilePath() {
  const std::string configured = platform::EnvironmentVariable(kKeyFileVariable).value_or(std::string());
  if (!configured.empty()) return configured;
  const std::string machineKey = MachineKeyFilePath();
  if (platform::IsReadableFile(machineKey)) return machineKey;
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
