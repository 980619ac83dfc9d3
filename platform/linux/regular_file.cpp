// SPDX-License-Identifier: Apache-2.0
// Opening and reading regular files by the rule of checked_file.h; see regular_file.h.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/checked_file.h"

namespace platform {

int OpenRegularFile(const std::string& path) { return OpenCheckedFile(path, O_RDONLY); }

namespace {

// Reads from `fd` into `data` until `size` bytes or the end of the file;
// the count read, or -1 on an error.
long long ReadUpTo(int fd, unsigned char* data, std::size_t size) {
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = read(fd, data + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(filled);
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes) {
  bytes.clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && info.st_size >= 0 && static_cast<std::size_t>(info.st_size) <= largest;
  if (ok) {
    // One byte more than allowed shows a file that grew while being read.
    bytes.resize(largest + 1);
    const long long filled = ReadUpTo(fd, bytes.data(), bytes.size());
    ok = filled >= 0 && static_cast<std::size_t>(filled) <= largest;
    bytes.resize(filled < 0 ? 0 : static_cast<std::size_t>(filled));
  }
  close(fd);
  if (!ok) {
    explicit_bzero(bytes.data(), bytes.size());
    bytes.clear();
  }
  return ok;
}

bool ReadRegularFileExactly(const std::string& path, std::span<unsigned char> buffer) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  unsigned char extra = 0;
  const bool ok = ReadUpTo(fd, buffer.data(), buffer.size()) == static_cast<long long>(buffer.size()) &&
                  ReadUpTo(fd, &extra, 1) == 0;  // not longer either
  close(fd);
  return ok;
}

bool IsReadableFile(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

}  // namespace platform
