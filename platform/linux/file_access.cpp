// SPDX-License-Identifier: Apache-2.0
// Sharing a file with the readers of another on Linux; see file_access.h.
#include "platform/file_access.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool ShareReadingLike(const std::string& file, const std::string& like, std::string& whyNot) {
  struct stat info {};
  if (stat(like.c_str(), &info) != 0) {
    whyNot = "cannot read " + like + ": " + std::strerror(errno);
    return false;
  }
  if (chown(file.c_str(), static_cast<uid_t>(-1), info.st_gid) != 0 || chmod(file.c_str(), 0640) != 0) {
    whyNot = "cannot give " + file + " the group of " + like + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform
