// SPDX-License-Identifier: Apache-2.0
// A whole-file lock held by a test on Linux (see file_lock.h): flock.
#include "tests/support/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testing_support {

HeldFileLock::HeldFileLock(const std::string& path, Kind kind) {
  const int fd = open(path.c_str(), (kind == Kind::kExclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return;
  file_ = fd;
  held_ = flock(fd, kind == Kind::kExclusive ? LOCK_EX : LOCK_SH) == 0;
}

HeldFileLock::~HeldFileLock() {
  if (file_ >= 0) close(static_cast<int>(file_));
}

}  // namespace testing_support
