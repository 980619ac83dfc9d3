// SPDX-License-Identifier: Apache-2.0
// Opening and reading regular files by the rule of checked_file.h; see regular_file.h.
#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include "platform/checked_file.h"

namespace platform {

int OpenRegularFile(const std::string& path) { return OpenCheckedFile(path, O_RDONLY); }

bool ReadRegularFile(const std::string& path, std::size_t largest, std::vector<unsigned char>& bytes) {
  bytes.clear();
  const int fd = OpenRegularFile(path);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && info.st_size >= 0 && static_cast<std::size_t>(info.st_size) <= largest;
  if (ok) {
    // One byte more than allowed shows a file that grew while being read.
    bytes.resize(largest + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) ok = false;
      if (got <= 0) break;
      filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    ok = ok && filled <= largest;
  }
  close(fd);
  if (!ok) {
    explicit_bzero(bytes.data(), bytes.size());
    bytes.clear();
  }
  return ok;
}

}  // namespace platform
