// SPDX-License-Identifier: Apache-2.0
// The discovery guard: an exclusive flock on PrivateRuntimeFolder()/<name>.guard.
// The kernel drops the lock when the descriptor closes, so a holder that
// exits or crashes releases it.
#include "platform/named_guard.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>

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

}  // namespace

std::unique_ptr<NamedGuard> NamedGuard::Acquire(const std::string& name, Outcome* outcome) {
  Outcome result = Outcome::Failed;
  std::unique_ptr<NamedGuard> guard;
  // A private folder of this user's that nobody else can write into, or
  // another user could hold our guard.
  const std::string folder = PrivateRuntimeFolder();
  if (!folder.empty()) {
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
    Trace("guard %s: no private runtime folder", name.c_str());
  }
  if (outcome) *outcome = result;
  return guard;
}

NamedGuard::~NamedGuard() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

}  // namespace platform
