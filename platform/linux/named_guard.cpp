// SPDX-License-Identifier: Apache-2.0
// The discovery guard: an exclusive flock on RuntimeFolder()/<name>.guard.
// The kernel drops the lock when the descriptor closes, so a holder that
// exits or crashes releases it.
#include "platform/named_guard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/locations.h"
#include "platform/trace.h"

namespace platform {

namespace {

std::string SafeFileName(const std::string& name) {
  std::string safe = name;
  for (char& c : safe) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == '_' || c == '.';
    if (!keep) c = '_';
  }
  // "." and ".." alone would name folders; a leading dot would hide the file.
  if (!safe.empty() && safe.front() == '.') safe.front() = '_';
  return safe;
}

// The guard folder must be a real folder owned by this user that nobody
// else can write into, or another user could hold our guard.
bool UsableFolder(const std::string& folder) {
  if (!CreateFolders(folder, 0700)) return false;
  struct stat info{};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  return info.st_uid == geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::unique_ptr<NamedGuard> NamedGuard::Acquire(const std::string& name, Outcome* outcome) {
  Outcome result = Outcome::Failed;
  std::unique_ptr<NamedGuard> guard;
  const std::string folder = RuntimeFolder();
  if (UsableFolder(folder)) {
    const std::string path = folder + "/" + SafeFileName(name) + ".guard";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        guard.reset(new NamedGuard(fd));
        result = Outcome::Taken;
      } else {
        result = errno == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Failed;
        close(fd);
      }
    } else {
      Trace("guard %s: cannot open %s", name.c_str(), path.c_str());
    }
  } else {
    Trace("guard %s: runtime folder %s is not usable", name.c_str(), folder.c_str());
  }
  if (outcome) *outcome = result;
  return guard;
}

NamedGuard::~NamedGuard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

}  // namespace platform
