// SPDX-License-Identifier: Apache-2.0
// Profile files on Linux: the bytes are the UTF-8 text, the lock is an
// flock; see profile_file.h.
#include "platform/profile_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/stat.h>

#include "platform/regular_file.h"

namespace platform {

// Loads a profile whole and serialises writers through an advisory lock on a sibling file. The
// caller's text is replaced only after a read reached the end without error, so a failed or
// missing read leaves it as it was.
ProfileRead ReadProfileText(const std::string& file, std::string& text) {
  const int fd = OpenRegularFile(file);
  if (fd < 0) return errno == ENOENT ? ProfileRead::kMissing : ProfileRead::kFailed;
  std::string data;
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) data.append(chunk, static_cast<size_t>(got));
  close(fd);
  if (got < 0) return ProfileRead::kFailed;
  text = std::move(data);
  return ProfileRead::kRead;
}

std::string ProfileFileBytes(const std::string& text) { return text; }

bool ProfileFileExists(const std::string& file) {
  struct stat info{};
  return stat(file.c_str(), &info) == 0;
}

ProfileWriteLock::ProfileWriteLock(const std::string& file) {
  // For "a.ini" the lock is taken on "a.ini.lock"; the profile itself is not opened here.
  const int fd = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  while (flock(fd, LOCK_EX) != 0) {
    // A signal only interrupts the wait, so it is retried; other errors leave held_ unset.
    if (errno != EINTR) {
      close(fd);
      return;
    }
  }
  handle_ = fd;
  held_ = true;
}

ProfileWriteLock::~ProfileWriteLock() {
  // Closing the descriptor drops the flock; the ".lock" file stays on disk.
  if (held_) close(static_cast<int>(handle_));
}

}  // namespace platform
