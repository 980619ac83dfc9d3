// SPDX-License-Identifier: Apache-2.0
// Locked whole-file reads and writes on Linux (see locked_file.h).
#include "platform/locked_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/stat.h>

namespace platform {

namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// Closes the descriptor (and so releases its lock) on every exit.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

bool ReadLockedFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  // O_NONBLOCK keeps a FIFO from holding the open; only regular files load.
  FileDescriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return fail(ErrnoText("cannot open", path));
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return fail(ErrnoText("cannot read", path));
  if (!S_ISREG(info.st_mode)) return fail(path + " is not a regular file");
  if (flock(file.fd, LOCK_SH | LOCK_NB) != 0) return fail(ErrnoText("cannot lock", path));
  bytes.clear();
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(ErrnoText("cannot read", path));
    if (got == 0) break;  // the file shrank meanwhile: take what is there
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

bool WriteLockedFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* reason) {
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  // Opened without truncation: the file is emptied only once the lock is held,
  // so a reader that holds it is never left with half a file.
  FileDescriptor file{open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666)};
  if (file.fd < 0) return fail(ErrnoText("cannot create", path));
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return fail(ErrnoText("cannot write", path));
  if (!S_ISREG(info.st_mode)) return fail(path + " is not a regular file");
  if (flock(file.fd, LOCK_EX | LOCK_NB) != 0) return fail(ErrnoText("cannot lock", path));
  if (ftruncate(file.fd, 0) != 0) return fail(ErrnoText("cannot empty", path));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(file.fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail(ErrnoText("cannot write", path));
    done += static_cast<std::size_t>(put);
  }
  if (close(file.fd) != 0) {
    file.fd = -1;
    return fail(ErrnoText("cannot write", path));
  }
  file.fd = -1;
  return true;
}

}  // namespace platform
